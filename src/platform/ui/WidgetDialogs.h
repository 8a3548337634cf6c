#pragma once
#include <functional>

#include "platform/Dialogs.h"

class QWidget;

// The program's real dialogs. Each is modal and belongs to the window it speaks for: the dialog already open, else
// the active window, else the program's main window, so no desktop raise of a window can put it out of sight.
class WidgetDialogs : public Dialogs {
public:
    // mainWindow names the program's main window when it is asked (it may make it).
    explicit WidgetDialogs(std::function<QWidget*()> mainWindow = {}) : m_mainWindow(std::move(mainWindow)) {}

    // Opens the question over its window and returns; the answer comes from the box's own signal.
    void askLater(QObject* context, const QString& text, const QString& informative, const QStringList& buttons,
                  int defaultButton, int escapeButton, Icon icon, std::function<void(int answer)> answered) override;

    // The window a dialog shown now belongs to (none before any window exists).
    QWidget* owner() const;

protected:
    void showMessage(const QString& text, const QString& informative, Icon icon) override;
    void showMessageWithDetails(const QString& text, const QString& informative, const QString& details,
                                Icon icon) override;
    int showQuestion(const QString& text, const QString& informative, const QStringList& buttons, int defaultButton,
                     int escapeButton, Icon icon) override;
    QStringList chooseFiles(const QString& title, const QString& startFolder, const QString& filter) override;
    QString chooseFolder(const QString& title, const QString& startFolder, const QString& acceptCaption,
                         const QString& prompt) override;
    QString chooseSaveFile(const QString& title, const QString& prompt, const QString& suggestedName,
                           const QString& startFolder) override;
    // A box of its own beside the main window ("AboutPanel"), not modal; it goes when it is closed.
    void showAbout(const QString& title, const QString& text, const QString& informative,
                   const QImage& picture) override;

private:
    std::function<QWidget*()> m_mainWindow;
};
