#include "platform/RawPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStringDecoder>

#include <cerrno>
#include <dirent.h>
#include <unistd.h>

#include <vector>

#include "platform/SpecialFolders.h"

namespace RawPaths {

namespace {

struct Registry {
    QMutex lock;
    QHash<QByteArray, QString> byRaw;
    QHash<QString, QByteArray> byStandIn;
    int next = 0;
};

Registry& registry()
{
    static Registry r;
    return r;
}

// Length of the UTF-8 sequence a lead byte starts (0 for a byte that cannot start one).
int sequenceLength(uchar lead)
{
    if (lead < 0x80)
        return 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        return 2;
    if (lead >= 0xE0 && lead <= 0xEF)
        return 3;
    if (lead >= 0xF0 && lead <= 0xF4)
        return 4;
    return 0;
}

constexpr char32_t kNoCodePoint = char32_t(-1);

// The code point of the n-byte UTF-8 sequence at p (n from its lead byte), or kNoCodePoint when the bytes are not
// a well-formed sequence.
char32_t codePointAt(const uchar* p, int n)
{
    if (n == 1)
        return p[0];
    // The second byte's range rules out overlong forms, surrogates and code points past U+10FFFF.
    uchar low = 0x80, high = 0xBF;
    if (p[0] == 0xE0)
        low = 0xA0;
    else if (p[0] == 0xED)
        high = 0x9F;
    else if (p[0] == 0xF0)
        low = 0x90;
    else if (p[0] == 0xF4)
        high = 0x8F;
    if (p[1] < low || p[1] > high)
        return kNoCodePoint;
    char32_t c = p[0] & (0xFF >> (n + 1));
    for (int k = 1; k < n; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return kNoCodePoint;
        c = (c << 6) | (p[k] & 0x3F);
    }
    return c;
}

QByteArray baseName(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? path : path.mid(slash + 1);
}

QByteArray parentOf(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash <= 0)
        return QByteArrayLiteral("/");
    return path.left(slash);
}

// A name as a file name may hold it: at most 255 bytes, the extension kept.
QString fittingName(QString name)
{
    if (name.isEmpty())
        name = QStringLiteral("file");
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const QString extension = dot > 0 && name.size() - dot <= 16 ? name.mid(dot) : QString();
    QString stem = name.left(name.size() - extension.size());
    while (!stem.isEmpty() && (stem + extension).toUtf8().size() > 255)
        stem.chop(1);
    return stem + extension;
}

// Where the stand-ins live: one numbered folder each.
QString standInRoot()
{
    const QString temporary = SpecialFolders::temporary();
    return temporary.isEmpty() ? QString() : temporary + QStringLiteral("/names/");
}

} // namespace

int utf8SequenceAt(const QByteArray& bytes, qsizetype i)
{
    if (i < 0 || i >= bytes.size())
        return 0;
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData()) + i;
    const int n = sequenceLength(p[0]);
    if (n == 0 || i + n > bytes.size())
        return 0;
    return codePointAt(p, n) == kNoCodePoint ? 0 : n;
}

bool isValidUtf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(bytes);
    return !decoder.hasError() && text.toUtf8() == bytes;
}

QString readableName(const QByteArray& bytes)
{
    // Called for every name of a folder the user drops: no allocation but the result's.
    QString out;
    out.reserve(bytes.size());
    const auto* p = reinterpret_cast<const uchar*>(bytes.constData());
    const qsizetype size = bytes.size();
    qsizetype i = 0;
    while (i < size) {
        const int n = sequenceLength(p[i]);
        if (n > 0 && i + n <= size) {
            const char32_t c = codePointAt(p + i, n);
            // A byte-order mark is read byte by byte, so that it shows in the name rather than hiding in it.
            if (c != kNoCodePoint && c != 0xFEFF) {
                if (QChar::requiresSurrogates(c)) {
                    out += QChar(QChar::highSurrogate(c));
                    out += QChar(QChar::lowSurrogate(c));
                } else {
                    out += QChar(char16_t(c));
                }
                i += n;
                continue;
            }
        }
        out += QChar(p[i]); // read as Latin-1
        ++i;
    }
    return out;
}

QString usablePath(const QByteArray& raw)
{
    if (isValidUtf8(raw))
        return QString::fromUtf8(raw);
    Registry& r = registry();
    QMutexLocker locker(&r.lock);
    if (const auto it = r.byRaw.constFind(raw); it != r.byRaw.constEnd())
        return it.value();
    const QString root = standInRoot();
    if (root.isEmpty())
        return {};
    // One folder per stand-in, so two files whose names read alike never meet.
    const QString folder = root + QString::number(++r.next);
    if (!QDir().mkpath(folder))
        return {};
    const QString link = folder + QLatin1Char('/') + fittingName(readableName(baseName(raw)));
    if (::symlink(raw.constData(), QFile::encodeName(link).constData()) != 0)
        return {};
    r.byRaw.insert(raw, link);
    r.byStandIn.insert(link, raw);
    return link;
}

bool isStandIn(const QString& path)
{
    Registry& r = registry();
    QMutexLocker locker(&r.lock);
    return r.byStandIn.contains(QDir::cleanPath(path));
}

QByteArray realPath(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    const QString root = standInRoot();
    if (root.isEmpty() || !clean.startsWith(root))
        return QFile::encodeName(clean);
    // "<root><n>/<name>" is a stand-in; a path below it lies inside the real folder it stands for.
    const qsizetype numberEnd = clean.indexOf(QLatin1Char('/'), root.size());
    if (numberEnd < 0)
        return QFile::encodeName(clean);
    const qsizetype nameEnd = clean.indexOf(QLatin1Char('/'), numberEnd + 1);
    const QString standIn = nameEnd < 0 ? clean : clean.left(nameEnd);
    Registry& r = registry();
    QMutexLocker locker(&r.lock);
    const auto it = r.byStandIn.constFind(standIn);
    if (it == r.byStandIn.constEnd())
        return QFile::encodeName(clean);
    return it.value() + QFile::encodeName(clean.mid(standIn.size()));
}

QString folderOf(const QString& path)
{
    const QByteArray real = realPath(path);
    if (real == QFile::encodeName(QDir::cleanPath(path)))
        return QFileInfo(path).absolutePath();
    return usablePath(parentOf(real));
}

QString realUrl(const QString& path)
{
    return QStringLiteral("file://") + QString::fromLatin1(realPath(path).toPercentEncoding("/"));
}

QByteArray absolute(const QByteArray& raw, const QByteArray& cwd)
{
    const QByteArray full = raw.startsWith('/') ? raw : cwd + '/' + raw;
    std::vector<QByteArray> parts;
    for (const QByteArray& part : full.split('/')) {
        if (part.isEmpty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    QByteArray out;
    for (const QByteArray& part : parts)
        out += '/' + part;
    return out.isEmpty() ? QByteArrayLiteral("/") : out;
}

QByteArray currentFolder()
{
    QByteArray buffer(4096, '\0');
    while (!::getcwd(buffer.data(), size_t(buffer.size()))) {
        if (errno != ERANGE)
            return QFile::encodeName(QDir::currentPath());
        buffer.resize(buffer.size() * 2);
    }
    return QByteArray(buffer.constData());
}

QList<QByteArray> entries(const QByteArray& folder)
{
    QList<QByteArray> out;
    DIR* d = ::opendir(folder.constData());
    if (!d)
        return out;
    while (const dirent* e = ::readdir(d)) {
        const QByteArray name(e->d_name);
        if (name != "." && name != "..")
            out << name;
    }
    ::closedir(d);
    return out;
}

} // namespace RawPaths
