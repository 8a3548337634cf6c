#pragma once
#include <QString>
#include <QtGlobal>

struct UpdaterSeams;

// Small shared helpers: codec names, size and duration texts.
namespace globalFunctions {

// The output codec of a codec panel page (0 "MP3" … 11 "WAVPACK"); empty for any other page.
QString codecNameForPage(int page);

// The output codec of the codec panel's current page.
QString getDefaultCodecName();

// A byte count as a size text: "0 Bytes", "1023.00 Bytes", "1.50 KB", "4.77 MB", "1.00 GB", "1.00 TB"
// (units step by 1024; two decimals, except for zero).
QString ConvertToMB(quint64 bytes);

// A duration text as seconds. The fields are read from the right: "h:m:s", "m:s" or "s"; hours may have any
// number of digits. A fraction of a second is dropped ("00:03:25.47" is 205), a field that holds no number counts
// as 0, and the empty text is 0.
double TimeToSeconds3(const QString& duration);

// Seconds as a duration text "hh:mm:ss" (hours not wrapped into days, at least two digits each). A fraction of
// a second is dropped; a negative or non-finite value gives "00:00:00".
QString secondstoklok2(double seconds);

// Starts an update check and returns at once; the outcome shows in the updater's own windows. userAsked is
// false for the silent check at every start (nothing is shown unless a newer version exists), true for the
// Check For Update menu command and the preferences' "Check Now". The check works with seams. Defined with the updater's windows.
void CheckUpdate(const UpdaterSeams& seams, bool userAsked);

// Layer backing of a control's native view has no counterpart here: Qt widgets need nothing of the kind.

} // namespace globalFunctions
