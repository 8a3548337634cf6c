#pragma once
#include <functional>

// The play button's picture as the runs change it, without the runs knowing the toolbar: the toolbar connects
// its member while it exists; before it is built and after it is gone the call does nothing.
namespace ToolbarLinks {

// Segment 0 of the convert control: the stop picture while a run is active, the play picture otherwise.
void setRunActive(bool active);

// What the toolbar answers the call above with; set by the toolbar itself.
struct Members {
    std::function<void(bool)> runActive;
};
void connectMembers(Members members);
void disconnectMembers();

} // namespace ToolbarLinks
