// Stand-in for the software updater until it is built: a check that does nothing yet.
#include "app/globalFunctions.h"

namespace globalFunctions {

void CheckUpdate(bool) {}

} // namespace globalFunctions
