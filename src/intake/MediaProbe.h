#pragma once
#include <QObject>
#include <QString>

#include "intake/ProbeReport.h"
#include "platform/ToolProcess.h"

class QTimer;

// One probe of one media file: "coreaudiohelper -i FILE" with its standard input closed, read into a
// ProbeResult. The probe gives up after its time-out: it ends its own tool (no other process) and reports
// completed = false, so the caller leaves every probe property as it was.
class MediaProbe : public QObject {
    Q_OBJECT
public:
    struct Outcome {
        bool completed = false;     // false: given up on the time-out
        ToolProcess::Result tool;   // how the transcoder ran (started, exit code, its report)
        ProbeResult result;
    };

    explicit MediaProbe(QObject* parent = nullptr);
    ~MediaProbe() override;

    void start(const QString& mediaPath);
    bool isRunning() const;
    // Ends the tool without reporting.
    void cancel();
    qint64 processId() const;

    // 25 s in the program; tests shorten it.
    static int timeoutMs();
    static void setTimeoutMs(int ms);

Q_SIGNALS:
    void finished(const MediaProbe::Outcome& outcome);

private:
    void onToolFinished(const ToolProcess::Result& r);
    void onTimeout();

    ToolProcess* m_tool = nullptr;
    QTimer* m_timer = nullptr;
    // The probe may go on waiting for its tool; cleared when the time-out fires.
    bool m_keepscanningMediaInfo = false;
};

namespace globalFunctions {

// Probes a file and waits for the result on the calling thread (up to the time-out). True: the report was read
// into the eighteen probe properties of globalProperties. False: the probe was given up on its time-out and no
// probe property changed. The intake itself uses MediaProbe and never blocks the window.
bool scanMedia(const QString& mediaPath);

} // namespace globalFunctions
