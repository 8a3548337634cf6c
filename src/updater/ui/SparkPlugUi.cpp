#include "updater/ui/SparkPlugUi.h"

#include "app/globalFunctions.h"
#include "updater/SparkPlug.h"
#include "updater/ui/SparkPlugDialog.h"
#include "updater/ui/SparkPlugProgress.h"

void WidgetSparkPlugWindows::showProgress(int mode, const QSharedPointer<SparkPlug>& checker)
{
    SparkPlugProgress::instance()->ShowWithMode(mode, checker);
}

void WidgetSparkPlugWindows::closeProgress() { SparkPlugProgress::closeIfOpen(); }

void WidgetSparkPlugWindows::showUpdateAvailable(const QSharedPointer<SparkPlug>& checker)
{
    SparkPlugDialog::instance()->ShowFromObject(checker);
}

namespace SparkPlugUi {

void installWindows()
{
    static WidgetSparkPlugWindows windows;
    if (!SparkPlugWindows::instance())
        SparkPlugWindows::install(&windows);
}

} // namespace SparkPlugUi

namespace globalFunctions {

void CheckUpdate(bool userAsked)
{
    SparkPlugUi::installWindows();
    SparkPlug::checkUpdate(userAsked);
}

} // namespace globalFunctions
