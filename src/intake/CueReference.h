#pragma once
#include <QString>

// A CUE sheet added on its own, as a file to convert: it holds no audio. Its tracks are split from the audio
// file it lists, when that file is added with the sheet beside it; the refusal says so and names the file.
namespace CueReference {

// True for a file named as a CUE sheet (".cue", in any letter case).
bool isCueSheet(const QString& path);
// Why the sheet at sheetPath is not added, in the words of the message that lists refused files.
QString refusal(const QString& sheetPath);

} // namespace CueReference
