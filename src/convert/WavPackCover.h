#pragma once
#include <QString>

// The WavPack muxer writes no picture, so a WavPack output gets its cover after the conversion: the picture is
// stored in the file's APE tag as the binary item "Cover Art (Front)" (a file name, a zero byte, the picture),
// next to the tags the transcoder wrote. JPEG and PNG pictures are stored as they are; any other picture that
// can be read is stored as a JPEG of quality 100. Returns false, with a readable reason in *error, when the
// picture cannot be read or the file cannot be written; the file is left as it was then.
bool writeWavPackCover(const QString& wavPackPath, const QString& picturePath, QString* error = nullptr);
