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

    void message(const QString& text, const QString& informative = {}, Icon icon = Plain) override;
    void messageWithDetails(const QString& text, const QString& informative, const QString& details,
                            Icon icon = Plain) override;
    int ask(const QString& text, const QString& informative, const QStringList& buttons, int defaultButton = 0,
            int escapeButton = -1, Icon icon = Plain) override;
    // Opens the question over its window and returns; the answer comes from the box's own signal.
    void askLater(QObject* context, const QString& text, const QString& informative, const QStringList& buttons,
                  int defaultButton, int escapeButton, Icon icon, std::function<void(int answer)> answered) override;
    QStringList openFiles(const QString& title, const QString& startFolder, const QString& filter) override;
    QString selectFolder(const QString& title, const QString& startFolder, const QString& acceptCaption = {},
                         const QString& prompt = {}) override;
    QString saveFile(const QString& title, const QString& prompt, const QString& suggestedName,
                     const QString& startFolder) override;

    // The window a dialog shown now belongs to (none before any window exists).
    QWidget* owner() const;

private:
    std::function<QWidget*()> m_mainWindow;
};
