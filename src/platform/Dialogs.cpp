#include "platform/Dialogs.h"

#include <QTimer>

#include "platform/Installed.h"

Dialogs& Dialogs::instance()
{
    static ScriptedDialogs standIn;
    return Installed<Dialogs>::orStandIn(standIn);
}

Dialogs* Dialogs::install(Dialogs* d) { return Installed<Dialogs>::install(d); }

void Dialogs::askLater(QObject* context, const QString& text, const QString& informative, const QStringList& buttons,
                       int defaultButton, int escapeButton, Icon icon, std::function<void(int answer)> answered)
{
    // The dialogs installed when the question comes up answer it.
    QTimer::singleShot(
        0, context, [text, informative, buttons, defaultButton, escapeButton, icon, answered = std::move(answered)] {
            answered(Dialogs::instance().ask(text, informative, buttons, defaultButton, escapeButton, icon));
        });
}

QString Dialogs::saveFile(const QString&, const QString&, const QString&, const QString&) { return {}; }

void ScriptedDialogs::record(const Request& request)
{
    if (watcher)
        watcher(request);
    log.append(request);
}

void ScriptedDialogs::message(const QString& text, const QString& informative, Icon icon)
{
    record({QStringLiteral("message"), text, informative, {}, icon});
}

void ScriptedDialogs::messageWithDetails(const QString& text, const QString& informative, const QString& details,
                                         Icon icon)
{
    record({QStringLiteral("message"), text, informative, {}, icon, details});
}

int ScriptedDialogs::ask(const QString& text, const QString& informative, const QStringList& buttons, int defaultButton,
                         int escapeButton, Icon icon)
{
    record({QStringLiteral("ask"), text, informative, buttons, icon});
    if (askAnswers.isEmpty())
        return defaultButton;
    const int a = askAnswers.takeFirst();
    return a == Escape ? escapeButton : a;
}

QStringList ScriptedDialogs::openFiles(const QString& title, const QString&, const QString&)
{
    record({QStringLiteral("openFiles"), title, {}, {}});
    return openFilesAnswers.isEmpty() ? QStringList{} : openFilesAnswers.takeFirst();
}

QString ScriptedDialogs::selectFolder(const QString& title, const QString&, const QString& acceptCaption,
                                      const QString& prompt)
{
    record({QStringLiteral("selectFolder"), title, prompt, {acceptCaption}});
    return selectFolderAnswers.isEmpty() ? QString{} : selectFolderAnswers.takeFirst();
}

QString ScriptedDialogs::saveFile(const QString& title, const QString& prompt, const QString& suggestedName,
                                  const QString& startFolder)
{
    record({QStringLiteral("saveFile"), title, prompt, {suggestedName, startFolder}});
    return saveFileAnswers.isEmpty() ? QString{} : saveFileAnswers.takeFirst();
}

int ScriptedDialogs::countOf(const QString& kind) const
{
    int n = 0;
    for (const auto& r : log)
        n += r.kind == kind;
    return n;
}
