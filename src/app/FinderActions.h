#pragma once
#include <QString>

class SystemActions;

// What the program does outside its own windows: sleep, shut down, show a file.
namespace globalFunctions {

// Sleep and shut down go through the SystemActions seam. Both return false, as callers ignore the result.
bool Go_To_Sleep(SystemActions& actions);
bool Go_Shut_Down(SystemActions& actions);
// Shows the file in the file manager; nothing for an empty path or a file that no longer exists.
void Reveal(SystemActions& actions, const QString& path);

} // namespace globalFunctions
