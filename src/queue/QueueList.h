#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class Dialogs;
class QueueModel;
struct QueueRow;

// What the queue list does that needs no window: its hot zones, the texts it paints, and its bulk actions.
namespace QueueList {

constexpr int kRowHeight = 83;

// The hot zones of a row, tested in this order; positions are relative to the row's top-left corner and
// realX is the row's width as last painted.
enum class Zone { None, RevealOutput, CodecPopup, CheckBox, RevealSource, Preview };
Zone zoneAt(int x, int y, int realX);

// The codec route a row shows: source codec, "->", the row's output codec.
QString codecRoute(const QueueRow& row);

// The room of a row's texts, in points, at a row width: the first column (from 120) up to the second one; the
// second column (from two thirds of the width) up to the codec route on the first line and up to the progress bar
// on the lines below; the codec route (from 110 before the right edge) up to the row's menu mark. A text wider
// than its room is cut short, so texts never run into each other on a narrow window.
struct RowTextRoom {
    int first;
    int secondBesideRoute;
    int second;
    int route;
    // Where the first column, the second column and the codec route start.
    int firstX;
    int secondX;
    int routeX;
};
RowTextRoom rowTextRoom(int rowWidth);
// The items of a row's codec pop-up, in order ("Default" stands for the empty override).
QStringList codecMenuItems();
// The index of the item the pop-up checks for a row.
int checkedCodecMenuItem(const QueueRow& row);
// What choosing item i writes into the row's codec override.
QString overrideForMenuItem(int item);

// What a row says to a screen reader and in its tooltip: the file name, the tags that are set, the codec route and
// the row's state, so rows without tags can be told apart too.
QString rowDescription(const QueueRow& row);

// The check box: "1" becomes "0", anything else becomes "1".
QString toggledCheck(const QString& current);

// Width of the small progress bar's fill for a progress text (0 to 31 points; -1 = no bar).
int progressFill(const QString& progress);
// The same progress in whole percent, as the bar tells it to a screen reader (0 to 100; -1 = no bar).
int progressPercent(const QString& progress);

// The path a row's reveal-source and preview buttons use.
QString sourceFilePath(const QueueRow& row);

// The overall progress: each checked row's progress plus 100 for each done row.
int overallProgress(const QueueModel& model);
// The overall bar's length in points for a track of trackWidth; 0 when the total is 0.
int overallBarLength(int done, int total, int trackWidth);

// Backspace: the selected rows that play are deselected with one message each (from the bottom up); the other
// selected rows are removed. Returns the messages shown, in order. lineEnds is the number of carriage returns
// between the two sentences of each message (the toolbar's Remove All leaves an empty line between them).
QStringList removeSelectedKeepingPlaying(Dialogs& dialogs, QueueModel& model, int lineEnds = 1);
// Backspace in the cover grid: one selected row that plays keeps the whole selection. The lowest such row gets the
// message and nothing is removed; with none playing the selection is removed. Returns the message shown, if any.
QString removeSelectedUnlessOnePlays(Dialogs& dialogs, QueueModel& model);
// Edit Metadata (menu and toolbar alike): with nothing selected the user is told so; with several rows selected
// the user is asked first. True when the sheet may open on the selection.
bool confirmMetadataSelection(Dialogs& dialogs, const QueueModel& model);
// The message for a playing row that cannot be removed.
QString cannotRemoveMessage(const QString& fileName, int lineEnds = 1);

// "Remove All Converted Items": removes every converted row that is not playing. Returns how many went.
int removeAllConverted(QueueModel& model);
// "Check All" / "Uncheck All".
void setAllChecked(QueueModel& model, bool checked);

// First visible row for a scroller value (points of list content), kept within the rows.
int firstVisibleRow(double scrollerValue, int rowCount);
// The scroller's range: (rows + 1) x row height - the list's height (never below 0).
int scrollerMaximum(int rowCount, int listHeight);

} // namespace QueueList
