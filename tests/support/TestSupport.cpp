/*
 * Builds test inputs, runs external programs on them and observes what the program under test
 * does. Byte builders such as apeTag() and noise() return data that append() can put on the end of
 * a file, while makeTone() has the transcoder write the audio and probe() reads a file back as
 * text for probeValue() to search. Helpers that start a process or poll bound their waits, so a
 * hung tool ends in a failed result. LogCapture is the part with global state: it swaps the
 * process-wide Qt message handler and finds itself again through g_capture.
 */
#include "TestSupport.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLoggingCategory>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QThread>
#include <atomic>
#include <cstdlib>
#include <chrono>
#include <fcntl.h>
#include <thread>
#include <unistd.h>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/RawPaths.h"
#include "platform/ToolPaths.h"

namespace TestSupport {

// The wanted codec goes into the override column while the default column stays MP3, so a row made
// with "FLAC" differs from its default.
QueueRow probedRow(const QString& path, const QString& codec, double seconds)
{
    const QFileInfo info(path);
    QueueRow r = QueueRow::blank();
    r.sourcePath = path;
    r[colFileName] = info.fileName();
    r[colSourcePath] = path;
    r[colSourceFolder] = info.absolutePath();
    r[colSourceCodec] = QStringLiteral("PCM_S16LE");
    r[colDurationSeconds] = QString::number(seconds);
    r[colCodecOverride] = codec;
    r[colDefaultCodec] = QStringLiteral("MP3");
    r[colAudioStream] = QStringLiteral("0");
    return r;
}

namespace {
// A Qt message handler is a plain function without an object, so record() reaches the live capture
// through this pointer. It holds one capture, so two must not overlap.
LogCapture* g_capture = nullptr;
} // namespace

LogCapture::LogCapture()
{
    // Set before the handler goes in, so that record() has an object from its first message; the
    // destructor undoes the two in the opposite order.
    g_capture = this;
    QLoggingCategory::setFilterRules(QStringLiteral("quavero.*.debug=true"));
    m_previous = qInstallMessageHandler(&LogCapture::record);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    QLoggingCategory::setFilterRules(QString());
    g_capture = nullptr;
}

void LogCapture::record(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (!g_capture)
        return;
    {
        // Messages can come from several threads. The lock covers only the append and is released
        // before the previous handler is called, so that handler does not run under it.
        QMutexLocker lock(&g_capture->m_mutex);
        g_capture->m_messages.append({QString::fromLatin1(context.category ? context.category : "default"), text});
    }
    // Warnings still show in the test's output.
    if (type != QtDebugMsg && type != QtInfoMsg && g_capture->m_previous)
        g_capture->m_previous(type, context, text);
}

QStringList LogCapture::messages(const QString& category) const
{
    QMutexLocker lock(&m_mutex);
    QStringList found;
    for (const auto& [c, text] : m_messages) {
        if (c == category)
            found << text;
    }
    return found;
}

std::string LogCapture::all() const
{
    QMutexLocker lock(&m_mutex);
    QStringList lines;
    for (const auto& [c, text] : m_messages)
        lines << c + QStringLiteral(": ") + text;
    return lines.join(QLatin1Char('\n')).toStdString();
}

namespace {
void appendLe32(QByteArray& out, quint32 v)
{
    // Lowest byte first whatever the machine's own order: 2000 (0x7D0) becomes D0 07 00 00.
    for (int i = 0; i < 4; ++i)
        out.append(char((v >> (8 * i)) & 0xff));
}
} // namespace

// The size field leaves out the header. With a 5-byte key and a 3-byte value the item is 4 + 4 + 5
// + 1 + 3 = 17 bytes, the field says 49, and the whole tag is 32 + 17 + 32 = 81 bytes.
QByteArray apeTag(const QByteArray& key, const QByteArray& value)
{
    QByteArray item;
    appendLe32(item, quint32(value.size()));
    appendLe32(item, 1u << 1); // binary
    item += key;
    item += '\0';
    item += value;
    const auto part = [&item](quint32 flags) {
        QByteArray p("APETAGEX");
        appendLe32(p, 2000);
        appendLe32(p, quint32(item.size() + 32)); // the items and the footer
        appendLe32(p, 1);
        appendLe32(p, flags);
        return p + QByteArray(8, '\0');
    };
    // Both carry "has a header"; the header carries "is the header".
    return part(0xA0000000u) + item + part(0x80000000u);
}

QByteArray id3v1Tag(const QByteArray& title)
{
    QByteArray tag("TAG");
    // Longer titles are cut to 30 bytes and shorter ones filled with zeros, so the tag keeps its
    // fixed length: 3 + 30 + 94 + 1 = 128.
    tag += title.left(30).leftJustified(30, '\0');
    tag += QByteArray(128 - 3 - 30 - 1, '\0');
    tag += char(12); // genre
    return tag;
}

QByteArray lyrics3Tag(const QByteArray& lyrics)
{
    // The closing size counts from LYRICSBEGIN to the end of the lyrics, not itself or the end
    // mark: 5 bytes of lyrics give 11 + 8 + 2 + 3 + 5 + 5 = 34, written "000034". Lyrics must stay
    // below 100000 bytes to fit the five-digit length.
    const QByteArray body = QByteArray("LYRICSBEGIN") + "IND00002" + "11" + "LYR"
                            + QByteArray::number(lyrics.size()).rightJustified(5, '0') + lyrics;
    return body + QByteArray::number(body.size()).rightJustified(6, '0') + "LYRICS200";
}

QByteArray noise(int bytes, quint32 seed)
{
    QByteArray out(bytes, '\0');
    QRandomGenerator random(seed);
    for (char& c : out)
        c = char(random.bounded(256));
    return out;
}

QByteArray noisyPng(int side)
{
    QImage picture(side, side, QImage::Format_RGB32);
    const QByteArray bytes = noise(side * side * 3);
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // Three bytes a pixel, row by row: with side 4, the pixel at x 2, y 1 starts at (1 × 4
            // + 2) × 3 = 18.
            const qsizetype i = (qsizetype(y) * side + x) * 3;
            picture.setPixel(x, y, qRgb(uchar(bytes[i]), uchar(bytes[i + 1]), uchar(bytes[i + 2])));
        }
    }
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return png;
}

