#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "app/Launch.h"
#include "platform/SystemVersion.h"

namespace {
struct VersionOverride {
    explicit VersionOverride(int v) { SystemVersion::setOverride(v); }
    ~VersionOverride() { SystemVersion::setOverride(std::nullopt); }
};
} // namespace

TEST(Launch, SystemVersionRefusalAndLion)
{
    struct Case {
        int version;
        bool accepted, lion;
    };
    const Case cases[] = {
        {0x1058, false, false}, {0x1060, true, false}, {0x1070, true, false},
        {0x1071, true, true},   {-1, true, false},     {0x1090, true, true},
    };
    for (const Case& c : cases) {
        VersionOverride v(c.version);
        EXPECT_EQ(Launch::systemVersionAccepted(), c.accepted) << std::hex << c.version;
        EXPECT_EQ(Launch::isOSLion(), c.lion) << std::hex << c.version;
    }
    EXPECT_TRUE(Launch::systemVersionAccepted()); // this platform's own answer
}

namespace {
struct DataHome {
    QTemporaryDir data;
    QByteArray old = qgetenv("XDG_DATA_HOME");
    DataHome() { qputenv("XDG_DATA_HOME", data.filePath("fresh/share").toUtf8()); } // no applications folder yet
    ~DataHome() { qputenv("XDG_DATA_HOME", old); }
};

QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

TEST(Launch, DesktopEntryIsInstalledAndRewrittenOnlyWhenItRunsAnotherProgram)
{
    DataHome home;
    // The running program: a real file, reached once through a link, as an installed program often is.
    const QString program = home.data.filePath("opt/Quavero $1/quavero");
    QDir().mkpath(QFileInfo(program).absolutePath());
    writeAll(program, "#!/bin/sh\n");
    const QString viaLink = home.data.filePath("bin/quavero");
    QDir().mkpath(QFileInfo(viaLink).absolutePath());
    ASSERT_TRUE(QFile::link(program, viaLink));

    const QString entry = Launch::desktopEntryPath();
    EXPECT_TRUE(entry.startsWith(home.data.path()));
    EXPECT_EQ(Launch::installDesktopEntry(program), Launch::EntryResult::Installed);
    const QByteArray written = readAll(entry);
    EXPECT_TRUE(written.contains("Name=Open with Quavero\n"));
    EXPECT_TRUE(written.contains("Exec=\"" + home.data.filePath("opt/Quavero \\\\$1/quavero").toUtf8() + "\" %F\n"));
    EXPECT_EQ(Launch::desktopEntryProgram(written), program);

    struct Case {
        const char* what;
        QByteArray entry;
        Launch::EntryResult result;
    };
    const QByteArray edited =
        "[Desktop Entry]\nName=Mine\nExec=" + Launch::desktopExecQuote(program).toUtf8() + " %F\n";
    const Case cases[] = {
        {"the user's own edit of an entry that runs this program", edited, Launch::EntryResult::AlreadyInstalled},
        {"an entry that runs this program through a link", "[Desktop Entry]\nExec=" + viaLink.toUtf8() + " %F\n",
         Launch::EntryResult::AlreadyInstalled},
        {"an entry of a program that moved away", Launch::desktopEntryText("/gone/old/quavero"),
         Launch::EntryResult::Replaced},
        {"an entry without Exec", "[Desktop Entry]\nName=Mine\n", Launch::EntryResult::Replaced},
        {"an Exec of another group only", "[Other]\nExec=" + program.toUtf8() + "\n", Launch::EntryResult::Replaced},
    };
    for (const Case& c : cases) {
        writeAll(entry, c.entry);
        EXPECT_EQ(Launch::installDesktopEntry(program), c.result) << c.what;
        if (c.result == Launch::EntryResult::AlreadyInstalled)
            EXPECT_EQ(readAll(entry), c.entry) << c.what;
        else
            EXPECT_EQ(readAll(entry), Launch::desktopEntryText(program)) << c.what;
    }
}

TEST(Launch, DesktopEntryKeepsEveryProgramPathInsideItsOwnKeys)
{
    struct Case {
        QString program;
        QByteArray exec;
    };
    const Case cases[] = {
        // "%F" in a folder name is no field code: it must not become the list of files (and the program is started
        // through env, since GLib looks its path up before it turns "%%" back).
        {"/opt/100%F/quavero", "Exec=env \"/opt/100%%F/quavero\" %F"},
        // A line break in a folder name must not end the key and start another one.
        {"/opt/a\nExec=rm/quavero", "Exec=\"/opt/a\\nExec=rm/quavero\" %F"},
        {"/opt/a\tb/quavero", "Exec=\"/opt/a\\tb/quavero\" %F"},
    };
    for (const Case& c : cases) {
        const QList<QByteArray> lines = Launch::desktopEntryText(c.program).split('\n');
        QList<QByteArray> execLines, iconLines;
        for (const QByteArray& l : lines) {
            if (l.startsWith("Exec="))
                execLines << l;
            if (l.startsWith("Icon="))
                iconLines << l;
        }
        ASSERT_EQ(execLines.size(), 1) << c.program.toStdString();
        EXPECT_EQ(execLines.first(), c.exec) << c.program.toStdString();
        // Read back, the entry names the same program, so a later start does not take it for stale.
        EXPECT_EQ(Launch::desktopEntryProgram(Launch::desktopEntryText(c.program)), c.program)
            << c.program.toStdString();
        EXPECT_EQ(iconLines.size(), 1) << c.program.toStdString();
        EXPECT_EQ(lines.size(), 11) << c.program.toStdString(); // ten keys and the end of the last line
    }
}

// The entry as the desktop reads it: GLib loads it and starts the program with the files, whatever the program's
// folder is called, and the desktop's own checker finds nothing wrong with it.
TEST(Launch, DesktopEntryIsLoadedAndRunByTheDesktopWhateverTheProgramFolder)
{
    const QString gio = QStandardPaths::findExecutable("gio");
    const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
    if (gio.isEmpty() && validate.isEmpty())
        GTEST_SKIP() << "neither gio nor desktop-file-validate is installed";
    QTemporaryDir dir;
    const QString song = dir.filePath("my song's \"best\" take.flac");
    writeAll(song, "x");
    for (const QString folder : {"plain", "50% off", "100%F", "%%", "a\"quote", "back\\slash", "$HOME", "`tick`",
                                 "semi;colon & <more> | *?#~", "tab\there"}) {
        const QString programFolder = dir.filePath(folder + "/Quavero");
        ASSERT_TRUE(QDir().mkpath(programFolder)) << folder.toStdString();
        // A stand-in program that writes down what it was started with.
        const QString program = programFolder + "/quavero";
        const QString record = dir.filePath("started");
        QFile::remove(record);
        writeAll(program, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + record.toUtf8() + "'\n");
        QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner);
        const QString entry = dir.filePath("entry.desktop");
        writeAll(entry, Launch::desktopEntryText(program));

        if (!validate.isEmpty()) {
            QProcess v;
            v.setProcessChannelMode(QProcess::MergedChannels);
            v.start(validate, {entry});
            ASSERT_TRUE(v.waitForFinished(30000));
            EXPECT_EQ(v.exitCode(), 0) << folder.toStdString() << ": " << v.readAll().toStdString();
        }
        if (!gio.isEmpty()) {
            QProcess launch;
            launch.setProcessChannelMode(QProcess::MergedChannels);
            launch.start(gio, {"launch", entry, song});
            ASSERT_TRUE(launch.waitForFinished(30000));
            EXPECT_EQ(launch.exitCode(), 0) << folder.toStdString() << ": " << launch.readAll().toStdString();
            QElapsedTimer t;
            t.start();
            while (!QFileInfo::exists(record) && t.elapsed() < 10000)
                QThread::msleep(20);
            QThread::msleep(100);
            EXPECT_EQ(readAll(record), (program + "\n" + song + "\n").toUtf8()) << folder.toStdString();
        }
        EXPECT_EQ(Launch::desktopEntryProgram(Launch::desktopEntryText(program)), program) << folder.toStdString();
    }
}

