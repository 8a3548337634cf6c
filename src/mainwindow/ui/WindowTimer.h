#pragma once
#include <QTimer>

// A timer control of a window: Mode 0 is off, 1 fires once Period milliseconds after the mode is set, 2 fires
// every Period milliseconds. Setting a mode (also the same one again) restarts the period.
class WindowTimer : public QTimer {
    Q_OBJECT
public:
    enum Mode { ModeOff = 0, ModeSingle = 1, ModeMultiple = 2 };

    WindowTimer(const QString& name, int mode, int period, QObject* parent);

    int mode() const { return m_mode; }
    void setMode(int mode);
    int period() const { return interval(); }
    // Enabled: a timer whose mode is not off runs (the layout's mode takes effect when it is enabled).
    void setEnabled(bool enabled);

private:
    int m_mode = ModeOff;
};
