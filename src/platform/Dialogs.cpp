/*
 * Puts one gate in front of the program's dialogs: a public call first asks IoSignalScope whether
 * it is refused, giving its kind's name and its text or title, and only then goes on to the
 * virtual function that shows the dialog. A refused call returns the cancelled result, if it has
 * one to return. ScriptedDialogs overrides those virtuals, so its requests pass the same gate
 * before they are logged and answered. Its answers come off the front of one list per kind, so
 * they must be queued in the order the dialogs will ask.
 */
#include "platform/Dialogs.h"

#include <QTimer>

#include "platform/IoSignalScope.h"

void Dialogs::askLater(QObject* context, const QString& text, const QString& informative, const QStringList& buttons,
                       int defaultButton, int escapeButton, Icon icon, std::function<void(int answer)> answered)
{
    // The texts are captured by value because the caller's references may be gone when the timer
    // fires. Qt drops the call if context is destroyed first.
    QTimer::singleShot(
        0, context,
        [this, text, informative, buttons, defaultButton, escapeButton, icon, answered = std::move(answered)] {
            // The gate is checked when the question comes up, not when askLater was called; a
            // refusal then still reaches answered, as escapeButton.
            answered(ask(text, informative, buttons, defaultButton, escapeButton, icon));
        });
}

void Dialogs::message(const QString& text, const QString& informative, Icon icon)
{
    if (!IoSignalScope::refuses(kindName(Message), text))
        showMessage(text, informative, icon);
}

void Dialogs::messageWithDetails(const QString& text, const QString& informative, const QString& details, Icon icon)
{
    if (!IoSignalScope::refuses(kindName(Message), text))
        showMessageWithDetails(text, informative, details, icon);
}

void Dialogs::showMessageWithDetails(const QString& text, const QString& informative, const QString& details, Icon icon)
{
    // Details "B" under informative "A" show as "A", a blank line, then "B"; without details no
    // blank line is added.
    showMessage(text, details.isEmpty() ? informative : informative + QStringLiteral("\n\n") + details, icon);
}

int Dialogs::ask(const QString& text, const QString& informative, const QStringList& buttons, int defaultButton,
                 int escapeButton, Icon icon)
{
    // With the default escapeButton a refusal gives -1, which is no index into buttons, so callers
    // must check before indexing.
    if (IoSignalScope::refuses(kindName(Ask), text))
        return escapeButton;
    return showQuestion(text, informative, buttons, defaultButton, escapeButton, icon);
}

QStringList Dialogs::openFiles(const QString& title, const QString& startFolder, const QString& filter)
{
    if (IoSignalScope::refuses(kindName(OpenFiles), title))
        return {};
    return chooseFiles(title, startFolder, filter);
}

QString Dialogs::selectFolder(const QString& title, const QString& startFolder, const QString& acceptCaption,
                              const QString& prompt)
{
    if (IoSignalScope::refuses(kindName(SelectFolder), title))
        return {};
    return chooseFolder(title, startFolder, acceptCaption, prompt);
}

QString Dialogs::saveFile(const QString& title, const QString& prompt, const QString& suggestedName,
                          const QString& startFolder)
{
    if (IoSignalScope::refuses(kindName(SaveFile), title))
        return {};
    return chooseSaveFile(title, prompt, suggestedName, startFolder);
}

QString Dialogs::chooseSaveFile(const QString&, const QString&, const QString&, const QString&) { return {}; }

void Dialogs::about(const QString& title, const QString& text, const QString& informative, const QImage& picture)
{
    if (!IoSignalScope::refuses(kindName(About), title))
        showAbout(title, text, informative, picture);
}

void Dialogs::showAbout(const QString&, const QString&, const QString&, const QImage&) {}

QString Dialogs::kindName(Kind kind)
{
    switch (kind) {
    case Message:
        return QStringLiteral("message");
    case Ask:
        return QStringLiteral("ask");
    case OpenFiles:
        return QStringLiteral("openFiles");
    case SelectFolder:
        return QStringLiteral("selectFolder");
    case SaveFile:
        return QStringLiteral("saveFile");
    case About:
        return QStringLiteral("about");
    }
    // Reached only by a value outside the enum, since the switch covers every kind.
    return {};
}

void ScriptedDialogs::record(Kind kind, const QString& text, const QString& informative, const QStringList& buttons,
                             Icon icon, const QString& details)
{
    const Request request{kind, text, informative, buttons, icon, details};
    // Logged before the hook runs, so a hook that reads log finds the current request as its last
    // entry.
    log.append(request);
    // The answer lists are read only after this returns, so an answer the hook adds can still
    // serve this very request.
    if (onRequest)
        onRequest(request);
}

void ScriptedDialogs::showMessage(const QString& text, const QString& informative, Icon icon)
{
    record(Message, text, informative, {}, icon);
}

void ScriptedDialogs::showMessageWithDetails(const QString& text, const QString& informative, const QString& details,
                                             Icon icon)
{
    record(Message, text, informative, {}, icon, details);
}

int ScriptedDialogs::showQuestion(const QString& text, const QString& informative, const QStringList& buttons,
                                  int defaultButton, int escapeButton, Icon icon)
{
    record(Ask, text, informative, buttons, icon);
    if (askAnswers.isEmpty())
        return defaultButton;
    const int a = askAnswers.takeFirst();
    // With askAnswers {1, Escape}, defaultButton 0 and escapeButton -1, three questions in a row
    // return 1, -1 and 0.
    return a == Escape ? escapeButton : a;
}

QStringList ScriptedDialogs::chooseFiles(const QString& title, const QString&, const QString&)
{
    record(OpenFiles, title);
    // An empty list in the script is used up like any other answer and reads as a cancelled
    // dialog.
    return openFilesAnswers.isEmpty() ? QStringList{} : openFilesAnswers.takeFirst();
}

QString ScriptedDialogs::chooseFolder(const QString& title, const QString&, const QString& acceptCaption,
                                      const QString& prompt)
{
    record(SelectFolder, title, prompt, {acceptCaption});
    return selectFolderAnswers.isEmpty() ? QString{} : selectFolderAnswers.takeFirst();
}

QString ScriptedDialogs::chooseSaveFile(const QString& title, const QString& prompt, const QString& suggestedName,
                                        const QString& startFolder)
{
    record(SaveFile, title, prompt, {suggestedName, startFolder});
    return saveFileAnswers.isEmpty() ? QString{} : saveFileAnswers.takeFirst();
}

void ScriptedDialogs::showAbout(const QString& title, const QString&, const QString& informative, const QImage&)
{
    record(About, title, informative);
}

int ScriptedDialogs::countOf(Kind kind) const
{
    // Refused dialogs are not counted, because the gate stops them before record().
    int n = 0;
    for (const auto& r : log)
        n += r.kind == kind;
    return n;
}
