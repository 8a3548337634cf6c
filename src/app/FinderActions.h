#pragma once
#include <QString>

// What the program does outside its own windows: sleep, shut down, show a file.
namespace globalFunctions {

// Sleep and shut down go through the SystemActions seam. Both return false, as callers ignore the result.
bool Go_To_Sleep();
bool Go_Shut_Down();
// Shows the file in the file manager; nothing for an empty path or a file that no longer exists.
void Reveal(const QString& path);

} // namespace globalFunctions
