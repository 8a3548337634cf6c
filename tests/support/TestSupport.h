#pragma once
#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <string>

#include "platform/ToolProcess.h"
#include "queue/QueueRow.h"

// Helpers shared by the tests: generated audio, the transcoder's own reading of a file.
namespace TestSupport {

// Polls done every 50 ms, without running events, until it holds or ms have passed; returns its last answer. For
// waiting on other processes.
bool waitUntil(const std::function<bool()>& done, int ms);

// The environment of a desktop session of a test user, its folders made under root: its own home, settings, data,
// cache, runtime (private) and temporary folders, no session bus, the system's programs. The display and platform
// are the caller's.
QProcessEnvironment sessionEnvironment(const QString& root);

// An X server of its own (Xvfb), for as long as this object lives. display() is empty when none could be started
// (Xvfb missing or not answering).
class VirtualDisplay {
public:
    VirtualDisplay();
    ~VirtualDisplay();
    QString display() const { return m_display; }
    // Ends the server at once, as a crash would; its clients lose their connection.
    void kill();

private:
    QProcess m_server;
    QString m_display;
};

// Path of the transcoder as the program ships it (Resources/coreaudiohelper).
// A row for a 16-bit PCM source as the intake makes it, with its probe values, to be converted to `codec`.
QueueRow probedRow(const QString& path, const QString& codec, double seconds);

QString transcoder();
// Debian's own ffmpeg, which has every encoder and muxer (the program's own build has only those it uses).
QString debianTranscoder();
QString ffprobe();

// Makes a tone of the given length with the transcoder. extraArgs go before the output
// (for example {"-c:a", "flac"}). Returns true when the file was written.
bool makeTone(const QString& path, double seconds = 1.0, const QStringList& extraArgs = {}, int rate = 44100,
              int channels = 2);

// Tags that writers append to the end of a raw stream (MP3, ADTS AAC), byte for byte as they lay them out.
// An APEv2 tag with its header and footer and one binary item (key, then value).
QByteArray apeTag(const QByteArray& key, const QByteArray& value);
// An ID3v1 tag (128 bytes) with this title.
QByteArray id3v1Tag(const QByteArray& title);
// A Lyrics3 v2 tag holding these lyrics.
QByteArray lyrics3Tag(const QByteArray& lyrics);
// bytes of noise that always read the same.
QByteArray noise(int bytes, quint32 seed = 7);
// A square PNG picture of that noise, side pixels wide: it does not compress (about 3 × side² bytes).
QByteArray noisyPng(int side);
// Appends bytes to a file; true when all were written.
bool append(const QString& path, const QByteArray& bytes);

// Runs a tool to its end (or until timeoutMs, then kills it) and returns what happened, for tests that check a
// tool's output or an argument list against the real tool.
ToolProcess::Result runTool(const QString& program, const QStringList& arguments, int timeoutMs = 30000);

// Runs ffprobe on a file; returns its "key=value" report of format and streams (with tags), or empty.
QString probe(const QString& path);
// One value from the ffprobe report, such as "codec_name", "sample_rate", "channels", "TAG:title".
QString probeValue(const QString& path, const QString& key);

// Empties a folder by the bytes of its entries' names, links not followed: QTemporaryDir cannot remove a name
// that is not valid UTF-8.
void removeContentsByBytes(const QByteArray& folder);

// Writes an executable script (a fake tool) and returns its path.
QString writeScript(const QString& path, const QString& body);

// Runs action while watching the named pipe at path: whoever opens it for reading (and would wait there for a
// writer for ever) is released at once. Returns whether that happened.
bool pipeOpenedDuring(const QString& path, const std::function<void()>& action);

// Records the program's log messages while it lives, with the debug messages of every quavero category on.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
    // The messages logged so far in one category ("quavero.convert"), in order.
    QStringList messages(const QString& category) const;
    // Every message so far as "category: text" lines, for failure output.
    std::string all() const;

private:
    static void record(QtMsgType type, const QMessageLogContext& context, const QString& text);
    mutable QMutex m_mutex;
    QList<QPair<QString, QString>> m_messages;
    QtMessageHandler m_previous = nullptr;
};

} // namespace TestSupport
