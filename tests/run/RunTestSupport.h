#pragma once
// A conversion run without a main window: settings snapshots the test controls, recorded dialogs, desktop
// actions and notifications, and queue rows built the way intake builds them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <ostream>
#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QSignalSpy>
#include <QStringList>
#include <QTemporaryDir>
#include <QTest>

#include "TestSupport.h"
#include "app/globalProperties.h"
#include "app/LiveSettings.h"
#include "convert/ConversionRun.h"
#include "convert/JobScheduler.h"
#include "convert/MainEngine.h"
#include "queue/QueueModel.h"
#include "platform/Dialogs.h"
#include "platform/SystemActions.h"
#include "platform/ToolPaths.h"
#include "TestServices.h"

// Readable failure output for Qt texts.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

class RunFixture : public ::testing::Test {
protected:
    struct Notice {
        QString title, subtitle, text;
    };

    QTemporaryDir dir;
    QString sources; // folder of the sources
    QString output;  // the output folder
    PrefSettings pref;
    CodecSettings codec;
    FilterSettings filter;
    QList<Notice> notices;
    QStringList statusLines;   // what the count label was asked to show, in order
    QList<bool> runningStates; // the play button's states, in order
    int attentionRequests = 0;
    // The services the test's runs work with, and their scripted dialogs and recorded desktop actions.
    TestServices services;
    ScriptedDialogs& dialogs = services.dialogs;
    RecordingSystemActions& actions = services.systemActions;
    // Receiver of the test's own connections to the run: they end with the test.
    QObject scope;

    ConversionRun& run() { return services.conversion; }
    JobScheduler& scheduler() { return services.scheduler; }
    QueueModel& model() { return services.queue; }

    RunFixture() = default;
    // Over the test's own drive (which may be built after the fixture, but outlives it).
    explicit RunFixture(CdDrive& drive) : services(drive) {}

    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        sources = dir.path() + QStringLiteral("/sources");
        output = dir.path() + QStringLiteral("/out");
        QDir().mkpath(sources);
        model().clear();
        scheduler().setTargetFolder(output);

        pref.setIndex(QStringLiteral("PrefAllowedThreads"), 2, QStringLiteral("2"));
        pref.setChecked(QStringLiteral("PrefChangeFIleName"), false);
        pref.setText(QStringLiteral("OutputPath"), output);
        pref.setIndex(QStringLiteral("WhenFinished"), 0, QStringLiteral("Do nothing"));
        LiveSettings::setPrefProvider([this] { return pref; });
        LiveSettings::setCodecProvider([this] { return codec; });
        LiveSettings::setFilterProvider([this] { return filter; });
        // What the window shows of a batch, through the scheduler's signals.
        QObject::connect(&scheduler(), &JobScheduler::notified, &scope,
                         [this](const QString& t, const QString& s, const QString& x) {
                             notices << Notice{t, s, x};
                         });
        QObject::connect(&scheduler(), &JobScheduler::statusChanged, &scope, [this](const QString& text) {
            if (!text.isEmpty())
                statusLines << text;
        });
        QObject::connect(&scheduler(), &JobScheduler::attentionRequested, &scope, [this] { ++attentionRequests; });
        QObject::connect(&scheduler(), &JobScheduler::runActiveChanged, &scope,
                         [this](bool running) { runningStates << running; });
    }

    void TearDown() override
    {
        stopAndWait();
        model().clear();
        ToolPaths::clearToolOverrides();
        LiveSettings::setPrefProvider({});
        LiveSettings::setCodecProvider({});
        LiveSettings::setFilterProvider({});
        scheduler().setTargetFolder({});
    }

    // Stops whatever batch is active and waits until it has ended: its jobs' processes have gone.
    void stopAndWait()
    {
        if (!scheduler().isActive())
            return;
        QSignalSpy ended(&scheduler(), &JobScheduler::batchFinished);
        run().stop();
        scheduler().stop();
        if (scheduler().isActive()) {
            EXPECT_TRUE(ended.wait(30000));
        }
    }

    // A generated tone in the sources folder (or in folder).
    QString tone(const QString& name, double seconds = 1.0, const QString& folder = {})
    {
        const QString path = (folder.isEmpty() ? sources : folder) + QLatin1Char('/') + name;
        EXPECT_FALSE(m_fake) << "tones are made with the real transcoder: make them before faking it";
        EXPECT_TRUE(TestSupport::makeTone(path, seconds)) << path.toStdString();
        return path;
    }

    // A real MP3 tone of this length, made with the real transcoder (so before any fake): a fake transcoder that
    // copies it to its output leaves an output that passes the check of a finished job.
    QString madeMp3(double seconds = 1.0)
    {
        const QString path = dir.path() + QStringLiteral("/made-%1.mp3").arg(seconds);
        if (!QFile::exists(path))
            tone(QStringLiteral("made-%1.mp3").arg(seconds), seconds, dir.path());
        return path;
    }

    // A source for a fake transcoder, which never reads it.
    QString placeholder(const QString& name, double = 0)
    {
        const QString path = sources + QLatin1Char('/') + name;
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not read by the fake transcoder");
        return path;
    }

    // A cover picture file, as intake keeps the full-size cover of a source.
    QString coverPicture(const QString& name = QStringLiteral("cover.png"))
    {
        QImage image(64, 64, QImage::Format_RGB32);
        image.fill(QColor(200, 40, 40));
        const QString path = dir.path() + QLatin1Char('/') + name;
        EXPECT_TRUE(image.save(path));
        return path;
    }

    // Queues a source as intake would, with its probe values; returns the row index.
    int addRow(const QString& path, const QString& codecName, double seconds,
               const QList<QPair<int, QString>>& cells = {})
    {
        QueueRow r = TestSupport::probedRow(path, codecName, seconds);
        for (const auto& [col, value] : cells)
            r[col] = value;
        model().appendRow(r);
        return model().count() - 1;
    }

    // Presses Convert and waits for the batch to end.
    bool convert(int timeoutMs = 120000)
    {
        QSignalSpy ended(&run(), &ConversionRun::batchFinished);
        run().startConverting();
        if (!ended.isEmpty())
            return true;
        return ended.wait(timeoutMs);
    }

    // A fake transcoder (a script named like the real one). It sees the arguments the run gives the tool;
    // $src is the source (the argument after the first -i), $out the output (the last argument).
    QString fakeTranscoder(const QString& body, const QString& folder = QStringLiteral("fake"))
    {
        QDir().mkpath(dir.path() + QLatin1Char('/') + folder);
        const QString path = dir.path() + QLatin1Char('/') + folder + QStringLiteral("/coreaudiohelper");
        TestSupport::writeScript(path,
                                 QStringLiteral("src=''; prev=''; out=''\n"
                                                "for a; do\n"
                                                "  if [ \"$prev\" = -i ] && [ -z \"$src\" ]; then src=\"$a\"; fi\n"
                                                "  prev=\"$a\"; out=\"$a\"\n"
                                                "done\n")
                                     + body);
        return path;
    }

    void useFakeTranscoder(const QString& body)
    {
        ToolPaths::setToolOverride(QStringLiteral("coreaudiohelper"), fakeTranscoder(body));
        m_fake = true;
    }

    QString probeReport(const QString& path) { return TestSupport::probe(path); }

private:
    bool m_fake = false;
};
