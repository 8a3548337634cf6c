/*
 * Returns fixed English captions and messages, one function per text, each built straight from a
 * literal. The functions take no arguments and keep no state, so the order in which they are
 * called does not matter.
 */
#pragma once
#include <QString>

// The localised texts of the settings windows, by the names of their Translations accessors, with their English
// texts. Once the program's Translations module is in place these forward to it.
namespace SettingsTexts {

// QStringLiteral lays out the string data at compile time, so a call converts nothing at run time;
// inline lets several source files include these definitions without clashing at link time.
inline QString _Preferences() { return QStringLiteral("Preferences"); }
inline QString _menuDonothing() { return QStringLiteral("Do nothing"); }
inline QString _menuSleep() { return QStringLiteral("Sleep"); }
inline QString _menuShutdown() { return QStringLiteral("Shutdown"); }
// The colon and the space before it belong to the text, here and in the next one, so a label needs
// no punctuation added.
inline QString _FinishedLabel() { return QStringLiteral("When finished :"); }
inline QString _MiscLabel() { return QStringLiteral("Misc. :"); }
inline QString _PrefSameFolder() { return QStringLiteral("Convert to same folder as source."); }
inline QString _PrefaddiTunes() { return QStringLiteral("Add to iTunes playlist."); }
inline QString _PrefIgnoreMetadata() { return QStringLiteral("Do not copy Metadata."); }
inline QString _Prefoverwritefiles() { return QStringLiteral("Always overwrite existing files."); }
// This name has no leading underscore, unlike the others here, and callers must spell it that way.
inline QString MoveSourceFileTrash() { return QStringLiteral("Move Source File to Trash."); }
inline QString _OutputFolder() { return QStringLiteral("Output Folder"); }
inline QString _auto() { return QStringLiteral("Auto"); }
inline QString _PrefsSparkle() { return QStringLiteral("Check Now"); }
inline QString _ToolbarGeneral() { return QStringLiteral("General"); }
inline QString _warningselect() { return QStringLiteral("Select"); }
inline QString _warningselectFolder() { return QStringLiteral("Choose destination folder"); }
inline QString _warningpermission() { return QStringLiteral("No permission to write in this Folder!"); }
inline QString _AudioProcessing() { return QStringLiteral("Audio Processing"); }
inline QString _PerformPeakNormalisation() { return QStringLiteral("Perform Peak Normalisation"); }
inline QString _PerformLoudnessNormalisation() { return QStringLiteral("Perform Loudness Normalisation"); }
inline QString _LoudnessTarget() { return QStringLiteral("Loudness Target:"); }
inline QString _FilterEARWax() { return QStringLiteral("Apply Earwax (only for 44.1kHz stereo)"); }
inline QString _Makeaudioeasier() { return QStringLiteral("Make audio easier to listen to on headphones."); }

} // namespace SettingsTexts
