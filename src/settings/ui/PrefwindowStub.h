#pragma once
// Stand-in for the settings until the preferences window and the settings file are built: a hidden preferences
// window with its output-folder field, and a settings file that is never there.
#include <QWidget>

class QLineEdit;

class Prefwindow : public QWidget {
    Q_OBJECT
public:
    // The one preferences window, created hidden on first use; closing it only hides it.
    static Prefwindow* instance();

    // The output folder as a POSIX path (read-only field; empty by default).
    QLineEdit* OutputPath() const { return m_outputPath; }
    // Brings the window to the front.
    void Show();

private:
    Prefwindow();
    QLineEdit* m_outputPath;
};

namespace globalFunctions {

// Reads the settings file into the windows and the shared state; without a file nothing changes.
bool Preferences_Load();
// Writes the settings file.
bool Preferences_Save();

} // namespace globalFunctions
