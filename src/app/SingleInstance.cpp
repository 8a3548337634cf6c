#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcessEnvironment>
#include <QRandomGenerator>
#include <QThread>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/IoSignal.h"
#include "platform/Logging.h"

namespace {

constexpr quint32 kMagic = 0x51564831; // "QVH1"
// A hand-over is a list of paths; anything much larger is no hand-over.
constexpr qsizetype kMaxMessage = 64 * 1024 * 1024;
// A socket path must fit the system's limit (108 bytes with its end).
constexpr qsizetype kMaxSocketPath = 100;

QString sanitized(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'.'
                           || c == u'-' || c == u'_';
        out += plain ? c : QChar(u'_');
    }
    return out;
}

// A folder only this user can enter: a real folder (no link), owned by the user, closed to everyone else.
bool isPrivateFolder(const QString& path)
{
    struct stat st {};
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return false;
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

QString privateFolder(const QProcessEnvironment& env)
{
    const QString runtime = env.value(QStringLiteral("XDG_RUNTIME_DIR"));
    if (isPrivateFolder(runtime))
        return QDir::cleanPath(runtime);
    // No runtime folder of the session: one of the user's own in the temporary folder.
    QString temporary = env.value(QStringLiteral("TMPDIR"));
    if (temporary.isEmpty() || !QDir::isAbsolutePath(temporary))
        temporary = QStringLiteral("/tmp");
    const QString folder = QDir::cleanPath(temporary) + QStringLiteral("/quavero-%1").arg(::getuid());
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
    return isPrivateFolder(folder) ? folder : QString();
}

QByteArray ackFor(const QByteArray& token) { return QByteArrayLiteral("OK") + token; }
// The later start's last word: it has the confirmation and ends now.
const QByteArray kCommit = QByteArrayLiteral("GO");

QString xDisplayName(const QString& display)
{
    // [host]:number[.screen]: every screen of one display is the same desktop.
    const qsizetype colon = display.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return display;
    QString number = display.mid(colon + 1);
    const qsizetype dot = number.indexOf(QLatin1Char('.'));
    if (dot >= 0)
        number.truncate(dot);
    return display.left(colon + 1) + number;
}

} // namespace

QString SingleInstance::sessionKey(const QProcessEnvironment& env)
{
    QString display = env.value(QStringLiteral("WAYLAND_DISPLAY"));
    if (display.isEmpty())
        display = xDisplayName(env.value(QStringLiteral("DISPLAY")));
    QString session = env.value(QStringLiteral("XDG_SESSION_ID"));
    return sanitized(display.isEmpty() ? QStringLiteral("nodisplay") : display) + QLatin1Char('-')
           + sanitized(session.isEmpty() ? QStringLiteral("nosession") : session);
}

SingleInstance::Endpoint SingleInstance::endpoint(const QProcessEnvironment& env)
{
    Endpoint e;
    e.folder = privateFolder(env);
    if (e.folder.isEmpty())
        return e;
    QString base = e.folder + QStringLiteral("/quavero-") + sessionKey(env);
    if (QFile::encodeName(base).size() + 7 > kMaxSocketPath) {
        // A long display name or folder: a digest of the key keeps the sessions apart.
        const QByteArray digest = QCryptographicHash::hash(sessionKey(env).toUtf8(), QCryptographicHash::Sha1).toHex();
        base = e.folder + QStringLiteral("/quavero-") + QString::fromLatin1(digest.left(16));
    }
    e.socketPath = base + QStringLiteral(".socket");
    e.lockPath = base + QStringLiteral(".lock");
    return e;
}

SingleInstance::SingleInstance(const Endpoint& endpoint, QObject* parent) : QObject(parent), m_endpoint(endpoint) {}

SingleInstance::~SingleInstance()
{
    // The socket goes before the lock: a later start that finds the lock free finds no socket of ours.
    delete m_server;
    m_server = nullptr;
}

