/*
 * Finds a cover picture in an online release database, saves it and gives it to queue rows. One
 * AlbumArtSearch moves through its stages one request at a time: search reply, release resource,
 * image, then decoding on a worker thread. OnlineCoverSearch runs up to four of these in turn,
 * with the same settings and network manager, until one yields a picture. Both report through
 * their finished signal, where a null picture means nothing was found; an aborted search emits
 * nothing. The FoundCover functions then write the JPEG file and put the picture into the rows.
 */
#include "metadata/CoverSearch.h"

#include <QDir>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QSettings>
#include <QTimer>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include "queue/QueueModel.h"
#include "platform/IoSignal.h"
#include "platform/SpecialFolders.h"

namespace {

// Holds a value only while an override is set; when it is empty, current() reads the preferences
// file.
std::optional<ReleaseDatabaseSettings>& settingsOverride()
{
    static std::optional<ReleaseDatabaseSettings> o;
    return o;
}

// A host is required as well as the scheme, so a bare host name typed without "https" in front is
// refused.
bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

QString withoutTrailingSlash(QString s)
{
    while (s.endsWith(QLatin1Char('/')))
        s.chop(1);
    return s;
}

// Replies larger than this are not what the search expects; they are dropped.
constexpr qint64 kMaxReplyBytes = 32 * 1024 * 1024;

} // namespace

QString ReleaseDatabaseSettings::defaultApiBase() { return QStringLiteral("https://api.discogs.com"); }
QString ReleaseDatabaseSettings::defaultImageBase() { return QStringLiteral("https://i.discogs.com"); }
QString ReleaseDatabaseSettings::fileName() { return QStringLiteral("quavero-releasedatabase.conf"); }

// An override replaces everything. Otherwise each key of the file is judged alone: a missing or
// unusable value leaves the default for that key and does not affect the others.
ReleaseDatabaseSettings ReleaseDatabaseSettings::current()
{
    if (settingsOverride())
        return *settingsOverride();
    ReleaseDatabaseSettings s;
    const QString path = QDir(SpecialFolders::preferences()).filePath(fileName());
    if (!QFileInfo::exists(path))
        return s;
    QSettings file(path, QSettings::IniFormat);
    const QString api = withoutTrailingSlash(file.value(QStringLiteral("ApiBase")).toString().trimmed());
    if (isWebAddress(QUrl(api)))
        s.apiBase = api;
    const QString image = withoutTrailingSlash(file.value(QStringLiteral("ImageBase")).toString().trimmed());
    if (isWebAddress(QUrl(image)))
        s.imageBase = image;
    bool ok = false;
    const int seconds = file.value(QStringLiteral("TimeoutSeconds")).toInt(&ok);
    // A value of 30 becomes 30000 ms; 0, 601 or text that is no number leaves the default timeout.
    if (ok && seconds >= 1 && seconds <= 600)
        s.timeoutMs = seconds * 1000;
    return s;
}

void ReleaseDatabaseSettings::setOverride(std::optional<ReleaseDatabaseSettings> settings)
{
    settingsOverride() = std::move(settings);
}

// Artist and text are trimmed once here, so the search address and the scan of its reply work with
// the same strings.
AlbumArtSearch::AlbumArtSearch(ReleaseDatabase::SearchKind kind, const QString& artist, const QString& text, int mode,
                               const ReleaseDatabaseSettings& settings, QNetworkAccessManager* network, QObject* parent)
    : QObject(parent), m_kind(kind), m_artist(artist.trimmed()), m_text(text.trimmed()), m_mode(mode),
      m_settings(settings), m_network(network)
{}

AlbumArtSearch::~AlbumArtSearch() { abort(); }

void AlbumArtSearch::start()
{
    // A search object works once: finish() and abort() leave the stage at Done, never back at
    // Idle, so a later start does nothing.
    if (m_stage != Stage::Idle)
        return;
    m_stage = Stage::Search;
    get(ReleaseDatabase::searchUrl(m_settings.apiBase, m_kind, m_artist, m_text, m_mode));
}

