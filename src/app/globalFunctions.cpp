/*
 * Converts between stored numbers and display texts: panel page to codec name, byte count to size,
 * and seconds to clock text and back. The functions keep no state; getDefaultCodecName() reads the
 * current page from LiveSettings at each call. Malformed input yields zero or an empty text
 * instead of an error.
 */
#include "app/globalFunctions.h"

#include <cmath>
#include <limits>

#include <QStringList>

#include "app/LiveSettings.h"

namespace {

// The whole number at the start of a field, ignoring surrounding blanks: "25" and "25.47" are 25, "7abc" is 7,
// a field with no leading digit is 0.
qint64 leadingNumber(QStringView field)
{
    field = field.trimmed();
    qint64 n = 0;
    for (QChar c : field) {
        if (c < u'0' || c > u'9')
            break;
        // Tested before multiplying, so that n * 10 + 9 still fits; signed overflow would be
        // undefined.
        if (n > (std::numeric_limits<qint64>::max() - 9) / 10)
            break; // absurdly long: keep what fits
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

// Two is a minimum width: 5 gives "05", 100 stays "100".
QString twoDigits(qint64 n) { return QStringLiteral("%1").arg(n, 2, 10, QChar(u'0')); }

} // namespace

namespace globalFunctions {

QString codecNameForPage(int page)
{
    static const char* const names[] = {"MP3", "AAC", "FLAC", "ALAC", "OGG",  "AC3",
                                        "WAV", "WMA", "MP2",  "AIFF", "OPUS", "WAVPACK"};
    if (page < 0 || page >= int(std::size(names)))
        return {};
    return QString::fromLatin1(names[page]);
}

QString getDefaultCodecName() { return codecNameForPage(LiveSettings::codec().page); }

QString ConvertToMB(quint64 bytes)
{
    constexpr quint64 KB = 1024ULL, MB = KB << 10, GB = MB << 10, TB = GB << 10;
    // The unit is chosen on the exact integer; only the division uses floating point. 1536 bytes
    // reach KB and become 1.50.
    double size = double(bytes);
    const char* unit = " Bytes";
    if (bytes >= TB) {
        size /= double(TB);
        unit = " TB";
    } else if (bytes >= GB) {
        size /= double(GB);
        unit = " GB";
    } else if (bytes >= MB) {
        size /= double(MB);
        unit = " MB";
    } else if (bytes >= KB) {
        size /= double(KB);
        unit = " KB";
    }
    const QString number = size > 0 ? QString::number(size, 'f', 2) : QStringLiteral("0");
    return number + QLatin1String(unit);
}

double TimeToSeconds3(const QString& duration)
{
    const QStringList fields = duration.split(u':');
    const qsizetype n = fields.size();
    // split() returns at least one field, even for an empty text, so this index is valid.
    // "1:02:03" gives 3600 + 120 + 3 = 3723.
    const qint64 seconds = leadingNumber(fields.at(n - 1));
    const qint64 minutes = n >= 2 ? leadingNumber(fields.at(n - 2)) : 0;
    const qint64 hours = n >= 3 ? leadingNumber(fields.at(n - 3)) : 0;
    return double(hours) * 3600.0 + double(minutes) * 60.0 + double(seconds);
}

QString secondstoklok2(double seconds)
{
    qint64 total = 0;
    // The cap comes before the cast because converting a double beyond the qint64 range is
    // undefined. 3725.9 becomes 3725, shown as "01:02:05".
    if (std::isfinite(seconds) && seconds > 0)
        total = seconds >= 9.0e18 ? qint64(9.0e18) : qint64(seconds);
    const qint64 hours = total / 3600;
    const qint64 minutes = (total % 3600) / 60;
    const qint64 secs = total % 60;
    return twoDigits(hours) + u':' + twoDigits(minutes) + u':' + twoDigits(secs);
}

} // namespace globalFunctions
