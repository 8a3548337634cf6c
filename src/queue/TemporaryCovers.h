#pragma once
#include <QByteArray>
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
// A name holding a folder separator is reduced to its last part. A name that is another cover's (one handed out
// by claim(), adopted or shared) gives a new, unique path made from it instead, so that writing it changes no
// other file.
QString fixed(const QString& fileName);
// Remembers a cover file another part of the program made itself in the private folder (a job's cover copy).
void adopt(const QString& path);
// Deletes one remembered cover now (a row's cover when its last row goes) and forgets it. A path that was never
// handed out or adopted, or that is not directly in the private folder, is left alone.
void release(const QString& path);
// Every path handed out so far (whether the file exists or not).
QStringList known();

// Covers shared by content. The intake's probes write one file per picture (key: a digest of its bytes) and share
// it between every file that carries the same picture. Each probe that takes such a file holds it until its rows
// show it (adoptHeld) or its cover is thrown away (discard). A shared file is deleted once nobody holds it and no
// row shows it any more: release() and removeJPGS() leave a held file in place. These calls may come from any
// thread.
//
// The file of picture key, held once more for the caller; empty when there is none (any more).
QString holdShared(const QByteArray& key);
// A new file the caller wrote with picture key, held once by the caller; later holdShared(key) calls get it.
void addShared(const QByteArray& key, const QString& path);
// The caller's rows show the cover file now (as adopt()); a hold the caller had on it ends.
void adoptHeld(const QString& path);
// The caller throws its cover away: a shared file loses the caller's hold and is deleted when nobody else holds
// it and no row shows it; any other file the caller made is deleted.
void discard(const QString& path);

} // namespace TemporaryCovers

namespace globalFunctions {

// Deletes the temporary cover JPEGs that exist now. Files that are gone are no error; no other file of any folder
// is touched. Returns the number of files deleted.
int removeJPGS();

} // namespace globalFunctions