bool append(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::Append) && f.write(bytes) == bytes.size();
}

QString transcoder() { return ToolPaths::tool(QStringLiteral("coreaudiohelper")); }

QString debianTranscoder()
{
    const QString p = QStandardPaths::findExecutable(QStringLiteral("ffmpeg"));
    return p.isEmpty() ? QStringLiteral("/usr/bin/ffmpeg") : p;
}

QString ffprobe()
{
    const QString p = QStandardPaths::findExecutable(QStringLiteral("ffprobe"));
    return p.isEmpty() ? QStringLiteral("/usr/bin/ffprobe") : p;
}

bool makeTone(const QString& path, double seconds, const QStringList& extraArgs, int rate, int channels)
{
    QStringList args{QStringLiteral("-nostdin"),
                     QStringLiteral("-v"),
                     QStringLiteral("error"),
                     QStringLiteral("-y"),
                     QStringLiteral("-f"),
                     QStringLiteral("lavfi"),
                     QStringLiteral("-i"),
                     QStringLiteral("sine=frequency=440:sample_rate=%1:duration=%2").arg(rate).arg(seconds)};
    // The sine source is mono, so one channel needs no option. extraArgs come later and can add to
    // or override this.
    if (channels != 1)
        args << QStringLiteral("-ac") << QString::number(channels);
    args << extraArgs << path;
    QProcess p;
    p.start(transcoder(), args);
    if (!p.waitForFinished(60000))
        return false;
    return p.exitCode() == 0 && QFile::exists(path);
}

ToolProcess::Result runTool(const QString& program, const QStringList& arguments, int timeoutMs)
{
    ToolProcess::Result r;
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments, QIODevice::ReadWrite);
    if (!p.waitForStarted(10000)) {
        r.errorString = p.errorString();
        return r;
    }
    r.started = true;
    // A tool that reads its standard input gets end of file here instead of waiting until the
    // timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        r.timedOut = true;
        p.kill();
        p.waitForFinished(2000);
    }
    r.output = p.readAll();
    r.exitCode = p.exitCode();
    // A process killed for running too long also reports a crash exit, so the timeout is ruled out
    // first and the two flags are never both set.
    r.crashed = !r.timedOut && p.exitStatus() == QProcess::CrashExit;
    return r;
}

