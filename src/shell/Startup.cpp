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
#include "platform/ui/WidgetDialogs.h"
#include "settings/ui/Prefwindow.h"

namespace Startup {

int run(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quavero"));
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
        qCWarning(lcApp, "No private runtime folder: this copy runs on its own, and later starts do not hand over to it.");
        break;
    case SingleInstance::Role::Running:
        break;
    }

    // The accepted input types exist before any window.
    FileTypes1::_Initialize();

    // The application object, with the desktop's dialogs, system actions and drive tools from here on.
    Quavero app(Quavero::Services::Desktop);
    MainWindow* window = &app.window();
    // Closing the window ends the program.
    QObject::connect(window, &MainWindow::windowClosed, &qapp, &QCoreApplication::quit);
    // The preferences' "Check Now" starts a check the user asked for.
    QObject::connect(Prefwindow::instance(), &Prefwindow::updateCheckRequested, &app,
                     [] { globalFunctions::CheckUpdate(true); });
    window->show();
    if (!app.Event_Open())
        return 0;

    QObject::connect(&instance, &SingleInstance::filesReceived, &app, [&app](const QList<QByteArray>& files) {
        // An open question stays in front: the window comes forward only when none is waiting.
        QWidget* w = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                       : static_cast<QWidget*>(&app.window());
        w->raise();
        w->activateWindow();
        for (const QByteArray& f : files)
            app.Event_OpenDocument(f);
    });
    QTimer::singleShot(0, &app, [&app, documents] {
        for (const QByteArray& f : documents)
            app.Event_OpenDocument(f);
    });

    return qapp.exec();
}

} // namespace Startup
