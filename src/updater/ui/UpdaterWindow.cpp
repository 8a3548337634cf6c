/*
 * Keeps a list of the living updater windows and closes them when the application is asked to
 * quit. Each constructor adds its window and makes sure one event filter watches the application.
 * closeWindow() marks the window closed, runs the subclass's hook, hides it and defers its
 * deletion.
 */
#include "updater/ui/UpdaterWindow.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <QGuiApplication>
#include <QScreen>

#include "platform/ui/ScreenFit.h"

namespace {

QList<QPointer<UpdaterWindow>>& openWindows()
{
    static QList<QPointer<UpdaterWindow>> windows;
    return windows;
}

// Sees the application's quit request before the application does, which ends only when every window agrees
// to close.
class QuitWatcher : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Quit && watched == QCoreApplication::instance())
            UpdaterWindow::closeAll();
        // The quit event goes on to the application, which now finds the windows closed.
        return false;
    }
};

void watchForQuit()
{
    static bool watching = false;
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application nothing is recorded, so the next window tries again.
    if (watching || !app)
        return;
    watching = true;
    app->installEventFilter(new QuitWatcher(app));
}

} // namespace

UpdaterWindow::UpdaterWindow(Qt::WindowFlags buttons) : QDialog(nullptr)
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | buttons);
    setModal(false);
    openWindows().append(this);
    watchForQuit();
    ScreenFit::keepWithin(this, [this] {
        fitToRoom();
        ScreenFit::fitWithin(this);
    });
}

UpdaterWindow::~UpdaterWindow() { openWindows().removeAll(this); }

void UpdaterWindow::closeAll()
{
    // A copy, because closing a window may change the list during the loop.
    const QList<QPointer<UpdaterWindow>> windows = openWindows();
    for (const QPointer<UpdaterWindow>& w : windows) {
        if (w)
            w->closeWindow();
    }
}

void UpdaterWindow::closeWindow()
{
    if (m_closed)
        return;
    // Set before the hook, so a nested closeWindow() returns at once and closeEvent() accepts.
    m_closed = true;
    aboutToClose();
    hide();
    deleteLater();
}

void UpdaterWindow::showInFront()
{
    const bool wasVisible = isVisible();
    show();
    if (wasVisible)
        raise();
    activateWindow();
}

void UpdaterWindow::closeEvent(QCloseEvent* event)
{
    if (m_closed)
        event->accept();
    else
        event->ignore();
}

void UpdaterWindow::centre()
{
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}
