#include "cdimport/CdImport.h"

#include "app/globalProperties.h"

namespace globalFunctions {

void Process_AudioCD()
{
    if (globalProperties::isConverting)
        return;
}

} // namespace globalFunctions
