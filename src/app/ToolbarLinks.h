#pragma once
#include <QString>
#include <functional>

// The main toolbar's ties to the rest of the program, in both directions, so that neither side needs the other's
// headers.
//
// Commands: what the toolbar's items hand on. The main window fills them when it builds the toolbar; a command
// that is not set does nothing.
//
// Toolbar members: code without widgets (the start and end of a run, intake, the CD import, the settings loader)
// changes the toolbar's items through the functions below. The toolbar connects them while it exists; before it
// is built and after it is gone they do nothing.
namespace ToolbarLinks {

struct Commands {
    std::function<void()> armStartConvertTimer; // MainWindow.startconvertTimer to single mode
    std::function<void()> armCDProcessTimer;    // MainWindow.startCDProcessTimer to single mode
    std::function<void()> loadMetaDataSheet;    // the metadata sheet (open or new), filled from the selection
    std::function<void()> showMetaDataSheet;    // shows that sheet, without blocking
    std::function<void(int page)> setCoverPanelPage; // MainWindow.CoverPanel: 0 drop, 1 grid, 2 list
    std::function<void()> changeViewtoDragndrop; // globalFunctions::changeViewtoDragndrop
};

// The commands in force (one set per run; tests replace them).
Commands& commands();

// Segment 0 of the convert control: the stop picture while a run is active, the play picture otherwise.
void setRunActive(bool active);
// The display switch's item: enabled while the queue has rows.
void setDisplayItemEnabled(bool enabled);
// The codec pull-down's label: "Convert To" + " " + codecName.
void setCodecLabel(const QString& codecName);

// What the toolbar answers the calls above with; set by the toolbar itself.
struct Members {
    std::function<void(bool)> runActive;
    std::function<void(bool)> displayItemEnabled;
    std::function<void(const QString&)> codecLabel;
};
void connectMembers(Members members);
void disconnectMembers();

} // namespace ToolbarLinks
