#pragma once
#include <QByteArray>
#include <QList>
#include <QString>

// File names as the system stores them: bytes, which need not be valid UTF-8 (a name written on a Latin-1
// system holds "é" as the single byte 0xE9). Qt turns such bytes into U+FFFD when it makes a QString of them,
// and the file can then no longer be found. The roads that still have the bytes (the command line, a second
// start, the folder walk and drops) pass them through here: a path that is valid UTF-8 comes back as it is;
// any other gets a stand-in, a symbolic link with a readable name in the private temporary folder that points
// at the real file. The rest of the program reads, probes and converts through the stand-in; what must act on
// the file itself (the Trash, showing it in the file manager, the folder an output is written beside) asks
// here for the real one.
namespace RawPaths {

// True when the bytes are valid UTF-8 and survive the way to a QString and back unchanged.
bool isValidUtf8(const QByteArray& bytes);

// The length of the well-formed UTF-8 sequence that starts at i (1 for an ASCII byte), or 0 where the bytes there
// are not one (a stray byte, an overlong form, a surrogate, a code point past U+10FFFF, a cut sequence).
int utf8SequenceAt(const QByteArray& bytes, qsizetype i);

// A readable name for name bytes: valid UTF-8 sequences as they are, every other byte read as Latin-1, so
// "caf\xE9.wav" reads "café.wav". Always valid UTF-8.
QString readableName(const QByteArray& bytes);

// A path the rest of the program can use for the file or folder at raw (absolute). Empty when raw is not
// valid UTF-8 and no stand-in could be made (no private temporary folder). The same raw path always gets the
// same stand-in within a run.
QString usablePath(const QByteArray& raw);

// True when path is a stand-in made by usablePath.
bool isStandIn(const QString& path);

// The bytes of the real file behind path: a stand-in's target, otherwise the path as the system spells it.
QByteArray realPath(const QString& path);

// The folder that holds the file at path, in a form that can be written to: for a stand-in the real file's
// folder (itself through a stand-in when its name is not valid UTF-8), otherwise path's own folder.
QString folderOf(const QString& path);

// A file URL for path that names the real file (the bytes percent-encoded), for the desktop's file manager.
QString realUrl(const QString& path);

// Makes raw absolute against the working folder cwd and removes "." and ".." steps and doubled slashes, byte
// by byte (as QDir::cleanPath does for text).
QByteArray absolute(const QByteArray& raw, const QByteArray& cwd);

// The working folder's bytes.
QByteArray currentFolder();

// The entries of a folder, without "." and "..", as bytes (names only), in the system's order. Empty when
// the folder cannot be read.
QList<QByteArray> entries(const QByteArray& folder);

} // namespace RawPaths
