#include "app/ui/Startup.h"

#include <QApplication>
#include <QDir>
#include <QTimer>
#include <QWidget>

#include "app/FileTypes1.h"
#include "app/globalFunctions.h"
#include "app/Launch.h"
#include "app/SingleInstance.h"
#include "app/ui/Quavero.h"
#include "mainwindow/ui/MainWindow.h"
#include "settings/ui/Prefwindow.h"

namespace Startup {

int run(int argc, char** argv)
{
    QApplication qapp(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quavero"));
    QApplication::setApplicationDisplayName(QStringLiteral("Quavero"));

    const QStringList documents = Launch::documentsFromArguments(QApplication::arguments().mid(1), QDir::currentPath());

    // A second start hands its files to the running copy and ends.
    SingleInstance instance(SingleInstance::defaultName());
    if (instance.handOver(documents, 1500))
        return 0;
    instance.listen();

    // The accepted input types exist before any window.
    FileTypes1::_Initialize();

    // The application object, with the desktop's dialogs, system actions and drive tools from here on.
    Quavero app(Quavero::Services::Desktop);
    MainWindow* window = MainWindow::instance();
    // Closing the window ends the program.
    QObject::connect(window, &MainWindow::windowClosed, &qapp, &QCoreApplication::quit);
    // The preferences' "Check Now" starts a check the user asked for.
    QObject::connect(Prefwindow::instance(), &Prefwindow::updateCheckRequested, &app,
                     [] { globalFunctions::CheckUpdate(true); });
    window->show();
    if (!app.Event_Open())
        return 0;

    QObject::connect(&instance, &SingleInstance::filesReceived, &app, [&app](const QStringList& files) {
        // An open question stays in front: the window comes forward only when none is waiting.
        QWidget* w = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                                                       : static_cast<QWidget*>(MainWindow::instance());
        w->raise();
        w->activateWindow();
        for (const QString& f : files)
            app.Event_OpenDocument(f);
    });
    QTimer::singleShot(0, &app, [&app, documents] {
        for (const QString& f : documents)
            app.Event_OpenDocument(f);
    });

    return qapp.exec();
}

} // namespace Startup
