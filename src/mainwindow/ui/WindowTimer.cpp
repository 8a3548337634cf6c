/*
 * Adds a mode to QTimer that decides whether it repeats, fires once or stays off. The constructor
 * only stores the mode; setMode with a mode other than off, or setEnabled, starts the timer.
 */
#include "mainwindow/ui/WindowTimer.h"

// The slot that turns a single shot off is connected first and so runs before the owner's: a
// timeout handler already sees ModeOff and may set ModeSingle again without losing it.
WindowTimer::WindowTimer(const QString& name, int mode, int period, QObject* parent) : QTimer(parent)
{
    setObjectName(name);
    setInterval(period);
    m_mode = mode;
    setSingleShot(mode == ModeSingle);
    // A single-shot mode turns itself off once it has fired.
    connect(this, &QTimer::timeout, this, [this] {
        if (m_mode == ModeSingle)
            m_mode = ModeOff;
    });
}

void WindowTimer::setMode(int mode)
{
    m_mode = mode;
    if (mode == ModeOff) {
        stop();
        return;
    }
    setSingleShot(mode == ModeSingle);
    start();
}

// Disabling keeps the mode for the next enabling. A single shot that has fired is off, so enabling
// it does nothing until setMode is called.
void WindowTimer::setEnabled(bool enabled)
{
    if (!enabled) {
        stop();
        return;
    }
    if (m_mode != ModeOff)
        setMode(m_mode);
}
