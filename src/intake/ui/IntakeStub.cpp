#include "intake/ui/IntakeStub.h"

#include "app/FileTypes1.h"
#include "app/globalProperties.h"
#include "platform/Dialogs.h"
#include "platform/SpecialFolders.h"

namespace globalFunctions {

void AddFiles()
{
    if (globalProperties::isConverting)
        return;
    // The chosen files are taken in once the intake exists.
    Dialogs::instance().openFiles(QStringLiteral("Add"), SpecialFolders::home(), FileTypes1::dialogFilter());
}

} // namespace globalFunctions