void AlbumArtSearch::abort()
{
    // Done comes first, so a pending pause, decode or empty-address timer finds the search over
    // and stays silent.
    m_stage = Stage::Done;
    if (m_reply) {
        QNetworkReply* r = m_reply;
        // QNetworkReply::abort() emits finished before it returns, so the reply is forgotten and
        // disconnected beforehand; otherwise the abort could come back in as an ordinary reply.
        m_reply = nullptr;
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
}

void AlbumArtSearch::get(const QString& url)
{
    const QUrl address(url, QUrl::TolerantMode);
    if (url.isEmpty() || !isWebAddress(address)) {
        // Nothing to ask: the search ends without a picture, after the caller's current event.
        QTimer::singleShot(0, this, [this] { finish({}); });
        return;
    }
    m_requested << address.toString(QUrl::FullyEncoded);
    QNetworkRequest request(address);
    request.setTransferTimeout(m_settings.timeoutMs);
    // Redirects are followed, except from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = m_network->get(request);
    m_reply = reply;
    // The size is watched while data arrives, so an oversized reply is cut off early instead of
    // being held in memory whole.
    IoSignal::connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received) {
        if (received > kMaxReplyBytes)
            reply->abort();
    });
    // Read from the event loop once the reply's signal has returned: the search may end here, and its end may be
    // told in a message box.
    IoSignal::handOn(reply, &QNetworkReply::finished, this, [this, reply = QPointer<QNetworkReply>(reply)] {
        if (reply)
            onReply(reply);
    });
}

void AlbumArtSearch::onReply(QNetworkReply* reply)
{
    reply->deleteLater();
    // A reply that is no longer the current one is still deleted, but must not move the stage on.
    if (reply != m_reply)
        return;
    m_reply = nullptr;
    // The body counts whatever the status; only a failed transfer (no HTTP answer at all) is an error.
    const QByteArray body = reply->bytesAvailable() <= kMaxReplyBytes ? reply->readAll() : QByteArray();
    // A 404 also sets error(), but it carries a status code, so it does not count as a failed
    // transfer and its body is still looked at.
    const bool transferFailed = reply->error() != QNetworkReply::NoError
                                && !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();

    switch (m_stage) {
    case Stage::Search: {
        const std::optional<QString> resource =
            ReleaseDatabase::scanSearchReply(QString::fromUtf8(body), m_kind, m_artist, m_text, m_mode);
        if (!resource) {
            finish({});
            return;
        }
        m_stage = Stage::Resource;
        const QString url = *resource;
        // A short pause before the second request, as between the two requests of one search.
        QTimer::singleShot(5, this, [this, url] {
            // The search may have been aborted during the pause, and then no second request may go
            // out.
            if (m_stage == Stage::Resource)
                get(url);
        });
        return;
    }
    case Stage::Resource: {
        const QByteArray decoded = globalFunctions::GZIPStringMBS(body);
        // Kept in a member because the retry asks for the same address again.
        m_imageUrl = ReleaseDatabase::imageUrl(decoded, m_settings.apiBase, m_settings.imageBase);
        if (m_imageUrl.isEmpty()) {
            finish({});
            return;
        }
        m_stage = Stage::Image;
        get(m_imageUrl);
        return;
    }
    case Stage::Image:
        // Only this kind gets a second try, and only its first download lets QImage detect the
        // format from the data.
        if (m_kind == ReleaseDatabase::SearchKind::AlbumArt) {
            if (transferFailed) {
                // One more try of the download, which takes a JPEG picture only.
                m_stage = Stage::ImageRetry;
                get(m_imageUrl);
                return;
            }
            decode(body, {});
            return;
        }
        decode(body, "JPEG");
        return;
    case Stage::ImageRetry:
        // There is no further retry: an empty or unreadable body decodes to a null picture, which
        // ends the search without a cover.
        decode(body, "JPEG");
        return;
    case Stage::Idle:
    case Stage::Decode:
    case Stage::Done:
        return;
    }
}

// A large picture takes a while to decode: that happens on a worker, and the result comes back through the event
// loop. An aborted search drops it.
void AlbumArtSearch::decode(const QByteArray& body, const QByteArray& format)
{
    m_stage = Stage::Decode;
    auto* watcher = new QFutureWatcher<QImage>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
        const QImage picture = watcher->result();
        watcher->deleteLater();
        if (m_stage == Stage::Decode)
            finish(picture);
    });
    // The worker gets its own copies of the bytes and the format, so it never touches the search,
    // which may be deleted while decoding still runs. The watcher is connected before it gets the
    // future, so the end cannot be missed.
    watcher->setFuture(QtConcurrent::run(
        [body, format] { return QImage::fromData(body, format.isEmpty() ? nullptr : format.constData()); }));
}

