#pragma once
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "metadata/ReleaseDatabase.h"

class QNetworkAccessManager;
class QNetworkReply;
class QueueModel;

// Where the online cover search asks and how long it waits. Read from the file
// "quavero-releasedatabase.conf" in the preferences folder when it exists (keys ApiBase, ImageBase,
// TimeoutSeconds); every key that is missing takes its default. Nothing here is ever logged.
struct ReleaseDatabaseSettings {
    QString apiBase = defaultApiBase();     // scheme and server, no trailing slash
    QString imageBase = defaultImageBase(); // put in place of apiBase in image addresses
    int timeoutMs = 15000;                  // a request gives up after this long without receiving data

    static QString defaultApiBase();
    static QString defaultImageBase();
    static QString fileName();

    // The settings in force: the test override when one is set, else the file's values over the defaults.
    static ReleaseDatabaseSettings current();
    // Tests point the search at their own server.
    static void setOverride(std::optional<ReleaseDatabaseSettings> settings);
};

// One search of the release database: the search request, the scan of its reply, the result's resource request
// and the image download. The requests run without blocking and the image is decoded on a worker; finished()
// reports the picture at its own size, or a null picture when nothing qualified, a request failed or timed out, or
// the image did not decode. Only http and https addresses are followed.
class AlbumArtSearch : public QObject {
    Q_OBJECT
public:
    AlbumArtSearch(ReleaseDatabase::SearchKind kind, const QString& artist, const QString& text, int mode,
                   const ReleaseDatabaseSettings& settings, QNetworkAccessManager* network, QObject* parent = nullptr);
    ~AlbumArtSearch() override;

    void start();
    // Ends the search without a result signal.
    void abort();

    // What the search asked for, in order (tests and diagnostics; addresses only).
    const QStringList& requested() const { return m_requested; }

Q_SIGNALS:
    void finished(const QImage& picture);

private:
    enum class Stage { Idle, Search, Resource, Image, ImageRetry, Decode, Done };
    void get(const QString& url);
    void onReply(QNetworkReply* reply);
    void decode(const QByteArray& body, const QByteArray& format);
    void finish(const QImage& picture);

    ReleaseDatabase::SearchKind m_kind;
    QString m_artist;
    QString m_text;
    int m_mode;
    ReleaseDatabaseSettings m_settings;
    QNetworkAccessManager* m_network;
    QPointer<QNetworkReply> m_reply;
    Stage m_stage = Stage::Idle;
    QString m_imageUrl;
    QStringList m_requested;
};

// The Download Picture search: getAlbumArt with modes 0 and 1, then getAlbumArt1 with variants 0 and 1, each only
// when the one before found nothing. finished() reports the first picture found, or a null picture.
class OnlineCoverSearch : public QObject {
    Q_OBJECT
public:
    OnlineCoverSearch(const QString& artist, const QString& term, QObject* parent = nullptr);
    ~OnlineCoverSearch() override;

    void start();
    void abort();
    bool isRunning() const { return m_running; }
    // Every address requested so far, in order.
    QStringList requested() const { return m_requested; }

Q_SIGNALS:
    void finished(const QImage& picture);

private:
    void runStep();

    QString m_artist;
    QString m_term;
    ReleaseDatabaseSettings m_settings;
    QNetworkAccessManager* m_network = nullptr;
    QPointer<AlbumArtSearch> m_current;
    int m_step = 0;
    bool m_running = false;
    QStringList m_requested;
};

// What becomes of a cover the online search found.
namespace FoundCover {

// Writes picture as a JPEG file. An earlier file of that name is replaced only once the new one is whole, so a
// row that names it never points at a half-written or missing file. Returns whether it was written; when not,
// *error says why.
bool save(const QImage& picture, const QString& file, QString* error = nullptr);

// Gives the cover to the rows a search was started for, by their ids, when the sheet shows other rows by the time
// it ends: each of them still in the queue takes picture as its grid cover, listCover (picture scaled for the
// list) as its list cover and file as its cover file, together. Returns the indexes of the rows given it.
QList<int> giveToRows(QueueModel& queue, const QList<quint64>& rowIds, const QImage& picture, const QImage& listCover,
                      const QString& file);

// The message when the found cover could not be saved (and so was not used).
QString notSavedMessage(const QString& file, const QString& reason);

} // namespace FoundCover
