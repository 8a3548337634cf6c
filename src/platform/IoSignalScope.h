#pragma once
#include <QString>

// Marks a handler of a socket, network-reply or process signal while it runs (on the stack, around the handler:
// IoSignal::connect puts it there). No question or message may be shown inside one: the sender may be gone by the
// time the user answers, and the signal's own machinery waits meanwhile. What arrives there is handed on from the
// event loop (IoSignal::handOn, a queued call, Dialogs::askLater); every dialog refuses to show while a scope is
// open on its thread.
class IoSignalScope {
public:
    // signal names what is handled ("QLocalSocket::readyRead"); it must outlive the scope (a literal).
    explicit IoSignalScope(const char* signal);
    ~IoSignalScope();
    IoSignalScope(const IoSignalScope&) = delete;
    IoSignalScope& operator=(const IoSignalScope&) = delete;

    // The innermost signal being handled on this thread, or nullptr outside every scope.
    static const char* current();

    // What a refused dialog reports: by default an error in the log; the tests make it a failed test.
    using Reporter = void (*)(const QString& kind, const QString& text, const char* signal);
    static void setReporter(Reporter reporter);

    // For the dialogs: true, and reported, when a dialog of kind ("message", "ask", …) with text would be shown
    // inside a signal's handler, so that it must not be.
    static bool refuses(const QString& kind, const QString& text);

private:
    const char* m_signal;
    const IoSignalScope* m_outer;
};
