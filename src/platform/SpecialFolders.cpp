#include "platform/SpecialFolders.h"

#include <QAtomicInteger>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace SpecialFolders {

QString preferences() { return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation); }

QString music()
{
    QString m = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    if (m.isEmpty())
        m = QDir::home().filePath(QStringLiteral("Music"));
    return m;
}

QString desktop() { return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation); }

QString home() { return QDir::homePath(); }

QString firstExisting(const QStringList& folders)
{
    for (const QString& f : folders) {
        if (!f.isEmpty() && QFileInfo(f).isDir())
            return f;
    }
    return home();
}

QString applications() { return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation); }

namespace {
bool& temporaryRefused()
{
    static bool refused = false;
    return refused;
}
} // namespace

namespace {
// The run's private folder, with the note of its owner, so that a later start can tell whether it is left over.
struct OwnedFolder {
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/quavero-XXXXXX")};
    OwnedFolder()
    {
        if (!dir.isValid())
            return;
        QSaveFile note(QDir(dir.path()).filePath(QString::fromLatin1(kOwnerNote)));
        if (note.open(QIODevice::WriteOnly)) {
            note.write(ownerNote(thisProcess()));
            note.commit();
        }
    }
};

QByteArray readSmallFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.read(4096) : QByteArray();
}

// The start time of process pid in clock ticks since the boot (the 22nd field of its stat); empty when there is
// no such process.
QByteArray startTimeOf(qint64 pid)
{
    const QByteArray stat = readSmallFile(QStringLiteral("/proc/%1/stat").arg(pid));
    // The name in parentheses may hold blanks and parentheses itself: the fields are counted after the last ")".
    const qsizetype close = stat.lastIndexOf(')');
    if (close < 0)
        return {};
    const QList<QByteArray> fields = stat.mid(close + 1).simplified().split(' ');
    // The fields after the name begin with the third (the state); the start time is the 22nd.
    return fields.size() > 19 ? fields.at(19) : QByteArray();
}

// Read once: it changes only with the boot.
QByteArray bootId()
{
    static const QByteArray id = readSmallFile(QStringLiteral("/proc/sys/kernel/random/boot_id")).trimmed();
    return id;
}

// When the machine started (seconds since the epoch); 0 when unknown.
qint64 bootTime()
{
    for (const QByteArray& line : readSmallFile(QStringLiteral("/proc/stat")).split('\n'))
        if (line.startsWith("btime "))
            return line.mid(6).trimmed().toLongLong();
    return 0;
}

bool isRunFolderName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^quavero-[A-Za-z0-9]{6}$"));
    return pattern.match(name).hasMatch();
}
} // namespace

QString temporary()
{
    static OwnedFolder folder;
    if (temporaryRefused() || !folder.dir.isValid())
        return {};
    return folder.dir.path();
}

Owner thisProcess() { return {qint64(::getpid()), bootId(), startTimeOf(qint64(::getpid()))}; }

bool isRunning(const Owner& owner)
{
    if (owner.pid <= 0 || owner.boot != bootId())
        return false;
    const QByteArray start = startTimeOf(owner.pid);
    return !start.isEmpty() && start == owner.start;
}

QByteArray ownerNote(const Owner& owner)
{
    return "pid " + QByteArray::number(owner.pid) + "\nboot " + owner.boot + "\nstart " + owner.start + "\n";
}

Owner ownerFromNote(const QByteArray& note)
{
    Owner o;
    for (const QByteArray& line : note.split('\n')) {
        if (line.startsWith("pid "))
            o.pid = line.mid(4).trimmed().toLongLong();
        else if (line.startsWith("boot "))
            o.boot = line.mid(5).trimmed();
        else if (line.startsWith("start "))
            o.start = line.mid(6).trimmed();
    }
    if (o.boot.isEmpty() || o.start.isEmpty())
        o.pid = 0;
    return o;
}

QStringList sweepGoneRuns(const QString& parent)
{
    QStringList removed;
    if (parent.isEmpty())
        return removed;
    // The runtime folder the single-instance lock falls back to has a name of the same shape: it is no run's.
    const QString runtimeFallback = QStringLiteral("quavero-%1").arg(::getuid());
    const qint64 booted = bootTime();
    const QDir folder(parent);
    for (const QString& name : folder.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System)) {
        if (!isRunFolderName(name) || name == runtimeFallback)
            continue;
        const QString path = folder.filePath(name);
        struct stat st {};
        if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
            continue;
        const QByteArray note = readSmallFile(QDir(path).filePath(QString::fromLatin1(kOwnerNote)));
        const Owner owner = ownerFromNote(note);
        const bool gone = owner.pid > 0 ? !isRunning(owner) : (booted > 0 && qint64(st.st_mtime) < booted);
        if (!gone)
            continue;
        // removeRecursively() removes a link, never what it points at: the stand-ins of users' files stay.
        if (QDir(path).removeRecursively())
            removed << path;
    }
    return removed;
}

void refuseTemporaryForTests(bool refused) { temporaryRefused() = refused; }

bool isTemporary(const QString& path)
{
    const QString own = temporary();
    if (own.isEmpty() || path.isEmpty())
        return false;
    // Where the file really is: a link in the folder that points elsewhere (a stand-in for a user's file whose
    // name is not valid UTF-8) is no file of ours.
    const QString file = QFileInfo(path).canonicalFilePath();
    const QString folder = QFileInfo(own).canonicalFilePath();
    return !file.isEmpty() && !folder.isEmpty() && file.startsWith(folder + QLatin1Char('/'));
}

QString uniqueTemporaryFile(const QString& stem, const QString& suffix)
{
    static QAtomicInteger<quint64> counter;
    // Without the private folder a bare name would be a file of the working folder, which may be the user's.
    if (temporary().isEmpty())
        return {};
    QString clean = stem;
    clean.replace(QLatin1Char('/'), QLatin1Char('_'));
    if (clean.size() > 80)
        clean = clean.left(80);
    // A name some other file of the folder has already (a found cover kept under its search term) is passed over:
    // whoever asks writes the new path.
    const QDir folder(temporary());
    QString path;
    do {
        path = folder.filePath(QStringLiteral("%1-%2%3").arg(clean).arg(++counter).arg(suffix));
    } while (QFileInfo::exists(path) || QFileInfo(path).isSymLink());
    return path;
}

} // namespace SpecialFolders
