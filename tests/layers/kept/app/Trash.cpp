#include "app/Trash.h"

#include <functional>

// Handed a seam, never keeping one: static and free functions given it (their parameters on one line or on
// several), one handing on a reference it was given, a static callback that is handed it, and a member of the
// seam's class named through the class.
static bool tryTrash(SystemActions& actions, const char* path) { return actions.moveToTrash(path); }

static bool trashBothOfThem(SystemActions& actionsOfTheDesktopSession, const char* firstPathToMoveToTheTrash,
                            const char* secondPathToMoveToTheTrash);

bool Trash::usable(const SystemActions& actions) { return actions.kind() != SystemActions::None; }

SystemActions& Trash::actions() { return m_actions; }

void trashAll(SystemActions& actions, const char* path);

static std::function<void(SystemActions&)> s_beforeTrash;

static const int s_none = SystemActions::None;
