/*
 * Gives the update check an empty body, so calls return at once.
 */
#include "updater/UpdaterStub.h"

namespace globalFunctions {

void CheckUpdate(bool) {}

} // namespace globalFunctions
