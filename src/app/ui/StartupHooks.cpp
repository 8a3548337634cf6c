#include "app/ui/StartupHooks.h"

#include <QMainWindow>

#include "intake/Intake.h"

namespace StartupHooks {

QWidget* mainWindow()
{
    static QMainWindow* w = [] {
        auto* m = new QMainWindow;
        m->setWindowTitle(QStringLiteral("Quavero"));
        m->resize(898, 445);
        m->setMinimumSize(650, 350);
        return m;
    }();
    return w;
}

void useStandardListScrollBar() {}

void checkUpdateSilently() {}

void takeInWaitingFiles() { globalFunctions::parseDroppedFiles(); }

} // namespace StartupHooks
