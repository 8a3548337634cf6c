#include "shell/Startup.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QProcessEnvironment>
#include <QDir>
#include <QSet>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "app/FileTypes1.h"
#include "app/globalFunctions.h"
#include "app/Launch.h"
#include "app/SingleInstance.h"
#include "convert/PartialOutput.h"
#include "shell/Quavero.h"
#include "mainwindow/ui/MainWindow.h"
#include "platform/AvLibraries.h"
#include "platform/EndRequests.h"
#include "platform/Logging.h"
#include "platform/RawPaths.h"
#include "platform/SpecialFolders.h"
#include "platform/ToolPaths.h"
#include "platform/ToolProcess.h"
#include "platform/ui/WidgetDialogs.h"
#include "settings/ui/Prefwindow.h"

namespace {

// True while the program's event loop runs.
std::atomic<bool> loopRunning{false};

// The program ends while its event loop runs: the display went away and the window system's plugin called exit().
// Our tools end (ours only, by their ids), and the outputs they had begun and not finished go; the sources stay.
void endWithoutTheLoop()
{
    if (!loopRunning.exchange(false))
        return;
    qCWarning(lcApp, "The program ends from inside its event loop (its display went away?): our tools end, and the "
                     "outputs they had begun are removed.");
    const QCoreApplication* app = QCoreApplication::instance();
    if (app && app->thread() == QThread::currentThread())
        ToolProcess::endAll();
    PartialOutput::removeUnsettled();
}

// Runs a task once, after the window system first shows the window (it is mapped then) and it has been drawn.
class AfterExposed : public QObject {
public:
    AfterExposed(QWindow* window, std::function<void()> task) : QObject(window), m_task(std::move(task))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = static_cast<QWindow*>(watched);
        if (event->type() == QEvent::Expose && window->isExposed() && m_task) {
            window->removeEventFilter(this);
            // After the window has handled the exposure (drawn itself), from the event loop.
            QTimer::singleShot(0, window, std::exchange(m_task, {}));
            deleteLater();
        }
        return false;
    }

private:
    std::function<void()> m_task;
};

} // namespace

