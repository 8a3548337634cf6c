#pragma once
#include <QString>

#include "app/ControlValues.h"
#include "queue/QueueRow.h"

class ConvertBatch;

// What the output naming reads besides the row: the preferences (PrefChangeFIleName, PrefSameFolder,
// Prefoverwritefiles, TracknumberFormat), the row's target folder, and the run, whose claimed outputs count
// as existing files.
struct NamingContext {
    const PrefSettings& pref;
    QString targetFolder;
    const ConvertBatch* batch = nullptr;
};

namespace globalFunctions {

// name with the part from its last "." on replaced by extension ("Live.at.Home.flac" → "Live.at.Home.mp3").
// A name without an extension gets the extension appended ("README" → "README.mp3").
QString changeExtention(const QString& name, const QString& extension);
// name with "-1" inserted before its last "." ("song.mp3" → "song-1.mp3"); appended when it has none.
QString ChangeFileNaam(const QString& name);
// True when a file or folder exists at path.
bool checkFileExists(const QString& path);

// The output name relative to the target folder under the "Artist+Album/Title" scheme (or the plain name when
// names are not built from tags). Makes the folder that the name holds. Every part of the name fits the target
// folder's file system (see OutputNaming::nameLimit), the file name with room for a "-n" counter.
QString constructFolder(const QueueRow& row, const QString& extension, const NamingContext& ctx);
// The same under the "Artist/Album/Tracknumber+Title" scheme. Makes the folders that the name holds.
QString constructFolder1(const QueueRow& row, const QString& extension, const NamingContext& ctx);

} // namespace globalFunctions

namespace OutputNaming {

// The source's own name with the output extension; "-1" before the extension unless overwriting is on, when
// the output goes to the source's folder, or when that name exists already (on disk or claimed in the run).
QString plainName(const QueueRow& row, const QString& extension, const NamingContext& ctx);
// The file-name prefix of a track number in the TracknumberFormat with the given index.
QString trackPrefix(const QString& number, int formatIndex);

// The longest name, in bytes, that the file system holding folder takes for one file or folder (its NAME_MAX;
// the nearest existing folder above is asked when folder does not exist yet); 255 when it cannot be asked.
int nameLimit(const QString& folder);
// Room kept free in a file name for the "-n" counter that makes it unique ("-" and up to six digits).
inline constexpr int kCounterRoom = 7;
// name cut at its end so that its UTF-8 form takes at most maxBytes; with keepExtension the part from the last
// "." stays whole and the cut falls before it. A cut never splits a character (nor a letter from its accents).
QString fitName(const QString& name, int maxBytes, bool keepExtension);

} // namespace OutputNaming
