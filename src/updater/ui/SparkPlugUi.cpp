#include "updater/ui/SparkPlugUi.h"

#include "app/globalFunctions.h"
#include "updater/SparkPlug.h"
#include "updater/ui/SparkPlugDialog.h"
#include "updater/ui/SparkPlugProgress.h"

namespace SparkPlugUi {

void showWindowsOf(const QSharedPointer<SparkPlug>& checker)
{
    SparkPlug* c = checker.data();
    if (!c)
        return;
    QObject::connect(c, &SparkPlug::progressWindowWanted, c,
                     [c](int mode) { SparkPlugProgress::instance()->ShowWithMode(mode, c->sharedFromThis()); });
    QObject::connect(c, &SparkPlug::progressWindowDone, c, [] { SparkPlugProgress::closeIfOpen(); });
    QObject::connect(c, &SparkPlug::updateWindowWanted, c,
                     [c] { SparkPlugDialog::instance()->ShowFromObject(c->sharedFromThis()); });
}

} // namespace SparkPlugUi

namespace globalFunctions {

void CheckUpdate(const UpdaterSeams& seams, bool userAsked)
{
    // An update being downloaded, unpacked or waiting to be installed stays: its window comes forward instead
    // of a new check, which would take the window over and drop that update.
    if (SparkPlugProgress::showUpdateUnderWay())
        return;
    // The caller need not keep the checker: it holds itself while its request is under way, and the windows
    // hold it after that.
    const QSharedPointer<SparkPlug> checker = SparkPlug::forCheck(seams, userAsked);
    SparkPlugUi::showWindowsOf(checker);
    checker->CheckForUpdates();
}

} // namespace globalFunctions
