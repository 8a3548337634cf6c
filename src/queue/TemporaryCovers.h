#pragma once
#include <QString>
#include <QStringList>

// The cover JPEGs the program writes for a while: a row's cover saved for embedding, a cover fetched by the online
// search, the cover extraction's working files. They all live in the program's private temporary folder and are
// remembered here when their path is handed out, so the clean-up deletes exactly these files and nothing else.
namespace TemporaryCovers {

// A new, unique path for a temporary cover named after stem (a row's file name, say), ending in ".jpg".
// Like fixed(), empty when there is no private temporary folder.
QString claim(const QString& stem);
// The path of a working file with a fixed name ("tempcoverpic.jpg", "tempflacpic.jpg") in the private folder.
// A name holding a folder separator is reduced to its last part.
QString fixed(const QString& fileName);
// Remembers a cover file another part of the program made itself in the private folder (a job's cover copy).
void adopt(const QString& path);
// Deletes one remembered cover now (a row's cover when its last row goes) and forgets it. A path that was never
// handed out or adopted, or that is not directly in the private folder, is left alone.
void release(const QString& path);
// Every path handed out so far (whether the file exists or not).
QStringList known();

} // namespace TemporaryCovers

namespace globalFunctions {

// Deletes the temporary cover JPEGs that exist now. Files that are gone are no error; no other file of any folder
// is touched. Returns the number of files deleted.
int removeJPGS();

} // namespace globalFunctions
