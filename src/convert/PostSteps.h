#pragma once
#include <QString>
#include <QStringList>

// What a finished conversion still needs from other tools: the cover of a FLAC file (metaflac), the cover of
// an M4A file (mp4art) and its track total (mp4tags). Each function gives a tool's argument list; no shell
// reads them, so blanks, quotes, "$" or "|" in a path reach the tool as they are.
namespace PostSteps {

// metaflac: the picture as the front cover ("3|<mime>|||<path>"). The type is image/png for a PNG file and
// image/jpeg otherwise. metaflac refuses a picture argument whose path holds a "|": see flacPictureFile().
QStringList flacPictureArguments(const QString& flacFile, const QString& picture);
// A picture path metaflac can take: the picture itself, or, when its path holds a "|", a copy of it in the
// private temporary folder (*copy is set to that copy, which the caller removes). Empty when no copy could
// be made.
QString flacPictureFile(const QString& picture, QString* copy);
// mp4art: replace the file's cover with the picture.
QStringList m4aArtArguments(const QString& m4aFile, const QString& picture);
// mp4tags: set the track total (the track number stays).
QStringList m4aTrackTotalArguments(const QString& m4aFile, const QString& trackTotal);

// "image/png" when the file starts with the PNG signature, else "image/jpeg".
QString pictureMimeType(const QString& picture);

} // namespace PostSteps
