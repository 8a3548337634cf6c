#include "updater/ui/UpdaterWindow.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

UpdaterWindow::UpdaterWindow(Qt::WindowFlags buttons) : QDialog(nullptr)
{
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | buttons);
    setModal(false);
}

void UpdaterWindow::closeWindow()
{
    if (m_closed)
        return;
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
