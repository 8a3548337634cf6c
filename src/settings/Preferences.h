#pragma once
#include <QByteArray>
#include <QObject>
#include <QString>
#include <functional>

#include "settings/SettingsFile.h"

class Dialogs;

// What Preferences_Load read, announced to the windows that show it. The application object owns the loader and
// hands it to the windows; each window connects to it when it is built (the preferences window and the filter sheet when their settings are registered, building
// themselves hidden for the values if they do not exist yet). A window sets each control named in a snapshot as
// if the user had changed it, so its change handlers run (SilenceGap sets globalProperties::Audiogap, the filter
// boxes their enabling).
class SettingsLoader : public QObject {
    Q_OBJECT
Q_SIGNALS:
    // The main window's frame.
    void frameLoaded(const WindowFrame& frame);
    // The preferences window's stored controls, by name.
    void prefLoaded(const PrefSettings& values);
    // The codec panel's stored option controls by name (radio pairs name both buttons) and its page (.page).
    void codecLoaded(const CodecSettings& values);
    // The main toolbar's codec item's new label ("Convert To" and the codec name of the loaded page); only when
    // the file names a codec page.
    void codecItemLabelLoaded(const QString& label);
    // The audio processing sheet's stored controls, by name.
    void filterLoaded(const FilterSettings& values);
};

// The settings file on disk: read once when the main window opens, written when it closes and when a new output
// folder has been chosen. Both always return true. Only a regular file is read or replaced (a pipe or a device at
// the settings path could hold start-up for ever); a save that fails tells the user which file and why, and the
// earlier file stays as it was.
namespace globalFunctions {

// Writes the settings file from the live windows (LiveSettings snapshots, the main window's frame through
// Preferences::setFrameProvider, globalProperties::activeView / showCodecPanel). Settings that no window provides keep the value
// last read or written, so a window that is not built yet loses nothing. A failed write is told through dialogs.
bool Preferences_Save(Dialogs& dialogs);

// Reads the settings file, if there is one, announces its values through loader's signals and sets
// globalProperties (activeView, showCodecPanel). The caller sets activeView 2, showCodecPanel true and the
// codec page 0 before, as the main window's Open event does.
bool Preferences_Load(SettingsLoader& loader);

} // namespace globalFunctions

namespace Preferences {

// Full path of the settings file in SpecialFolders::preferences().
QString settingsFilePath();

// The main window's frame as it is now, read each time the file is written (a window registers it when it is
// built; tests register their own). Without one, the frame last read or written is kept.
void setFrameProvider(std::function<WindowFrame()> provider);

// The state the next save would write.
SettingsState currentState();

// Writes bytes to path atomically (QSaveFile): on any failure the previous file stays as it was. Creates the
// folder when missing. Refuses a path that holds anything but a regular file. Returns whether the file was
// replaced; when it was not, *error says why.
bool writeFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

// The message of a settings file that could not be written: the text, and the second line naming the file and
// the reason.
QString saveFailedText();
QString saveFailedDetail(const QString& path, const QString& reason);

// The label of the main toolbar's codec item for a codec page ("Convert To OGG"), as the codec pull-down gives it.
QString codecItemLabel(int page);

// Forgets what was last read or written (tests).
void resetRemembered();

} // namespace Preferences
