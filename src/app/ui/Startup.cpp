#include "app/ui/Startup.h"

#include <QApplication>
#include <QMainWindow>

#include "platform/Dialogs.h"
#include "platform/ui/WidgetDialogs.h"

namespace Startup {

int run(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quavero"));
    WidgetDialogs dialogs;
    Dialogs::install(&dialogs);
    QMainWindow w;
    w.setWindowTitle(QStringLiteral("Quavero"));
    w.resize(898, 445);
    w.show();
    return app.exec();
}

} // namespace Startup
