#pragma once
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

// The table of contents of an audio CD as the CD track database needs it, and the disc id computed from it.
// Block numbers count CD frames (75 to a second) from the start of the disc, the two-second lead-in included,
// as the drive reports them.
struct DiscToc {
    qint32 lastTrack = 0;            // number of the last track
    qint32 leadoutBlock = 0;         // where the lead-out begins
    QList<quint32> trackStartBlocks; // start of each track, in disc order (entry 0 is track 1)
    bool operator==(const DiscToc&) const = default;
};

namespace DiscTocText {

// Reads the drive tool's table of contents: "<tracks> <start 1> ... <start n> <lead-out>", all in blocks
// (cd-discid --musicbrainz). Nothing when the text is not of that shape.
std::optional<DiscToc> parse(const QString& tocText);

} // namespace DiscTocText

namespace globalFunctions {

// The last width characters of "0000" followed by the hexadecimal digits of value (lower case): zeros are added
// on the left up to the width, and only the last width digits are kept of a longer number. A negative value is
// taken as its 32-bit two's complement.
QString HexX(qint32 value, int width);

// The sum of the decimal digits of value (0 for 0).
quint32 Add_digits(quint32 value);

// The CDDB disc id: two digits of the position checksum (the digit sums of each track's start in whole seconds,
// modulo 255), four of the playing time in whole seconds from the first track's start to the lead-out, and two
// of the last track number.
QString cddbDiscId(const DiscToc& toc);

} // namespace globalFunctions
