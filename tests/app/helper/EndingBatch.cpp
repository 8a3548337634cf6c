// A second program for the tests of how the program ends during a batch: the application object and its window as
// the program builds them (over stand-in dialogs and desktop actions), the sources named by its arguments queued
// for MP3 with "remove the source" on, the batch started, and the program's own event loop run. Once every job
// is under way it writes "running" and the transcoders' process ids on a line of its own; the test then ends it as
// the system would (a signal, the display going away).
//
//   ending_batch <output folder> <seconds of each source> <source> ...
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QDir>
#include <QTimer>
#include <cstdio>

#include "TestSupport.h"
#include "app/FileTypes1.h"
#include "convert/ConversionRun.h"
#include "convert/MainEngine.h"
#include "mainwindow/ui/MainWindow.h"
#include "platform/ToolPaths.h"
#include "settings/ui/Prefwindow.h"
#include "shell/Startup.h"
#include "ui/TestQuavero.h"

int main(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    const QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: ending_batch <output folder> <seconds> <source> ...\n");
        return 2;
    }
    ToolPaths::setResourcesFolder(QStringLiteral(QUAVERO_RESOURCES_DIR));
    const QString output = arguments.at(0);
    const double seconds = arguments.at(1).toDouble();
    const QStringList sources = arguments.mid(2);

    FileTypes1::_Initialize();
    TestQuavero app;
    MainWindow& window = app.window();
    window.show();
    QApplication::processEvents();
    Prefwindow::instance()->PrefRemoveSourceFile()->setChecked(true);
    Prefwindow::instance()->OutputPath()->setText(output);
    QDir().mkpath(output);
    app.services().scheduler.setTargetFolder(output);
    for (const QString& source : sources)
        app.services().queue.appendRow(TestSupport::probedRow(source, QStringLiteral("MP3"), seconds));
    globalFunctions::startConverting(app.services().conversion);

    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &qapp, [&] {
        const QList<MainEngine*> jobs = app.services().conversion.runningJobs();
        if (jobs.size() < sources.size())
            return;
        QByteArray line = "running";
        for (const MainEngine* job : jobs) {
            if (job->progressSeconds() <= 0)
                return;
            line += ' ' + QByteArray::number(job->processId());
        }
        watch.stop();
        std::printf("%s\n", line.constData());
        std::fflush(stdout);
    });
    watch.start(50);
    return Startup::exec();
}
