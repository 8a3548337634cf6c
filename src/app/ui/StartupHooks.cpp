#include "app/ui/StartupHooks.h"

#include <QMainWindow>

#include "app/globalFunctions.h"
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

void checkUpdateSilently() { globalFunctions::CheckUpdate(false); }

void takeInWaitingFiles() { globalFunctions::parseDroppedFiles(); }

} // namespace StartupHooks
