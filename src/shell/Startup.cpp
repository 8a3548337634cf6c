#include "shell/Startup.h"

#include <QApplication>
#include <QIcon>
#include <QProcessEnvironment>
#include <QTimer>
#include <QWidget>

#include "app/FileTypes1.h"
#include "app/globalFunctions.h"
#include "app/Launch.h"
#include "app/SingleInstance.h"
#include "shell/Quavero.h"
#include "mainwindow/ui/MainWindow.h"
#include "platform/Logging.h"
#include "platform/RawPaths.h"
#include "platform/ToolPaths.h"
#include "platform/ToolProcess.h"
#include "platform/ui/WidgetDialogs.h"
#include "settings/ui/Prefwindow.h"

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
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QString::fromLatin1(Launch::kApplicationName));
    QApplication::setApplicationDisplayName(QStringLiteral("Quavero"));

    // The window is known to the desktop by the installed entry, and shows the program's icon.
    QGuiApplication::setDesktopFileName(QString::fromLatin1(Launch::kDesktopEntryName));
    QApplication::setWindowIcon(QIcon(ToolPaths::resource(QStringLiteral("quavero.png"))));

    // The files named on the command line, by their bytes (Qt has taken its own options out of argv).
    QList<QByteArray> arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QByteArray(argv[i]);
    const QList<QByteArray> documents = Launch::documentsFromArguments(arguments, RawPaths::currentFolder());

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

    takeHandOvers(instance, app);
    QTimer::singleShot(0, &app, [&app, documents] {
        for (const QByteArray& f : documents)
            app.Event_OpenDocument(f);
    });

    const int code = qapp.exec();
    // No tool of ours outlives the program: a preview, a drive tool, the transcoder, the update's unzip.
    ToolProcess::endAll();
    return code;
}

} // namespace Startup
