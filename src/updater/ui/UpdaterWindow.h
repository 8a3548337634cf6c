#pragma once
#include <QDialog>

// What the updater's two windows share: modeless, no close box (the window manager's close and Escape do
// nothing), closed only by the updater or by the program's quitting, and destroyed when closed.
//
// The program cannot end while a window refuses to close, so when it is asked to quit every updater window
// closes first, ending whatever its stage was doing.
class UpdaterWindow : public QDialog {
    Q_OBJECT
public:
    explicit UpdaterWindow(Qt::WindowFlags buttons);
    ~UpdaterWindow() override;

    // Closes every open updater window.
    static void closeAll();

    // Closes and destroys the window (later, once control is back in the event loop).
    void closeWindow();
    bool isClosed() const { return m_closed; }

protected:
    // Called once by closeWindow() before the window goes.
    virtual void aboutToClose() {}
    // Shows the window; one already on screen is brought to the front, a new one opens there.
    void showInFront();
    void closeEvent(QCloseEvent* event) override;
    void reject() override {}
    // Places the window in the middle of the main screen.
    void centre();
    // Bounds what the window needs (its least size) by the screen's room, which is known for certain only once the
    // window manager has framed the window; then the window is fitted within the screen.
    virtual void fitToRoom() {}

private:
    bool m_closed = false;
};
