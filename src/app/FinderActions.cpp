#include "app/FinderActions.h"

#include "platform/SystemActions.h"

namespace globalFunctions {

bool Go_To_Sleep()
{
    SystemActions::instance().sleep();
    return false;
}

bool Go_Shut_Down()
{
    SystemActions::instance().shutDown();
    return false;
}

void Reveal(const QString& path) { SystemActions::instance().reveal(path); }

} // namespace globalFunctions
