/*
 * Reads audio CDs by running command-line tools and turning their output into a Disc or a WAV
 * file. A disc search runs the table-of-contents tool first and the track list tool only when that
 * text parses; a track read is a single run whose output also feeds a progress counter. Both go
 * through runTool, which adds the time limit and disposes of the process. Callbacks and the
 * returned stop calls share small heap records, because both outlive the method that made them.
 */
#include "cdimport/CdDrive.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "cdimport/CdReadProgress.h"
#include "cdimport/DiscId.h"
#include "platform/ToolProcess.h"

namespace {

// Runs one tool with a time limit and hands its result to done, once; output gets what it writes as it comes.
// Returns the process, which is gone once done has been called.
QPointer<ToolProcess> runTool(const QString& program, const QStringList& arguments, int timeoutMs,
                              std::function<void(const ToolProcess::Result&)> done,
                              std::function<void(const QByteArray&)> output = {})
{
    // Owned by the application, so a tool still reading when the program quits is ended with it.
    auto* process = new ToolProcess(QCoreApplication::instance(), lcCdImport);
    // A child of the process, so it is deleted along with it and cannot fire afterwards.
    auto* limit = new QTimer(process);
    limit->setSingleShot(true);
    auto timedOut = std::make_shared<bool>(false);
    QObject::connect(limit, &QTimer::timeout, process, [process, timedOut, program] {
        qCDebug(lcCdImport).noquote() << "timed out:" << program;
        *timedOut = true;
        // Only ends the tool; done is still called from the finished handler below, so a timeout
        // takes the same single path as a normal end.
        process->stop();
    });
    QObject::connect(process, &ToolProcess::finished, process,
                     [process, timedOut, done = std::move(done)](const ToolProcess::Result& r) {
                         // Deferred, because this handler runs inside the process's own signal.
                         process->deleteLater();
                         ToolProcess::Result result = r;
                         result.timedOut = result.timedOut || *timedOut;
                         if (done)
                             done(result);
                     });
    if (output)
        QObject::connect(process, &ToolProcess::outputReceived, process, std::move(output));
    limit->start(timeoutMs);
    // Becomes null once the process is deleted, so a late stop finds no dangling pointer.
    const QPointer<ToolProcess> running(process);
    process->start(program, arguments);
    return running;
}

} // namespace

QStringList NoCdDrive::devices() { return {}; }

// Answers before it returns, so callers must cope with done running inside the call.
CdDrive::StopRead NoCdDrive::readDisc(const QString&, DiscDone done)
{
    if (done)
        done(std::nullopt, {});
    return [] {};
}

CdDrive::StopRead NoCdDrive::extractTrack(const QString&, const Track&, const QString&, ReadProgress, ReadDone done)
{
    if (done)
        done(false, QStringLiteral("There is no drive."));
    return [] {};
}

QStringList ProcessCdDrive::devices()
{
    const QDir dir(deviceFolder);
    // Device nodes count as system files in QDir; without QDir::System they would not be listed.
    QStringList names = dir.entryList({QStringLiteral("sr[0-9]*")}, QDir::System | QDir::Files | QDir::NoDotAndDotDot);
    // sr2 before sr10.
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        // A name whose rest is no number gives 0; equal numbers fall back to comparing the text,
        // which keeps the order strict.
        const uint na = a.mid(2).toUInt();
        const uint nb = b.mid(2).toUInt();
        return na != nb ? na < nb : a < b;
    });
    QStringList paths;
    for (const QString& n : names)
        paths << dir.filePath(n);
    // Only a fallback: cdrom is commonly a link to one of the sr devices, and listing both would
    // name a drive twice.
    if (paths.isEmpty() && QFileInfo::exists(dir.filePath(QStringLiteral("cdrom"))))
        paths << dir.filePath(QStringLiteral("cdrom"));
    return paths;
}

QStringList ProcessCdDrive::tocArguments(const QString& device) { return {QStringLiteral("--musicbrainz"), device}; }

QStringList ProcessCdDrive::trackListArguments(const QString& device)
{
    return {QStringLiteral("-Q"), QStringLiteral("-d"), device};
}

QStringList ProcessCdDrive::extractArguments(const QString& device, int track, const QString& wavPath)
{
    // -e asks for progress reports despite -q, and "--" ends the options before the track number
    // and path.
    return {QStringLiteral("-q"),
            QStringLiteral("-e"),
            QStringLiteral("-w"),
            QStringLiteral("-d"),
            device,
            QStringLiteral("--"),
            QString::number(track),
            wavPath};
}

