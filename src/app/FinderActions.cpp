/*
 * Passes each request straight on to the SystemActions object given by the caller, keeping no
 * state itself.
 */
#include "app/FinderActions.h"

#include "platform/SystemActions.h"

namespace globalFunctions {

bool Go_To_Sleep(SystemActions& actions)
{
    actions.sleep();
    return false;
}

bool Go_Shut_Down(SystemActions& actions)
{
    actions.shutDown();
    return false;
}

void Reveal(SystemActions& actions, const QString& path) { actions.reveal(path); }

} // namespace globalFunctions