void AlbumArtSearch::finish(const QImage& picture)
{
    if (m_stage == Stage::Done)
        return;
    // Set before the signal, so finished is emitted at most once, even if a slot calls back into
    // the search.
    m_stage = Stage::Done;
    Q_EMIT finished(picture);
}

OnlineCoverSearch::OnlineCoverSearch(const QString& artist, const QString& term, QObject* parent)
    : QObject(parent), m_artist(artist), m_term(term), m_settings(ReleaseDatabaseSettings::current()),
      m_network(new QNetworkAccessManager(this))
{}

OnlineCoverSearch::~OnlineCoverSearch() { abort(); }

void OnlineCoverSearch::start()
{
    if (m_running)
        return;
    m_running = true;
    m_step = 0;
    runStep();
}

void OnlineCoverSearch::abort()
{
    m_running = false;
    if (m_current) {
        m_current->abort();
        m_current->deleteLater();
        m_current = nullptr;
    }
}

// Tries one entry of the table and, if it gives no picture, moves to the next: both modes of
// AlbumArt, then both of AlbumArt1. When m_step reaches 4 the table is used up and a null picture
// is reported.
void OnlineCoverSearch::runStep()
{
    using ReleaseDatabase::SearchKind;
    static constexpr struct {
        SearchKind kind;
        int mode;
    } steps[] = {
        {SearchKind::AlbumArt, 0},
        {SearchKind::AlbumArt, 1},
        {SearchKind::AlbumArt1, 0},
        {SearchKind::AlbumArt1, 1},
    };
    if (m_step >= int(std::size(steps))) {
        m_running = false;
        Q_EMIT finished({});
        return;
    }
    const auto& s = steps[m_step];
    auto* search = new AlbumArtSearch(s.kind, m_artist, m_term, s.mode, m_settings, m_network, this);
    m_current = search;
    connect(search, &AlbumArtSearch::finished, this, [this, search](const QImage& picture) {
        m_requested << search->requested();
        // The search is still inside its own signal here, so it may only be deleted later.
        search->deleteLater();
        m_current = nullptr;
        if (!m_running)
            return;
        if (!picture.isNull()) {
            // Cleared before the signal, so a slot can call start() again at once.
            m_running = false;
            Q_EMIT finished(picture);
            return;
        }
        ++m_step;
        runStep();
    });
    search->start();
}

namespace FoundCover {

// QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure
// leaves an existing cover file as it was. The error pointer may be null.
bool save(const QImage& picture, const QString& file, QString* error)
{
    const auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (file.isEmpty())
        return fail(QStringLiteral("There is no private temporary folder to keep it in."));
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly))
        return fail(out.errorString());
    if (!picture.save(&out, "JPEG", 100)) {
        // A device error explains itself; without one the JPEG encoder failed, and a general text
        // is used. The reason is read before the writing is cancelled.
        const QString why = out.error() != QFileDevice::NoError ? out.errorString()
                                                                : QStringLiteral("The picture could not be written.");
        out.cancelWriting();
        return fail(why);
    }
    if (!out.commit())
        return fail(out.errorString());
    return true;
}

// Rows are named by id because their positions can change while a search runs. Ids that are gone
// are skipped: for 7, 8 and 9 with 8 removed, the result holds the current positions of 7 and 9,
// in that order.
QList<int> giveToRows(QueueModel& queue, const QList<quint64>& rowIds, const QImage& picture, const QImage& listCover,
                      const QString& file)
{
    QList<int> given;
    for (const quint64 id : rowIds) {
        const int i = queue.indexOfId(id);
        if (!queue.isValidRow(i))
            continue;
        queue.setThumbNailCache(i, listCover);
        queue.updateRow(i, [&](QueueRow& r) { r.gridItem.cover = picture; });
        queue.setCell(i, colCoverFile, file);
        given << i;
    }
    return given;
}

QString notSavedMessage(const QString& file, const QString& reason)
{
    // Both texts go into one arg() call, so a "%2" within the file name is not taken for a
    // placeholder.
    return QStringLiteral("The cover that was found could not be saved as \"%1\", so the cover was not changed.\r%2")
        .arg(QDir::toNativeSeparators(file), reason);
}

} // namespace FoundCover
