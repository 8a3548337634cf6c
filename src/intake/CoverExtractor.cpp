#include "intake/CoverExtractor.h"
#include "app/ScalePicture.h"

#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QImageReader>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

#include "platform/SpecialFolders.h"
#include "platform/ToolPaths.h"
#include "platform/ToolProcess.h"

namespace {
int g_timeoutMs = 25000;

bool isFlac(const QString& path) { return path.endsWith(QLatin1String(".flac"), Qt::CaseInsensitive); }

// Reads the picture a tool wrote; stores it as JPEG when it is in another format. Runs on a worker thread.
IntakeCover readCover(const QString& imagePath)
{
    IntakeCover c;
    QImageReader reader(imagePath);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    QImage picture = reader.read();
    if (picture.isNull()) {
        QFile::remove(imagePath);
        return c;
    }
    if (format != "jpeg" && !picture.save(imagePath, "JPEG", 95)) {
        QFile::remove(imagePath);
        return c;
    }
    c.file = imagePath;
    c.rowPicture = picture;
    c.thumbnail = globalFunctions::ScalePicture(picture, 128, 128);
    return c;
}
} // namespace

CoverExtractor::CoverExtractor(QObject* parent) : QObject(parent)
{
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, [this] {
        cancel();
        Q_EMIT finished(IntakeCover{});
    });
}

CoverExtractor::~CoverExtractor() { cancel(); }

int CoverExtractor::timeoutMs() { return g_timeoutMs; }
void CoverExtractor::setTimeoutMs(int ms) { g_timeoutMs = ms; }

QString CoverExtractor::toolFor(const QString& mediaPath)
{
    return ToolPaths::tool(isFlac(mediaPath) ? QStringLiteral("metaflac") : QStringLiteral("coreaudiohelper"));
}

QStringList CoverExtractor::argumentsFor(const QString& mediaPath, const QString& imagePath)
{
    return isFlac(mediaPath) ? ProbeReport::flacPictureArguments(mediaPath, imagePath)
                             : ProbeReport::coverFrameArguments(mediaPath, imagePath);
}

void CoverExtractor::start(const QString& mediaPath)
{
    cancel();
    const QString media = QFileInfo(mediaPath).absoluteFilePath();
    m_imagePath = SpecialFolders::uniqueTemporaryFile(QStringLiteral("cover"), QStringLiteral(".jpg"));
    m_tool = new ToolProcess(this);
    connect(m_tool, &ToolProcess::finished, this, &CoverExtractor::onToolDone);
    m_timer->start(g_timeoutMs);
    m_tool->start(toolFor(media), argumentsFor(media, m_imagePath));
}

void CoverExtractor::cancel()
{
    m_timer->stop();
    if (m_tool) {
        ToolProcess* tool = std::exchange(m_tool, nullptr);
        tool->disconnect(this);
        tool->stop(200);
        tool->deleteLater();
    }
    if (!m_decoding && !m_imagePath.isEmpty()) {
        QFile::remove(m_imagePath);
        m_imagePath.clear();
    }
}

void CoverExtractor::onToolDone()
{
    m_timer->stop();
    if (m_tool) {
        m_tool->disconnect(this);
        m_tool->deleteLater();
        m_tool = nullptr;
    }
    decode();
}

void CoverExtractor::decode()
{
    m_decoding = true;
    auto* watcher = new QFutureWatcher<IntakeCover>(this);
    connect(watcher, &QFutureWatcher<IntakeCover>::finished, this, [this, watcher] {
        m_decoding = false;
        m_imagePath.clear();
        const IntakeCover cover = watcher->result();
        watcher->deleteLater();
        Q_EMIT finished(cover);
    });
    watcher->setFuture(QtConcurrent::run(readCover, m_imagePath));
}
