#include "merge/MergeRun.h"

namespace globalFunctions {

void startMerging() {}

} // namespace globalFunctions