QList<CdDrive::Track> ProcessCdDrive::parseTrackList(const QString& report)
{
    // The length stands before the start: "1. 16503 [03:40.03] 0 [00:00.00]" gives track 1, 16503
    // blocks, start block 0. Lines without a leading number and dot, such as headings, don't
    // match.
    static const QRegularExpression line(QStringLiteral("^\\s*(\\d+)\\.\\s+(\\d+)\\s+\\[[^\\]]*\\]\\s+(\\d+)\\s+\\["),
                                         QRegularExpression::MultilineOption);
    QList<Track> tracks;
    auto it = line.globalMatch(report);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        Track t;
        t.number = m.captured(1).toInt();
        t.blocks = m.captured(2).toLongLong();
        t.startBlock = m.captured(3).toLongLong();
        // A number too large for int converts to 0 and is dropped here too.
        if (t.number >= 1 && t.number <= 99)
            tracks << t;
    }
    return tracks;
}

int ProcessCdDrive::extractTimeoutMs(const Track& track)
{
    // 75 blocks are one second: 16503 blocks play for 220040 ms, so the limit becomes 120000 +
    // 660120 = 780120 ms. The cap of one day keeps the result within int.
    const qint64 playMs = track.blocks * 1000 / 75;
    return int(qMin<qint64>(120000 + 3 * playMs, 24 * 3600 * 1000));
}

CdDrive::StopRead ProcessCdDrive::readDisc(const QString& device, DiscDone done)
{
    // The tool the search runs now (the table of contents, then the track list), and whether it was stopped.
    struct Search {
        QPointer<ToolProcess> tool;
        bool stopped = false;
    };
    auto search = std::make_shared<Search>();
    // Copies, so the callbacks need no pointer to this drive object.
    const QString tocTool = discIdTool;
    const QString ripper = ripTool;
    search->tool =
        runTool(tocTool, tocArguments(device), tocTimeoutMs,
                [search, device, tocTool, ripper, done = std::move(done)](const ToolProcess::Result& toc) mutable {
                    // Tested before the result, since the tool may have ended normally just before
                    // the stop; the second tool must not start then.
                    if (search->stopped) {
                        done(std::nullopt, QString());
                        return;
                    }
                    const QString tocText = QString::fromLocal8Bit(toc.output).trimmed();
                    if (!toc.ok() || !DiscTocText::parse(tocText)) {
                        // A tool that ran but gave nothing usable counts as no disc, with an empty
                        // text; only one that never started is reported.
                        done(std::nullopt, toc.started ? QString() : ToolProcess::describeFailure(tocTool, toc));
                        return;
                    }
                    // done moves on to the second callback here, so this one must not call it
                    // afterwards.
                    search->tool = runTool(
                        ripper, trackListArguments(device), tocTimeoutMs,
                        [search, device, ripper, tocText, done = std::move(done)](const ToolProcess::Result& list) {
                            Disc disc;
                            disc.device = device;
                            disc.tocText = tocText;
                            // After a stop the list stays empty, which leads to the no-disc answer
                            // below even if the tool succeeded.
                            if (list.ok() && !search->stopped)
                                disc.audioTracks = parseTrackList(QString::fromLocal8Bit(list.output));
                            if (!disc.audioTracks.isEmpty())
                                done(disc, QString());
                            else if (list.started || search->stopped)
                                done(std::nullopt, QString());
                            else
                                done(std::nullopt, ToolProcess::describeFailure(ripper, list));
                        });
                });
    return [search] {
        if (search->stopped)
            return;
        // Set before the tool is ended, so whichever callback comes next already sees it.
        search->stopped = true;
        if (search->tool)
            search->tool->stop();
    };
}

CdDrive::StopRead ProcessCdDrive::extractTrack(const QString& device, const Track& track, const QString& wavPath,
                                               ReadProgress progress, ReadDone done)
{
    const QString program = ripTool;
    auto followed = std::make_shared<CdReadProgress>(track.startBlock, track.blocks);
    auto stopped = std::make_shared<bool>(false);
    const QPointer<ToolProcess> process = runTool(
        program, extractArguments(device, track.number, wavPath), extractTimeoutMs(track),
        [program, wavPath, stopped, done = std::move(done)](const ToolProcess::Result& r) {
            const QFileInfo out(wavPath);
            // A successful exit is not enough: the file must also exist and hold data.
            if (r.ok() && !*stopped && out.exists() && out.size() > 0) {
                done(true, QString());
                return;
            }
            // Removed before done is called, so the caller never finds a partial file after a
            // failure.
            QFile::remove(wavPath);
            // Tested first, or ending the tool on request would be described as a tool failure.
            if (*stopped)
                done(false, QStringLiteral("The read was stopped."));
            else if (r.ok())
                done(false, QStringLiteral("The tool \"%1\" wrote no audio.").arg(QFileInfo(program).fileName()));
            else {
                ToolProcess::Result told = r;
                told.output = CdReadProgress::withoutReports(r.output);
                done(false, ToolProcess::describeFailure(program, told));
            }
        },
        [followed, progress = std::move(progress)](const QByteArray& chunk) {
            if (followed->feed(chunk) && progress)
                progress(followed->percent());
        });
    return [process, stopped] {
        // A stop that comes after the tool has ended leaves the flag alone, so a completed read
        // still counts as a success.
        if (process && process->isRunning()) {
            *stopped = true;
            process->stop();
        }
    };
}
