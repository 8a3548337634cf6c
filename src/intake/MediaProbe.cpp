#include "intake/MediaProbe.h"

#include <QFileInfo>
#include <QTimer>
#include <utility>

#include "app/globalProperties.h"
#include "platform/ToolPaths.h"

namespace {
int g_timeoutMs = 25000;

QString transcoderPath() { return ToolPaths::tool(QStringLiteral("coreaudiohelper")); }
} // namespace

MediaProbe::MediaProbe(QObject* parent) : QObject(parent)
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &MediaProbe::onTimeout);
}

MediaProbe::~MediaProbe() { cancel(); }

int MediaProbe::timeoutMs() { return g_timeoutMs; }
void MediaProbe::setTimeoutMs(int ms) { g_timeoutMs = ms; }

void MediaProbe::start(const QString& mediaPath)
{
    cancel();
    m_tool = new ToolProcess(this);
    connect(m_tool, &ToolProcess::finished, this, &MediaProbe::onToolFinished);
    m_keepscanningMediaInfo = true;
    m_timer->start(g_timeoutMs);
    m_tool->start(transcoderPath(), ProbeReport::probeArguments(QFileInfo(mediaPath).absoluteFilePath()));
}

bool MediaProbe::isRunning() const { return m_tool && m_tool->isRunning(); }

qint64 MediaProbe::processId() const { return m_tool ? m_tool->processId() : 0; }

void MediaProbe::cancel()
{
    m_timer->stop();
    if (!m_tool)
        return;
    ToolProcess* tool = std::exchange(m_tool, nullptr);
    tool->disconnect(this);
    tool->stop(200);
    tool->deleteLater();
}

void MediaProbe::onToolFinished(const ToolProcess::Result& r)
{
    m_timer->stop();
    if (!m_keepscanningMediaInfo)
        return;
    Outcome o;
    o.completed = true;
    o.tool = r;
    o.result = ProbeReport::parse(QString::fromUtf8(r.output));
    if (m_tool) {
        m_tool->disconnect(this);
        m_tool->deleteLater();
        m_tool = nullptr;
    }
    Q_EMIT finished(o);
}

void MediaProbe::onTimeout()
{
    m_keepscanningMediaInfo = false;
    Outcome o;
    if (m_tool)
        o.tool = m_tool->result();
    o.tool.timedOut = true;
    cancel();
    Q_EMIT finished(o);
}

namespace globalFunctions {

bool scanMedia(const QString& mediaPath)
{
    globalProperties::keepscanningMediaInfo = true;
    const ToolProcess::Result r = ToolProcess::runBlocking(
        transcoderPath(), ProbeReport::probeArguments(QFileInfo(mediaPath).absoluteFilePath()), g_timeoutMs);
    if (r.timedOut) {
        globalProperties::keepscanningMediaInfo = false;
        return false;
    }
    copyToGlobalProperties(ProbeReport::parse(QString::fromUtf8(r.output)));
    return true;
}

} // namespace globalFunctions
