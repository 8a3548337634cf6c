#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;

// Every message box and file dialog of the program goes through this seam: real Qt dialogs in the program,
// scripted answers in tests.
class Dialogs {
public:
    // The icon of a message or question: none, or the caution sign for those that warn of a risk.
    enum Icon { Plain, Caution };

    struct Request {
        QString kind;        // "message", "ask", "openFiles", "selectFolder", "saveFile"
        QString text;        // main text
        QString informative; // second line
        QStringList buttons; // for "ask"
        Icon icon = Plain;   // for "message" and "ask"
        QString details;     // for "message": the text behind the box's details button
    };

    virtual ~Dialogs() = default;

    // A modal message with one OK button. Messages and questions are modal to the program's windows and stay
    // above them.
    virtual void message(const QString& text, const QString& informative = {}, Icon icon = Plain) = 0;
    // The same message with a longer text behind a details button, for what the informative text only sums up.
    // The base shows the details below the informative text.
    virtual void messageWithDetails(const QString& text, const QString& informative, const QString& details,
                                    Icon icon = Plain);
    // A modal question. Returns the index of the chosen button; closing the dialog or pressing Escape
    // returns escapeButton.
    virtual int ask(const QString& text, const QString& informative, const QStringList& buttons, int defaultButton = 0,
                    int escapeButton = -1, Icon icon = Plain) = 0;
    // The same question without waiting for the answer: answered gets the chosen button's index once the user
    // has answered, never before this call has returned, and not at all when context is gone by then: a question
    // still open when context goes is withdrawn. The base asks with the installed dialogs' ask() from the event
    // loop.
    virtual void askLater(QObject* context, const QString& text, const QString& informative, const QStringList& buttons,
                          int defaultButton, int escapeButton, Icon icon, std::function<void(int answer)> answered);
    // Open dialog for several files; empty when cancelled. filter is a Qt name filter ("Media (*.mp3 *.flac)").
    virtual QStringList openFiles(const QString& title, const QString& startFolder, const QString& filter) = 0;
    // Folder chooser with the caption of its accept button and a prompt; empty when cancelled.
    virtual QString selectFolder(const QString& title, const QString& startFolder, const QString& acceptCaption = {},
                                 const QString& prompt = {}) = 0;
    // Save dialog: the user names a new file, starting at suggestedName in startFolder; prompt is shown with the
    // name field. Returns the chosen path as typed (no suffix is added), or empty when cancelled.
    virtual QString saveFile(const QString& title, const QString& prompt, const QString& suggestedName,
                             const QString& startFolder);

    // The installed dialogs. Without an installed one, a ScriptedDialogs that answers with the defaults is used.
    static Dialogs& instance();
    // Installs d (not owned) and returns the one it replaces.
    static Dialogs* install(Dialogs* d);
};

// Answers from a script and records what was asked: for tests, and for running without a display.
class ScriptedDialogs : public Dialogs {
public:
    void message(const QString& text, const QString& informative = {}, Icon icon = Plain) override;
    // Logged as a "message" with its details.
    void messageWithDetails(const QString& text, const QString& informative, const QString& details,
                            Icon icon = Plain) override;
    int ask(const QString& text, const QString& informative, const QStringList& buttons, int defaultButton = 0,
            int escapeButton = -1, Icon icon = Plain) override;
    QStringList openFiles(const QString& title, const QString& startFolder, const QString& filter) override;
    // Logged with the prompt as informative and the accept caption as the one button.
    QString selectFolder(const QString& title, const QString& startFolder, const QString& acceptCaption = {},
                         const QString& prompt = {}) override;
    // Logged with the title as text, the prompt as informative and {suggestedName, startFolder} as buttons.
    QString saveFile(const QString& title, const QString& prompt, const QString& suggestedName,
                     const QString& startFolder) override;

    // Answers to "ask", in order; when they run out the default button is taken. Use Escape for escape/close.
    static constexpr int Escape = -1000;
    QList<int> askAnswers;
    QList<QStringList> openFilesAnswers;
    QStringList selectFolderAnswers;
    QStringList saveFileAnswers; // when they run out the dialog counts as cancelled
    QList<Request> log;

    int countOf(const QString& kind) const;

    // Called with each request as it is asked, before it is answered (none by default): the tests use it to
    // check from where the program asks.
    static inline void (*watcher)(const Request& request) = nullptr;

private:
    void record(const Request& request);
};

// Installs a ScriptedDialogs for the lifetime of the object (tests).
class ScopedScriptedDialogs : public ScriptedDialogs {
public:
    ScopedScriptedDialogs() { m_previous = Dialogs::install(this); }
    ~ScopedScriptedDialogs() override { Dialogs::install(m_previous); }

private:
    Dialogs* m_previous = nullptr;
};
