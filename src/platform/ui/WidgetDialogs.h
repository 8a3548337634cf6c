#pragma once
#include "platform/Dialogs.h"

// The program's real dialogs, shown over the active window.
class WidgetDialogs : public Dialogs {
public:
    void message(const QString& text, const QString& informative = {}) override;
    int ask(const QString& text, const QString& informative, const QStringList& buttons, int defaultButton = 0,
            int escapeButton = -1) override;
    // Opens the question over the active window and returns; the answer comes from the box's own signal.
    void askLater(QObject* context, const QString& text, const QString& informative, const QStringList& buttons,
                  int defaultButton, int escapeButton, std::function<void(int answer)> answered) override;
    QStringList openFiles(const QString& title, const QString& startFolder, const QString& filter) override;
    QString selectFolder(const QString& title, const QString& startFolder) override;
    QString saveFile(const QString& title, const QString& prompt, const QString& suggestedName,
                     const QString& startFolder) override;
};
