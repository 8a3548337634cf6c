#pragma once
#include <QString>
#include <QStringList>

class QueueModel;

// The toolbar's codec pull-down as data: its entries, the codec page each one chooses, the toolbar label it
// gives, and the rewrite of every queued row's default codec.
namespace CodecPullDown {

// The 13 entries: " " (the button's face, with the gear), then the twelve codecs in page order.
QStringList titles();
// The codec page an entry chooses (entry k gives page k - 1); -1 for the face and anything outside 1 … 12.
int pageForEntry(int entry);
// The toolbar label for a codec page: "Convert To" (localised) and the codec's name ("Convert To FLAC").
QString labelForPage(int page);
// Writes the codec name into the default-codec column of every queued row; a row's own codec stays.
void updateCodecListbox(QueueModel& queue, const QString& codecName);

} // namespace CodecPullDown
