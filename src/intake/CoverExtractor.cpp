#include "intake/CoverExtractor.h"
#include "app/ScalePicture.h"

#include <QBuffer>
#include <QCryptographicHash>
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

// The covers of a decoded picture whose file is imagePath (already written, or written here as JPEG). The grid
// never draws a cover larger than its largest cell: the row keeps the picture at most that large (the file keeps
// it whole), so a long queue does not hold every cover at full size.
IntakeCover finish(const QImage& picture, const QString& imagePath)
{
    IntakeCover c;
    c.file = imagePath;
    const int largest = PhotoThumbnail::kLargestCover;
    QImage shown = picture;
    if (shown.width() > 2 * largest || shown.height() > 2 * largest)
        shown = shown.scaled(2 * largest, 2 * largest, Qt::KeepAspectRatio, Qt::FastTransformation);
    if (shown.width() > largest || shown.height() > largest)
        shown = shown.scaled(largest, largest, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    c.rowPicture = shown;
    c.thumbnail = globalFunctions::ScalePicture(picture, 128, 128);
    return c;
}

// Reads the picture a tool wrote; stores it as JPEG when it is in another format. Runs on a worker thread.
IntakeCover readCover(const QString& imagePath)
{
    QImageReader reader(imagePath);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    QImage picture = reader.read();
    if (picture.isNull() || (format != "jpeg" && !picture.save(imagePath, "JPEG", 95))) {
        QFile::remove(imagePath);
        return {};
    }
    return finish(picture, imagePath);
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

IntakeCover CoverExtractor::fromPicture(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QByteArray format = reader.format();
    const QImage picture = reader.read();
    if (picture.isNull())
        return {};
    const QString imagePath = SpecialFolders::uniqueTemporaryFile(QStringLiteral("cover"), QStringLiteral(".jpg"));
    if (imagePath.isEmpty())
        return {};
    bool stored = false;
    if (format == "jpeg") {
        // A JPEG is kept as it is, byte for byte.
        QFile f(imagePath);
        stored = f.open(QIODevice::WriteOnly | QIODevice::NewOnly) && f.write(bytes) == bytes.size() && f.flush();
    } else {
        stored = picture.save(imagePath, "JPEG", 95);
    }
    if (!stored) {
        QFile::remove(imagePath);
        return {};
    }
    IntakeCover c = finish(picture, imagePath);
    c.pictureKey = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
    return c;
}

void CoverExtractor::start(const QString& mediaPath)
{
    cancel();
    const QString media = QFileInfo(mediaPath).absoluteFilePath();
    m_imagePath = SpecialFolders::uniqueTemporaryFile(QStringLiteral("cover"), QStringLiteral(".jpg"));
    m_tool = new ToolProcess(this, lcIntake);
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