SingleInstance::Role SingleInstance::start(const QList<QByteArray>& files, int patienceMs)
{
    if (m_endpoint.lockPath.isEmpty())
        return Role::Alone;
    m_lock = std::make_unique<QLockFile>(m_endpoint.lockPath);
    // Only a copy that no longer lives leaves a stale lock: however old the lock, a living copy keeps it.
    m_lock->setStaleLockTime(0);

    QByteArray token(16, '\0');
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(token.data()), 4);
    QByteArray message;
    {
        QDataStream out(&message, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << kMagic << token << files;
    }

    QElapsedTimer waited;
    waited.start();
    for (;;) {
        if (m_lock->tryLock(0)) {
            listen();
            return Role::Running;
        }
        if (m_lock->error() != QLockFile::LockFailedError)
            return Role::Alone;
        const int left = patienceMs - int(waited.elapsed());
        if (left <= 0)
            return Role::NoAnswer;
        if (handOver(message, token, left))
            return Role::HandedOver;
        // The copy is not listening yet, or went away before it confirmed: look again shortly.
        QThread::msleep(qMin(200, qMax(0, patienceMs - int(waited.elapsed()))));
    }
}

bool SingleInstance::handOver(const QByteArray& message, const QByteArray& token, int waitMs)
{
    QElapsedTimer waited;
    waited.start();
    QLocalSocket s;
    s.connectToServer(m_endpoint.socketPath);
    if (!s.waitForConnected(qMin(waitMs, 2000)))
        return false;
    s.write(message);
    // A copy that is held up cannot read yet: the confirmation is waited for as long as the patience lasts,
    // as long as the connection stands.
    const QByteArray ack = ackFor(token);
    QByteArray reply;
    while (s.state() == QLocalSocket::ConnectedState && waited.elapsed() < waitMs) {
        if (s.bytesToWrite() > 0)
            s.waitForBytesWritten(250);
        else if (s.waitForReadyRead(250))
            reply += s.readAll();
        if (reply.size() >= ack.size())
            break;
    }
    if (!reply.startsWith(ack))
        return false;
    // Only now does the running copy take the files: a start that gave up before this point has handed over
    // nothing, and says so.
    s.write(kCommit);
    s.waitForBytesWritten(qMax(1000, waitMs - int(waited.elapsed())));
    s.disconnectFromServer();
    return true;
}

void SingleInstance::read(QLocalSocket* c, Pending& p)
{
    p.buffer += c->readAll();
    if (p.buffer.size() > kMaxMessage) {
        c->abort();
        return;
    }
    if (!p.confirmed) {
        QDataStream in(p.buffer);
        in.setVersion(QDataStream::Qt_6_4);
        quint32 magic = 0;
        in.startTransaction();
        in >> magic >> p.token >> p.files;
        if (!in.commitTransaction())
            return; // the rest is still on its way
        if (magic != kMagic || p.token.isEmpty()) {
            c->abort();
            return;
        }
        p.buffer.remove(0, qsizetype(in.device()->pos()));
        p.confirmed = true;
        c->write(ackFor(p.token));
        c->flush();
    }
    if (p.buffer.size() < kCommit.size())
        return;
    const bool commit = p.buffer.startsWith(kCommit);
    p.buffer.clear();
    if (!commit || m_taken.contains(p.token)) {
        c->abort();
        return;
    }
    m_taken.insert(p.token);
    // Handed on from the event loop, once the socket's signal has returned: taking the files in may ask the user
    // a question, and the later start hangs up (and its socket is freed) while the question waits.
    QMetaObject::invokeMethod(
        this, [this, files = std::exchange(p.files, {})] { Q_EMIT filesReceived(files); }, Qt::QueuedConnection);
}

bool SingleInstance::listen()
{
    // The lock is ours, so no living copy listens here: a socket left behind belongs to one that died.
    QLocalServer::removeServer(m_endpoint.socketPath);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_endpoint.socketPath)) {
        qCWarning(lcApp).noquote() << "Later starts cannot hand their files over:" << m_server->errorString();
        return false;
    }
    IoSignal::connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* c = m_server->nextPendingConnection()) {
            auto pending = std::make_shared<Pending>();
            IoSignal::connect(c, &QLocalSocket::disconnected, c, [c] { c->deleteLater(); });
            IoSignal::connect(c, &QLocalSocket::readyRead, this, [this, c, pending] { read(c, *pending); });
        }
    });
    return true;
}
