#pragma once
#include <QImage>
#include <QList>
#include <QString>
#include <array>

class QueueModel;

// The metadata editor's rules, apart from its window: what the form shows for the selected queue rows, which
// fields count as changed and where they are recorded, how recorded edits are committed into the rows, which row
// Next and Previous leave, and which rows a new cover file is written to. The sheet (sheetMetaData) reads its
// controls into a FormTexts, calls these, and puts the results back into its controls.
namespace MetadataEditor {

// The eleven tag fields, in the order of the form (top to bottom).
enum TagField : int {
    Artist,
    Album,
    Title,
    AlbumPerformer,
    Composer,
    Number,      // track number
    NumberTotal, // track total
    Year,
    Genre,
    Copyright,
    Comment,
    TagFieldCount
};

struct TagFieldInfo {
    TagField field;
    const char* control;        // the sheet's control
    const char* label;          // its label control
    int readColumn;             // the queue column filled with the tag as read from the source
    int editedColumn;           // the queue column that holds the user's edit
    const char* loadedProperty; // the sheet's property holding the field's loaded value
};

// The table of the fields, in form order (index = TagField).
const std::array<TagFieldInfo, TagFieldCount>& tagFields();

// One text per field, indexed by TagField.
using FormTexts = std::array<QString, TagFieldCount>;

// What a load puts into the form.
struct FormLoad {
    bool loaded = false;           // false: no row was selected, the form keeps what it holds
    bool severalRows = false;      // two or more selected rows were loaded together
    bool navigationEnabled = true; // Previous and Next
    int selectedRow = -1;          // the row loaded on its own (one-row mode)
    quint64 selectedRowId = 0;
    FormTexts texts; // also the loaded values
    QImage cover;    // the well's picture
};

// Fewer than two selected rows: the first selected row, edits of the last six fields before their values as
// read, every value trimmed, a cleared field empty. Both navigation buttons enabled.
FormLoad loadOneRow(const QueueModel& queue);
// Two or more: each field holds the first selected row's trimmed value when every selected row has the same
// value (letter case ignored), else nothing; only the as-read columns are read. The well shows the first selected
// row's display cover when every selected row's cover is alike to it, else placeholder. Navigation disabled.
FormLoad loadSeveralRows(const QueueModel& queue, const QImage& placeholder);
// Chooses the mode by the queue's count of selected rows.
FormLoad loadSelection(const QueueModel& queue, const QImage& placeholder);

// Whether two pictures are alike: same size, and at most percent per cent of the pixels sampled every step
// pixels (from the bottom-right corner, column 0 and row 0 included only where the steps land) differ. Two null
// pictures are alike; a null and a non-null one are not.
bool PictureCompare(const QImage& a, const QImage& b, int step, int percent);

// Every "," and then every "/" removed.
QString withoutIllegalChars(const QString& text);
// The form with the illegal characters removed from the nine fields other than track number and track total.
FormTexts CheckIllegalChars(FormTexts texts);

// One recorded edit: the value that goes into an edited-tag column.
struct RecordedEdit {
    TagField field;
    int editedColumn;
    QString value; // the field's text, untrimmed; ClearedFieldMarker when the field was emptied
};
// The fields whose text differs from their loaded value (exact comparison), in the order they are recorded.
QList<RecordedEdit> changedFields(const FormTexts& current, const FormTexts& loaded);

// The rows an edit or a cover file of the form goes to: every selected row when two or more are selected;
// otherwise selectedRow alone, provided some row is selected and selectedRow is a row of the queue.
QList<int> targetRows(const QueueModel& queue, int selectedRow);

// Records the changed fields into the edited-tag columns of the target rows. Returns the edits made.
QList<RecordedEdit> CheckChanges(QueueModel& queue, const FormTexts& current, const FormTexts& loaded, int selectedRow);

// A cover taken by the sheet and not yet committed.
struct PendingCover {
    bool changed = false; // globalProperties::coverartIsChanged
    QImage wellPicture;   // 128 x 128, becomes the display cover
    QImage coverHolder;   // full size, becomes the grid item's cover
};

// Commits row i: a pending cover into its display cover and grid item, and the edited artist, album, title,
// genre and year into the as-read columns (artist, album and title into the grid item's lines as well). An empty
// edited cell leaves its field alone; ClearedFieldMarker empties it; any other text is copied unchanged.
void commitRow(QueueModel& queue, int i, const PendingCover& cover);
// Commits every selected row, from the first to the last. Returns how many rows were committed.
int commitSelectedRows(QueueModel& queue, const PendingCover& cover);

// The row that Next (Previous) leaves: the first selected row that is not the last row (not row 0);
// -1 when there is none, and the press does nothing.
int rowToLeaveForNext(const QueueModel& queue);
int rowToLeaveForPrevious(const QueueModel& queue);
// Moves the selection from row from to row to (other selected rows keep their state).
void moveSelection(QueueModel& queue, int from, int to);

// Writes a cover file's path into colCoverFile of the target rows. Returns the rows written.
QList<int> setCoverFile(QueueModel& queue, int selectedRow, const QString& path);

// Reads a cover file as a full-size picture. Only JPEG files are taken, recognised by their content; anything
// else gives a null picture and *error says why.
QImage readCoverFile(const QString& path, QString* error = nullptr);

// The search term of the online cover search: the album when it has two characters or more, else the title when
// it has two or more, else whichever of the two is not empty; ":" and "/" removed, not trimmed.
QString coverSearchTerm(const QString& album, const QString& title);
// The file name (no folder) of the found cover: the term with ".jpg", made safe as a file name.
QString coverSearchFileName(const QString& term);

// The messages of the online cover search; lines joined by a carriage return.
QString artistMissingMessage();
QString termMissingMessage();
QString offlineMessage();
QString coverNotFoundMessage(const QString& artist, const QString& term);

} // namespace MetadataEditor
