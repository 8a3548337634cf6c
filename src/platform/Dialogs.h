#pragma once
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QObject;

// Every message box and file dialog of the program goes through this seam: real Qt dialogs in the program,
// scripted answers in tests. The application object owns the real ones and hands them to those that ask and tell.
class Dialogs {
public:
    // The icon of a message or question: none, the caution sign for those that warn of a risk, or the information
    // sign for those that tell how something came out.
    enum Icon { Plain, Caution, Information };

    // Which dialog is asked for.
    enum Kind { Message, Ask, OpenFiles, SelectFolder, SaveFile, About };
    // The kind as a refusal names it: "message", "ask", "openFiles", "selectFolder", "saveFile", "about".
    static QString kindName(Kind kind);

    struct Request {
        Kind kind = Message;
        QString text;        // main text
        QString informative; // second line
        QStringList buttons; // for Ask
        Icon icon = Plain;   // for Message and Ask
        QString details;     // for Message: the text behind the box's details button
    };

    virtual ~Dialogs() = default;

    // Every dialog that waits for the user refuses inside the handler of a socket, network-reply or process signal
    // (IoSignalScope): it is not shown, the refusal is reported, and it returns as if cancelled.

    // A modal message with one OK button. Messages and questions are modal to the program's windows and stay
    // above them.
    void message(const QString& text, const QString& informative = {}, Icon icon = Plain);
    // The same message with a longer text behind a details button, for what the informative text only sums up.
    void messageWithDetails(const QString& text, const QString& informative, const QString& details, Icon icon = Plain);
    // A modal question. Returns the index of the chosen button; closing the dialog or pressing Escape
    // returns escapeButton.
    int ask(const QString& text, const QString& informative, const QStringList& buttons, int defaultButton = 0,
            int escapeButton = -1, Icon icon = Plain);
    // The same question without waiting for the answer: answered gets the chosen button's index once the user
    // has answered, never before this call has returned, and not at all when context is gone by then: a question
    // still open when context goes is withdrawn. The base asks with ask() from the event loop; these dialogs must
    // outlive context.
    virtual void askLater(QObject* context, const QString& text, const QString& informative, const QStringList& buttons,
                          int defaultButton, int escapeButton, Icon icon, std::function<void(int answer)> answered);
    // Open dialog for several files; empty when cancelled. filter is a Qt name filter ("Media (*.mp3 *.flac)").
    QStringList openFiles(const QString& title, const QString& startFolder, const QString& filter);
    // Folder chooser with the caption of its accept button and a prompt; empty when cancelled.
    QString selectFolder(const QString& title, const QString& startFolder, const QString& acceptCaption = {},
                         const QString& prompt = {});
    // Save dialog: the user names a new file, starting at suggestedName in startFolder; prompt is shown with the
    // name field. Returns the chosen path as typed (no suffix is added), or empty when cancelled.
    QString saveFile(const QString& title, const QString& prompt, const QString& suggestedName,
                     const QString& startFolder);
    // The program's About box: its title, its text, a second text (rich text) and a picture. It waits for nobody:
    // it is shown and this returns at once, and it stays until the user closes it.
    void about(const QString& title, const QString& text, const QString& informative, const QImage& picture);

protected:
    // What each kind shows, once it may be shown.
    virtual void showMessage(const QString& text, const QString& informative, Icon icon) = 0;
    // The base shows the details below the informative text.
    virtual void showMessageWithDetails(const QString& text, const QString& informative, const QString& details,
                                        Icon icon);
    virtual int showQuestion(const QString& text, const QString& informative, const QStringList& buttons,
                             int defaultButton, int escapeButton, Icon icon) = 0;
    virtual QStringList chooseFiles(const QString& title, const QString& startFolder, const QString& filter) = 0;
    virtual QString chooseFolder(const QString& title, const QString& startFolder, const QString& acceptCaption,
                                 const QString& prompt) = 0;
    // None by default: cancelled.
    virtual QString chooseSaveFile(const QString& title, const QString& prompt, const QString& suggestedName,
                                   const QString& startFolder);
    // None by default: nothing is shown.
    virtual void showAbout(const QString& title, const QString& text, const QString& informative,
                           const QImage& picture);
};

// Answers from a script and records what was asked: for tests, and for running without a display.
class ScriptedDialogs : public Dialogs {
public:
    // Answers to Ask, in order; when they run out the default button is taken. Use Escape for escape/close.
    static constexpr int Escape = -1000;
    QList<int> askAnswers;
    QList<QStringList> openFilesAnswers;
    QStringList selectFolderAnswers;
    QStringList saveFileAnswers; // when they run out the dialog counts as cancelled
    QList<Request> log;

    int countOf(Kind kind) const;

    // Called with each request as it is asked, before it is answered (none by default): a test acts there as a
    // user would while the dialog is open.
    std::function<void(const Request& request)> onRequest;

protected:
    void showMessage(const QString& text, const QString& informative, Icon icon) override;
    // Logged as a Message with its details.
    void showMessageWithDetails(const QString& text, const QString& informative, const QString& details,
                                Icon icon) override;
    int showQuestion(const QString& text, const QString& informative, const QStringList& buttons, int defaultButton,
                     int escapeButton, Icon icon) override;
    QStringList chooseFiles(const QString& title, const QString& startFolder, const QString& filter) override;
    // Logged with the prompt as informative and the accept caption as the one button.
    QString chooseFolder(const QString& title, const QString& startFolder, const QString& acceptCaption,
                         const QString& prompt) override;
    // Logged with the title as text, the prompt as informative and {suggestedName, startFolder} as buttons.
    QString chooseSaveFile(const QString& title, const QString& prompt, const QString& suggestedName,
                           const QString& startFolder) override;
    // Logged with the title as text and the second text as informative.
    void showAbout(const QString& title, const QString& text, const QString& informative,
                   const QImage& picture) override;

private:
    void record(Kind kind, const QString& text, const QString& informative = {}, const QStringList& buttons = {},
                Icon icon = Plain, const QString& details = {});
};
