#pragma once
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The optical drives and the audio CD in them. Linux shows an audio CD as a device, not as a folder of sound
// files, so the import asks a drive for three things: its table of contents, the list of its audio tracks, and
// the audio of one track, read into a WAV file. Every answer comes to a callback on the main thread, once, after
// the work has ended or failed. The application object hands the real drives to the CD import; tests hand it a
// drive of their own, so no test needs a disc.
class CdDrive {
public:
    struct Track {
        int number = 0;        // track number on the disc
        qint64 startBlock = 0; // first block (frames of 1/75 s, counted from the first track's start)
        qint64 blocks = 0;     // length in blocks
        bool operator==(const Track&) const = default;
    };

    // An audio CD found in a drive.
    struct Disc {
        QString device;           // the drive's device ("/dev/sr0")
        QString tocText;          // the table of contents as the drive tool printed it
        QList<Track> audioTracks; // in disc order; a data track is not among them
    };

    virtual ~CdDrive() = default;

    // The drives, in their system order.
    virtual QStringList devices() = 0;
    // Reads the disc in device. No disc when the drive is empty, holds no audio track or cannot be read;
    // toolProblem then says why when a tool could not be started at all (it is missing), else it is empty.
    // The returned call stops the search: it ends the search's running process (ours, by its id) without
    // waiting, no further tool is started, and done follows with no disc once the process has ended. After done
    // it does nothing.
    using DiscDone = std::function<void(std::optional<Disc> disc, const QString& toolProblem)>;
    using StopRead = std::function<void()>;
    virtual StopRead readDisc(const QString& device, DiscDone done) = 0;
    // Reads track into a new WAV file at wavPath. progress (may be empty) gets the percent of the track written
    // whenever it grows. done comes once: true, or false and a reason a user can read (the file is then gone).
    // The returned call stops the read: it ends the reading process (ours, by its id) without waiting, and done
    // follows with false once the process has ended. After done it does nothing.
    using ReadProgress = std::function<void(double percent)>;
    using ReadDone = std::function<void(bool ok, const QString& reason)>;
    virtual StopRead extractTrack(const QString& device, const Track& track, const QString& wavPath,
                                  ReadProgress progress, ReadDone done) = 0;
};

// Knows no drive: there is never a disc to read (the stand-in while the program runs without the desktop's
// drives, and in tests).
class NoCdDrive : public CdDrive {
public:
    QStringList devices() override;
    StopRead readDisc(const QString& device, DiscDone done) override;
    StopRead extractTrack(const QString& device, const Track& track, const QString& wavPath, ReadProgress progress,
                          ReadDone done) override;
};

// The real drives: the optical block devices /dev/sr0, /dev/sr1 … (or /dev/cdrom), read by two Debian tools
// run as argument lists: cd-discid for the table of contents, cdparanoia for the list of audio tracks and the
// audio itself, reporting its progress on standard error (CdReadProgress).
class ProcessCdDrive : public CdDrive {
public:
    QStringList devices() override;
    StopRead readDisc(const QString& device, DiscDone done) override;
    StopRead extractTrack(const QString& device, const Track& track, const QString& wavPath, ReadProgress progress,
                          ReadDone done) override;

    // The tools (found on the PATH unless set; tests use fakes) and the folder the drives are listed in.
    QString discIdTool = QStringLiteral("cd-discid");
    QString ripTool = QStringLiteral("cdparanoia");
    QString deviceFolder = QStringLiteral("/dev");

    // The argument lists.
    static QStringList tocArguments(const QString& device);
    static QStringList trackListArguments(const QString& device);
    static QStringList extractArguments(const QString& device, int track, const QString& wavPath);

    // The audio tracks of cdparanoia's query report ("  1.    16503 [03:40.03]        0 [00:00.00] ...").
    static QList<Track> parseTrackList(const QString& report);

    // Time limits: reading the table of contents; reading a track (a fixed part plus three times the track's
    // playing time, so that a slow, careful read of a scratched disc can still finish).
    static constexpr int tocTimeoutMs = 60000;
    static int extractTimeoutMs(const Track& track);
};