namespace Startup {

void takeHandOvers(SingleInstance& instance, Quavero& app)
{
    // The files come from the event loop, after the later start's socket has had its say: the folder question
    // may wait for the user while that start hangs up.
    QObject::connect(&instance, &SingleInstance::filesReceived, &app, [&app](const QList<QByteArray>& files) {
        // An open question stays in front: the window comes forward only when none is waiting.
        QWidget* w = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                       : static_cast<QWidget*>(&app.window());
        w->raise();
        w->activateWindow();
        for (const QByteArray& f : files)
            app.Event_OpenDocument(f);
    });
}

int run(int argc, char** argv)
{
    // The command line is read before the toolkit sees it: the toolkit gets only its own options, so that no file
    // whose name looks like one of them is taken from the user.
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    const QByteArray workingFolder = RawPaths::currentFolder();
    const QList<Launch::Argument> kinds = Launch::readArguments(arguments, workingFolder);
    std::vector<char*> toolkitArgv{argv[0]};
    for (qsizetype i = 0; i < kinds.size(); ++i)
        if (kinds.at(i) == Launch::Argument::ToolkitOption)
            toolkitArgv.push_back(argv[i + 1]);
    int toolkitArgc = int(toolkitArgv.size());
    toolkitArgv.push_back(nullptr);
    QApplication qapp(toolkitArgc, toolkitArgv.data());
    QApplication::setApplicationName(QString::fromLatin1(Launch::kApplicationName));
    QApplication::setApplicationDisplayName(QStringLiteral("Quavero"));

    // The window is known to the desktop by the installed entry, and shows the program's icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(Launch::kDesktopEntryName));
    QApplication::setWindowIcon(QIcon(ToolPaths::resource(QStringLiteral("quavero.png"))));

    // The files named on the command line, by their bytes, in their order. A word the toolkit left in its argv
    // was no option of its own: it is a name after all (one that is not there is reported when it is opened).
    const QSet<const char*> leftByToolkit(toolkitArgv.begin() + 1, toolkitArgv.begin() + toolkitArgc);
    QList<QByteArray> named;
    for (qsizetype i = 0; i < kinds.size(); ++i)
        if (kinds.at(i) == Launch::Argument::Name
            || (kinds.at(i) == Launch::Argument::ToolkitOption && leftByToolkit.contains(argv[i + 1])))
            named << arguments.at(i);
    const QList<QByteArray> documents = Launch::documentsFromArguments(named, workingFolder);

    // A later start in the same desktop session hands its files to the running copy and ends.
    SingleInstance instance(SingleInstance::endpoint(QProcessEnvironment::systemEnvironment()));
    switch (instance.start(documents)) {
    case SingleInstance::Role::HandedOver:
        return 0;
    case SingleInstance::Role::NoAnswer: {
        // This start makes no window: its one message stands alone.
        QStringList names;
        for (const QByteArray& d : documents)
            names << RawPaths::readableName(d);
        WidgetDialogs().message(QStringLiteral("Quavero is already running, but it does not answer."),
                                names.isEmpty() ? QString()
                                                : QStringLiteral("These files were not handed to it:\n")
                                                      + names.join(QLatin1Char('\n')));
        return 1;
    }
    case SingleInstance::Role::Alone:
        qCWarning(lcApp,
                  "No private runtime folder: this copy runs on its own, and later starts do not hand over to it.");
        break;
    case SingleInstance::Role::Running:
        break;
    }

    // The accepted input types exist before any window.
    FileTypes1::_Initialize();

    // The application object, with the desktop's dialogs, system actions and drive tools from here on.
    Quavero app;
    MainWindow* window = &app.window();
    // Closing the window ends the program.
    QObject::connect(window, &MainWindow::windowClosed, &qapp, &QCoreApplication::quit);
    // The preferences' "Check Now" starts a check the user asked for.
    QObject::connect(Prefwindow::instance(), &Prefwindow::updateCheckRequested, &app,
                     [&app] { app._CheckUpdate_Action(); });
    window->show();
    if (!app.Event_Open())
        return 0;
    // What the window need not wait for starts once it is on the screen: the update check, the file-manager
    // entry, and in the background this run's private temporary folder (made with the note that marks it as this
    // run's, which waits for the disk; whatever needs the folder sooner makes it then), the sweep of the temporary
    // folders of runs that are gone (ended by kill -9, say) and the loading of the media libraries (some 100 shared
    // libraries with what they load), so that the first files taken in need not wait for them either.
    new AfterExposed(window->windowHandle(), [&app] {
        app.Event_Shown();
        QThreadPool::globalInstance()->start([] {
            SpecialFolders::temporary();
            SpecialFolders::sweepGoneRuns(QDir::tempPath());
            AvLibraries::load();
        });
    });

    takeHandOvers(instance, app);
    QTimer::singleShot(0, &app, [&app, documents] {
        for (const QByteArray& f : documents)
            app.Event_OpenDocument(f);
    });

    return exec();
}

int exec()
{
    // A logout, a service manager, Ctrl+C in a terminal or a closed terminal ends the program as its own end does:
    // the event loop ends, and a batch still running is stopped as Stop stops it (Quavero::Event_Quitting) before
    // the program goes.
    EndRequests endRequests;
    // A second request while the batch stops changes nothing: the stop has a time limit of its own.
    QObject::connect(&endRequests, &EndRequests::endRequested, qApp, [ending = false](int signalNumber) mutable {
        if (std::exchange(ending, true))
            return;
        qCInfo(lcApp, "Ending on signal %d.", signalNumber);
        QCoreApplication::exit(0);
    });
    // The display going away ends the program from inside the event loop (the window system's plugin calls exit()),
    // so neither the loop nor aboutToQuit comes back. A batch then ends as Stop would end it, without the loop.
    static bool registered = false;
    if (!std::exchange(registered, true))
        std::atexit(endWithoutTheLoop);
    loopRunning = true;
    const int code = QCoreApplication::exec();
    loopRunning = false;
    // No tool of ours outlives the program: a preview, a drive tool, the transcoder, the update's unzip. An output
    // whose job had not ended when the stop ran out of time is partial: it goes.
    ToolProcess::endAll();
    PartialOutput::removeUnsettled();
    return code;
}

} // namespace Startup
