// Copies of every file of a folder through the real intake and a real conversion to WAV with "remove source" on,
// as a user would add and convert them; prints one line per file: whether it was added, converted, moved to the
// Trash, the length its row expects, the length of its output and the failure it was reported with. fuzz.py
// (beside this file) makes whole and cut copies of every kind and compares two builds' lines.
//
//   bench_lengthcheck <folder> [<Resources folder>]
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

#include "../BatchBench.h"
#include "TestServices.h"
#include "app/LiveSettings.h"
#include "convert/ConversionRun.h"
#include "convert/JobScheduler.h"
#include "convert/OutputCheck.h"
#include "intake/Intake.h"
#include "intake/MediaProbe.h"
#include "platform/ToolPaths.h"
#include "queue/QueueModel.h"

namespace {

// Runs the event loop until signal comes from sender, or until timeoutMs.
template <typename Signal>
bool waitFor(const typename QtPrivate::FunctionPointer<Signal>::Object* sender, Signal signal, int timeoutMs)
{
    QEventLoop loop;
    bool came = false;
    QObject::connect(sender, signal, &loop, [&] {
        came = true;
        loop.quit();
    });
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    return came;
}

QString oneLine(QString text) { return text.replace(QLatin1Char('\n'), QLatin1Char(' ')); }

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: bench_lengthcheck <folder> [<Resources folder>]\n");
        return 2;
    }
    const QString resources = BatchBench::resourcesFolder(args.value(2));
    if (resources.isEmpty()) {
        std::fprintf(stderr, "no Resources folder with the transcoder\n");
        return 2;
    }
    ToolPaths::setResourcesFolder(resources);
    QTemporaryDir work;
    const QString output = work.filePath(QStringLiteral("out"));
    QDir().mkpath(output);

    PrefSettings pref;
    pref.setIndex(QStringLiteral("PrefAllowedThreads"), 4, QStringLiteral("4"));
    pref.setChecked(QStringLiteral("PrefChangeFIleName"), false);
    pref.setChecked(QStringLiteral("PrefRemoveSourceFile"), true);
    pref.setText(QStringLiteral("OutputPath"), output);
    pref.setIndex(QStringLiteral("WhenFinished"), 0, QStringLiteral("Do nothing"));
    BatchBench::useSettings(pref);

    TestServices services;
    services.scheduler.setTargetFolder(output);
    MediaProbe::setTimeoutMs(25000);
    services.intake.setMaxParallel(4);

    // The sources whose outputs pass go to the stand-in Trash, which removes them: the run takes copies.
    const QDir folder(args.at(1));
    const QString copies = work.filePath(QStringLiteral("sources"));
    QDir().mkpath(copies);
    QStringList paths;
    for (const QString& name : folder.entryList(QDir::Files, QDir::Name)) {
        const QString copy = copies + QLatin1Char('/') + name;
        if (!QFile::copy(folder.absoluteFilePath(name), copy)) {
            std::fprintf(stderr, "%s could not be copied\n", qPrintable(name));
            return 1;
        }
        paths << copy;
    }
    services.intake.take(paths);
    if (!waitFor(&services.intake, &Intake::finished, 600000)) {
        std::fprintf(stderr, "the intake did not finish\n");
        return 1;
    }
    QueueModel& model = services.queue;
    QHash<QString, int> rowOf;
    for (int i = 0; i < model.count(); ++i) {
        rowOf.insert(model.row(i).sourcePath, i);
        model.setCell(i, colCodecOverride, QStringLiteral("WAV"));
    }
    services.conversion.startConverting();
    if (services.conversion.isActive() && !waitFor(&services.conversion, &ConversionRun::batchFinished, 3600000)) {
        std::fprintf(stderr, "the conversion did not finish\n");
        return 1;
    }
    QString said;
    for (const Dialogs::Request& r : services.dialogs.log)
        said += r.text + QLatin1Char('\n') + r.informative + QLatin1Char('\n') + r.details + QLatin1Char('\n');
    const QStringList lines = said.split(QLatin1Char('\n'));
    for (const QString& path : paths) {
        const QString name = QFileInfo(path).fileName();
        const QString message = oneLine(lines.filter(name + QStringLiteral(": ")).value(0));
        if (!rowOf.contains(path)) {
            std::printf("%s\tadded=0\tconverted=0\ttrashed=0\texpected=-\toutput=-\t%s\n", qPrintable(name),
                        qPrintable(message));
            continue;
        }
        const QueueRow& r = model.row(rowOf.value(path));
        const QString out = r[colOutputPath];
        std::printf("%s\tadded=1\tconverted=%d\ttrashed=%d\texpected=%.3f\toutput=%.3f\t%s\n", qPrintable(name),
                    r.isConverted() ? 1 : 0, services.systemActions.trashed.contains(path) ? 1 : 0,
                    OutputCheck::expectedSeconds(r), out.isEmpty() ? -1.0 : OutputCheck::read(out).seconds,
                    qPrintable(message));
    }
    services.intake.cancelAll();
    return 0;
}
