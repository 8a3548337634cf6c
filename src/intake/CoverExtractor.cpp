#include "intake/CoverExtractor.h"
#include "app/ScalePicture.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QWaitCondition>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>
#include <utility>

#include "platform/SpecialFolders.h"
#include "queue/TemporaryCovers.h"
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

namespace {
// The tracks of an album mostly carry the same picture: the workers decode and scale each picture once and share
// the result, and write it to one file that they share too (TemporaryCovers). A picture is known by its bytes: a
// quick digest of them finds the one met before, whose bytes must then equal them (two pictures that share a
// quick digest are told apart by a cryptographic digest of the later one's bytes). A worker that meets a picture
// another worker is still decoding or writing waits for that result. The few latest pictures are kept, the oldest
// going first; a picture whose file has gone since gets a new one.
struct DecodedCover {
    QByteArray key;
    QByteArray bytes; // the picture as the file holds it
    QByteArray jpeg;  // a picture in another format, as the JPEG its file holds; empty: the bytes are a JPEG
    QImage rowPicture, thumbnail; // null: the bytes hold no picture
};

// What a picture is known by: its digest and its length.
QByteArray quickKey(const PictureBytes& picture)
{
    const quint64 values[2] = {quint64(picture.hash), quint64(picture.bytes.size())};
    return QByteArray(reinterpret_cast<const char*>(values), sizeof values);
}

class DecodedCovers {
public:
    static constexpr int kKept = 16;

    enum Found {
        Made,    // *out and *file hold the cover
        ToMake,  // this worker is to make what is missing
        Pending, // another worker is making it, and the caller would not wait
    };

    // The decoded picture of bytes and its file (held for the caller; empty for bytes that hold no picture),
    // waiting while another worker makes them (unless wait is false); *key: what the picture is known by. ToMake:
    // this worker is to make the decoded picture when out->key is empty, and the file (and then to hand the picture
    // to done()). *key is empty where even the cryptographic digest names another picture: the caller then makes
    // its cover alone and shares nothing.
    Found find(const PictureBytes& picture, bool wait, QByteArray* key, DecodedCover* out, QString* file)
    {
        const QByteArray& bytes = picture.bytes;
        *key = quickKey(picture);
        bool strong = false;
        QMutexLocker lock(&m_mutex);
        for (;;) {
            const DecodedCover* kept = lookUp(*key);
            const auto making = m_decoding.constFind(*key);
            if ((kept && !PictureBytes::same(kept->bytes, bytes))
                || (!kept && making != m_decoding.constEnd() && !PictureBytes::same(*making, bytes))) {
                if (strong) {
                    key->clear();
                    return ToMake;
                }
                strong = true;
                *key = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
                continue;
            }
            if (kept) {
                *out = *kept;
                if (out->rowPicture.isNull())
                    return Made;
                *file = TemporaryCovers::holdShared(*key);
                if (!file->isEmpty())
                    return Made;
            }
            if (making == m_decoding.constEnd()) {
                m_decoding.insert(*key, PictureBytes::owned(bytes));
                return ToMake;
            }
            if (!wait) {
                *out = {};
                return Pending;
            }
            m_decoded.wait(&m_mutex);
        }
    }

    // Whether another worker is making the cover of these bytes now.
    bool beingMade(const PictureBytes& picture)
    {
        const QByteArray key = quickKey(picture);
        QMutexLocker lock(&m_mutex);
        const auto making = m_decoding.constFind(key);
        return making != m_decoding.constEnd() && PictureBytes::same(*making, picture.bytes);
    }

    void done(const DecodedCover& cover)
    {
        QMutexLocker lock(&m_mutex);
        m_decoding.remove(cover.key);
        if (!lookUp(cover.key)) {
            m_kept.prepend(cover);
            if (m_kept.size() > kKept)
                m_kept.removeLast();
        }
        m_decoded.wakeAll();
    }

private:
    const DecodedCover* lookUp(const QByteArray& key) const
    {
        for (const DecodedCover& c : m_kept) {
            if (c.key == key)
                return &c;
        }
        return nullptr;
    }

    QMutex m_mutex;
    QWaitCondition m_decoded;
    QHash<QByteArray, QByteArray> m_decoding; // the pictures being made: key, bytes
    QList<DecodedCover> m_kept;
};

DecodedCovers& decodedCovers()
{
    static DecodedCovers covers;
    return covers;
}

DecodedCover decodePicture(const QByteArray& bytes, const QByteArray& key)
{
    DecodedCover d;
    d.key = key;
    d.bytes = PictureBytes::owned(bytes);
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const bool isJpeg = reader.format() == "jpeg";
    // The file keeps a JPEG as it is: of its picture only the size the rows show is needed, and the JPEG decoder
    // decodes a half, a quarter or an eighth of a large picture at a fraction of the cost of all of it.
    const int largest = PhotoThumbnail::kLargestCover;
    const QSize size = isJpeg ? reader.size() : QSize();
    if (size.width() >= 2 * largest || size.height() >= 2 * largest)
        reader.setScaledSize(size.scaled(largest, largest, Qt::KeepAspectRatio));
    const QImage picture = reader.read();
    if (picture.isNull())
        return d;
    if (!isJpeg) {
        QBuffer jpeg(&d.jpeg);
        jpeg.open(QIODevice::WriteOnly);
        if (!picture.save(&jpeg, "JPEG", 95)) {
            d.jpeg.clear();
            return d;
        }
    }
    const IntakeCover c = finish(picture, QString());
    d.rowPicture = c.rowPicture;
    d.thumbnail = c.thumbnail;
    return d;
}

// A new file in the private temporary folder holding bytes; empty when it cannot be written.
QString writeCover(const QByteArray& bytes)
{
    const QString imagePath = SpecialFolders::uniqueTemporaryFile(QStringLiteral("cover"), QStringLiteral(".jpg"));
    if (imagePath.isEmpty())
        return {};
    QFile f(imagePath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return {};
    if (f.write(bytes) != bytes.size() || !f.flush()) {
        f.close();
        QFile::remove(imagePath);
        return {};
    }
    return imagePath;
}
} // namespace

IntakeCover CoverExtractor::fromPicture(const QByteArray& bytes) { return fromPicture(PictureBytes::of(bytes)); }

IntakeCover CoverExtractor::fromPicture(const PictureBytes& picture) { return fromPicture(picture, nullptr); }

bool CoverExtractor::beingMade(const PictureBytes& picture) { return decodedCovers().beingMade(picture); }

IntakeCover CoverExtractor::fromPicture(const PictureBytes& picture, bool* pending)
{
    const QByteArray& bytes = picture.bytes;
    QByteArray key;
    DecodedCover decoded;
    QString file;
    const DecodedCovers::Found found = decodedCovers().find(picture, !pending, &key, &decoded, &file);
    if (pending)
        *pending = found == DecodedCovers::Pending;
    if (found == DecodedCovers::ToMake) {
        if (decoded.key.isEmpty())
            decoded = decodePicture(bytes, key);
        if (!decoded.rowPicture.isNull()) {
            // A JPEG is kept as it is, byte for byte.
            file = writeCover(decoded.jpeg.isEmpty() ? bytes : decoded.jpeg);
            if (!file.isEmpty() && !key.isEmpty())
                TemporaryCovers::addShared(key, file);
        }
        if (!key.isEmpty())
            decodedCovers().done(decoded);
    }
    if (decoded.rowPicture.isNull() || file.isEmpty())
        return {};
    IntakeCover c;
    c.file = file;
    c.rowPicture = decoded.rowPicture;
    c.thumbnail = decoded.thumbnail;
    c.pictureKey = key;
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