TEST(Launch, DocumentsFromArgumentsAreAbsoluteOnceAndKeepTheirBytes)
{
    const QList<QByteArray> got = Launch::documentsFromArguments(
        {"a.flac", "/x/b.mp3", "a.flac", "", "../c d.wav", "./caf\xE9.wav", "/x//y/../z\xFF.ogg"}, "/home/u/music");
    EXPECT_EQ(got, (QList<QByteArray>{"/home/u/music/a.flac", "/x/b.mp3", "/home/u/c d.wav",
                                      "/home/u/music/caf\xE9.wav", "/x/z\xFF.ogg"}));
}

// Which words of a command line are names and which the toolkit's options: an existing file or folder is always a
// name, however it is spelled; "--" ends the options; an option that takes a value takes the next word unless that
// word is a file.
TEST(Launch, ReadArgumentsHandsTheToolkitOnlyWhatIsNoFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char* name : {"-style=x.mp3", "-qwindowtitle", "a.wav", "sub/-platform"}) {
        QDir().mkpath(QFileInfo(dir.filePath(name)).absolutePath());
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << name;
    }
    ASSERT_TRUE(QDir().mkpath(dir.filePath("-session")));
    // A link that points nowhere is still a name the user gave.
    ASSERT_TRUE(QFile::link(dir.filePath("gone.wav"), dir.filePath("-display")));
    const QByteArray cwd = QFile::encodeName(dir.path());

    using A = Launch::Argument;
    const A N = A::Name, T = A::ToolkitOption, E = A::EndOfOptions;
    struct Case {
        QList<QByteArray> words;
        QList<A> kinds;
    };
    const QList<Case> cases{
        {{"-style=x.mp3"}, {N}},
        {{"-qwindowtitle", "a.wav"}, {N, N}},
        {{"-session", "-display"}, {N, N}},
        {{"sub/-platform", cwd + "/-style=x.mp3"}, {N, N}},
        {{"-style", "fusion", "a.wav"}, {T, T, N}},
        {{"-style", "a.wav"}, {T, N}},
        {{"--style=fusion", "-reverse", "a.wav"}, {T, T, N}},
        {{"--qwindowtitle", "My Title", "missing.wav"}, {T, T, N}},
        {{"-platform", "--", "-style=fusion", "--"}, {T, E, N, N}},
        {{"--", "-qwindowtitle", "-x"}, {E, N, N}},
        {{"-sync", "b"}, {T, N}},
        {{"missing.wav", "", "-"}, {N, N, T}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Launch::readArguments(c.words, cwd), c.kinds) << c.words.join(' ').constData();
}