QString probe(const QString& path)
{
    QProcess p;
    p.start(ffprobe(), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-show_format"),
                        QStringLiteral("-show_streams"), path});
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString probeValue(const QString& path, const QString& key)
{
    const QString report = probe(path);
    // The "=" keeps a key from matching a longer one: "channel" does not find "channels=2". The
    // first matching line wins, so with several streams a later one's value is not seen.
    const QString prefix = key + QLatin1Char('=');
    for (const QString& line : report.split(QLatin1Char('\n'))) {
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            return line.mid(prefix.size());
    }
    return {};
}

QString writeScript(const QString& path, const QString& body)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        return {};
    f.write("#!/bin/sh\n");
    f.write(body.toUtf8());
    // Linux refuses to execute a file that is still open for writing, and closing also flushes the
    // body.
    f.close();
    f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return path;
}

bool pipeOpenedDuring(const QString& path, const std::function<void()>& action)
{
    std::atomic<bool> done = false, opened = false;
    std::thread watch([&] {
        const QByteArray name = QFile::encodeName(path);
        while (!done) {
            // Opening the writing end succeeds only while a reader has the pipe open.
            const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0) {
                // Having had a writer, the reader's open returns, and the close that follows gives
                // it end of file.
                opened = true;
                ::close(fd);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    action();
    // Leaves time for a few more polls, so a reader that opened the pipe just before action
    // returned is still noticed.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    done = true;
    watch.join();
    return opened;
}

void removeContentsByBytes(const QByteArray& folder)
{
    for (const QByteArray& name : RawPaths::entries(folder)) {
        const QByteArray p = folder + '/' + name;
        struct stat st {};
        // lstat looks at the link itself, so a link to a folder is unlinked and the folder it
        // points to keeps its contents.
        if (::lstat(p.constData(), &st) == 0 && S_ISDIR(st.st_mode)) {
            removeContentsByBytes(p);
            ::rmdir(p.constData());
        } else {
            ::unlink(p.constData());
        }
    }
}

bool waitUntil(const std::function<bool()>& done, int ms)
{
    QElapsedTimer t;
    t.start();
    // The condition is asked at least twice, even with ms 0, and once more after it first holds,
    // so it must bear repeating.
    while (!done() && t.elapsed() < ms)
        QThread::msleep(50);
    return done();
}

QProcessEnvironment sessionEnvironment(const QString& root)
{
    // Starts empty, so nothing of the test's own environment reaches the child unless it is added
    // here or by the caller.
    QProcessEnvironment env;
    const QDir folder(root);
    for (const char* f : {"home", "config", "data", "cache", "run", "tmp"})
        QDir().mkpath(folder.filePath(QString::fromLatin1(f)));
    ::chmod(QFile::encodeName(folder.filePath("run")).constData(), 0700);
    env.insert("HOME", folder.filePath("home"));
    env.insert("XDG_CONFIG_HOME", folder.filePath("config"));
    env.insert("XDG_DATA_HOME", folder.filePath("data"));
    env.insert("XDG_CACHE_HOME", folder.filePath("cache"));
    env.insert("XDG_RUNTIME_DIR", folder.filePath("run"));
    env.insert("TMPDIR", folder.filePath("tmp"));
    env.insert("PATH", "/usr/bin:/bin");
    // An address that leads nowhere, because with the variable unset a client may look for a bus
    // by itself.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus");
    return env;
}

VirtualDisplay::VirtualDisplay()
{
    const QString xvfb = QStandardPaths::findExecutable("Xvfb");
    if (xvfb.isEmpty())
        return;
    // The server picks a free display and writes its number.
    m_server.start(xvfb, {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"});
    if (!m_server.waitForStarted(10000))
        return;
    QByteArray number;
    QElapsedTimer waited;
    waited.start();
    // The number may arrive in pieces, so only the newline proves it complete: "99" and a newline
    // give ":99". A server that exits ends the wait early.
    while (!number.contains('\n') && m_server.state() == QProcess::Running && waited.elapsed() < 15000) {
        m_server.waitForReadyRead(50);
        number += m_server.readAllStandardOutput();
    }
    if (number.contains('\n'))
        m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
}

VirtualDisplay::~VirtualDisplay()
{
    // Also the case when the server never started or kill() has already ended it.
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    if (!m_server.waitForFinished(5000))
        m_server.kill();
    m_server.waitForFinished(5000);
}

void VirtualDisplay::kill()
{
    // display() keeps its old value afterwards, so it does not tell whether the server still runs.
    m_server.kill();
    m_server.waitForFinished(10000);
}

} // namespace TestSupport
