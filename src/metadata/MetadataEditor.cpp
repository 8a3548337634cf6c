/*
 * Works out what the tag form shows for the selected queue rows and carries the user's changes
 * back into the queue. Changes travel in two steps: CheckChanges compares the form with its loaded
 * texts and records the differences in the edited-tag columns, then commitRow copies five of those
 * columns into the as-read ones. No state is kept between calls, so the caller holds the loaded
 * texts, the loaded row and the pending cover. An empty edited cell means no edit, while
 * ClearedFieldMarker means a field emptied on purpose; recording, loading and committing all rely
 * on that difference.
 */
#include "metadata/MetadataEditor.h"

#include <QFileInfo>
#include <QImageReader>

#include "app/Translations.h"
#include "queue/QueueModel.h"

namespace MetadataEditor {

namespace {

constexpr QChar kCarriageReturn = QChar(13);

// The recording order of the fields.
constexpr std::array<TagField, TagFieldCount> kRecordingOrder = {
    Artist, Album, AlbumPerformer, Title, Year, Genre, Composer, Copyright, Comment, Number, NumberTotal,
};

// The fields whose illegal characters are removed (all but track number and track total).
constexpr std::array<TagField, 9> kCleanedFields = {
    Artist, Album, Title, AlbumPerformer, Composer, Genre, Comment, Year, Copyright,
};

// The five fields the commit copies into the as-read columns, in the order it copies them, and whether the grid
// item shows them.
struct CommittedField {
    int editedColumn;
    int readColumn;
    // Null for genre and year, which the grid item does not show; commitRow tests it before
    // writing through it.
    QString PhotoThumbnail::*gridLine;
};
const std::array<CommittedField, 5>& committedFields()
{
    static const std::array<CommittedField, 5> fields = {{
        {colEditedArtist, colArtist, &PhotoThumbnail::artist},
        {colEditedAlbum, colAlbum, &PhotoThumbnail::album},
        {colEditedTitle, colTitle, &PhotoThumbnail::title},
        {colEditedGenre, colGenre, nullptr},
        {colEditedYear, colYear, nullptr},
    }};
    return fields;
}

int firstSelectedRow(const QueueModel& queue)
{
    for (int i = 0; i < queue.count(); ++i) {
        if (queue.isSelected(i))
            return i;
    }
    return -1;
}

// The five fields that the commit keeps current in their as-read columns are shown from those alone.
bool shownFromReadColumn(TagField f) { return f == Artist || f == Title || f == Album || f == Year || f == Genre; }

} // namespace

// The entries must stand in the order of the TagField values, because changedFields uses the enum
// value as the index. An entry out of place would send an edit to another field's column.
const std::array<TagFieldInfo, TagFieldCount>& tagFields()
{
    static const std::array<TagFieldInfo, TagFieldCount> fields = {{
        {Artist, "sheetmetadataArtist", "ArtistLabel", colArtist, colEditedArtist, "originalArtist"},
        {Album, "sheetmetadataAlbum", "AlbumLabel", colAlbum, colEditedAlbum, "originalAlbum"},
        {Title, "sheetmetadataTitle", "TitleLabel", colTitle, colEditedTitle, "originalTitle"},
        {AlbumPerformer, "sheetmetadataAlbumPerformer", "AlbumPerformerLabel", colAlbumPerformer,
         colEditedAlbumPerformer, "originalAlbumPerformer"},
        {Composer, "sheetmetadataComposer", "ComposerLabel", colComposer, colEditedComposer, "originalComposer"},
        {Number, "sheetmetadataNumber", "TracknumberLabel", colTrackNumber, colEditedTrackNumber, "originalNumber"},
        {NumberTotal, "sheetmetadataNumberTotal", "OfLabel", colTrackTotal, colEditedTrackTotal, "originalTotalNumber"},
        {Year, "sheetmetadataYear", "YearLabel", colYear, colEditedYear, "originalYear"},
        {Genre, "sheetmetadataGenre", "GenreLabel", colGenre, colEditedGenre, "originalGenre"},
        {Copyright, "sheetmetadataCopyright", "CopyrightLabel", colCopyright, colEditedCopyright, "originalCopyright"},
        {Comment, "sheetmetadataComments", "CommentLabel", colComment, colEditedComment, "originalComment"},
    }};
    return fields;
}

FormLoad loadOneRow(const QueueModel& queue)
{
    FormLoad load;
    load.navigationEnabled = true;
    const int row = firstSelectedRow(queue);
    if (row < 0)
        return load;

    const QueueRow& r = queue.row(row);
    load.loaded = true;
    load.selectedRow = row;
    load.selectedRowId = r.id;
    load.cover = r.thumbnail;
    for (const TagFieldInfo& f : tagFields()) {
        const QString read = r[f.readColumn].trimmed();
        // commitRow copies the edits of these five into the as-read column, so an edit that is
        // recorded but not yet committed does not show here.
        if (shownFromReadColumn(f.field)) {
            load.texts[f.field] = read;
            continue;
        }
        const QString& edited = r[f.editedColumn];
        // An edited cell holding only blanks counts as no edit and shows the value as read. The
        // marker is compared untrimmed, as changedFields stores it, and gives an empty text
        // instead of falling back to the old value.
        if (edited.trimmed().isEmpty())
            load.texts[f.field] = read;
        else if (edited == ClearedFieldMarker)
            load.texts[f.field].clear();
        else
            load.texts[f.field] = edited.trimmed();
    }
    return load;
}

// The first selected row sets the texts and the cover, and the selected rows are then compared
// with them. A text once cleared stays empty, since a later row either matches the empty text or
// clears it again: "Rock" and "rock" show "Rock", while "Rock", "Pop", "Rock" show nothing.
FormLoad loadSeveralRows(const QueueModel& queue, const QImage& placeholder)
{
    FormLoad load;
    load.severalRows = true;
    load.navigationEnabled = false;
    bool first = true;
    for (int i = 0; i < queue.count(); ++i) {
        if (!queue.isSelected(i))
            continue;
        const QueueRow& r = queue.row(i);
        if (first) {
            first = false;
            load.loaded = true;
            load.cover = r.thumbnail;
            for (const TagFieldInfo& f : tagFields())
                load.texts[f.field] = r[f.readColumn].trimmed();
        }
        // Samples every third pixel each way and lets up to 20 percent of the samples differ. Once
        // the placeholder is in, later rows are compared with it, and either outcome leaves it in
        // place.
        if (!PictureCompare(load.cover, r.thumbnail, 3, 20))
            load.cover = placeholder;
        for (const TagFieldInfo& f : tagFields()) {
            QString& working = load.texts[f.field];
            if (r[f.readColumn].trimmed().compare(working, Qt::CaseInsensitive) != 0)
                working.clear();
        }
    }
    return load;
}

FormLoad loadSelection(const QueueModel& queue, const QImage& placeholder)
{
    return queue.selectedCount() >= 2 ? loadSeveralRows(queue, placeholder) : loadOneRow(queue);
}

// Pixels are compared exactly, on a grid starting at the bottom-right corner. For two 128 x 128
// pictures with step 3, x and y run 127, 124 and so on down to 1, giving 43 values each and 1849
// samples; at 20 percent, 369 differing samples still count as alike and 370 do not.
bool PictureCompare(const QImage& a, const QImage& b, int step, int percent)
{
    if (a.isNull() || b.isNull())
        return a.isNull() && b.isNull();
    if (a.width() != b.width() || a.height() != b.height())
        return false;
    // With a step of 0 the loops below would never end, and a negative one would run off the
    // picture.
    if (step < 1)
        step = 1;
    qint64 different = 0;
    qint64 equal = 0;
    for (int x = a.width() - 1; x >= 0; x -= step) {
        for (int y = a.height() - 1; y >= 0; y -= step) {
            if (a.pixel(x, y) != b.pixel(x, y))
                ++different;
            else
                ++equal;
        }
    }
    const qint64 samples = different + equal;
    if (samples == 0)
        return true;
    const double share = double(different) / double(samples) * 100.0;
    return share <= double(percent);
}

QString withoutIllegalChars(const QString& text)
{
    QString t = text;
    t.remove(QLatin1Char(','));
    t.remove(QLatin1Char('/'));
    return t;
}

FormTexts CheckIllegalChars(FormTexts texts)
{
    for (TagField f : kCleanedFields)
        texts[f] = withoutIllegalChars(texts[f]);
    return texts;
}

QList<RecordedEdit> changedFields(const FormTexts& current, const FormTexts& loaded)
{
    QList<RecordedEdit> edits;
    for (TagField f : kRecordingOrder) {
        if (current[f] == loaded[f])
            continue;
        // An empty cell would read as no edit in commitRow and loadOneRow. A genre loaded as
        // "Jazz" and then emptied is therefore recorded as the marker, which commitRow turns into
        // an empty genre.
        const QString value = current[f].isEmpty() ? ClearedFieldMarker : current[f];
        edits.append({f, tagFields()[f].editedColumn, value});
    }
    return edits;
}

QList<int> targetRows(const QueueModel& queue, int selectedRow)
{
    if (queue.selectedCount() >= 2)
        return queue.selectedRows();
    // selectedRow is checked to be a row of the queue, not to be the selected one, so the edit
    // goes to the row the caller names.
    if (queue.selectedCount() == 1 && queue.isValidRow(selectedRow))
        return {selectedRow};
    return {};
}

QList<RecordedEdit> CheckChanges(QueueModel& queue, const FormTexts& current, const FormTexts& loaded, int selectedRow)
{
    const QList<RecordedEdit> edits = changedFields(current, loaded);
    if (edits.isEmpty())
        return edits;
    const QList<int> rows = targetRows(queue, selectedRow);
    for (const RecordedEdit& e : edits) {
        for (int i : rows)
            queue.setCell(i, e.editedColumn, e.value);
    }
    return edits;
}

// The edited cells are read but not emptied, so committing a row again writes the same values
// again. The other six edited columns are not committed here; loadOneRow shows those directly.
void commitRow(QueueModel& queue, int i, const PendingCover& cover)
{
    if (!queue.isValidRow(i))
        return;
    if (cover.changed) {
        queue.setThumbNailCache(i, cover.wellPicture);
        queue.updateRow(i, [&](QueueRow& r) { r.gridItem.cover = cover.coverHolder; });
    }
    for (const CommittedField& f : committedFields()) {
        const QString edited = queue.cell(i, f.editedColumn);
        if (edited.isEmpty())
            continue;
        const QString value = edited == ClearedFieldMarker ? QString() : edited;
        queue.setCell(i, f.readColumn, value);
        if (f.gridLine)
            queue.updateRow(i, [&](QueueRow& r) { r.gridItem.*f.gridLine = value; });
    }
}

int commitSelectedRows(QueueModel& queue, const PendingCover& cover)
{
    int committed = 0;
    // The row count is read anew for every row, and each row's own selection decides.
    for (int i = 0; i < queue.count(); ++i) {
        if (!queue.isSelected(i))
            continue;
        commitRow(queue, i, cover);
        ++committed;
    }
    return committed;
}

// With five rows of which 1 and 4 are selected the answer is 1; with only row 4 selected it is -1.
// A row returned here therefore has another one after it.
int rowToLeaveForNext(const QueueModel& queue)
{
    for (int i = 0; i < queue.count(); ++i) {
        if (queue.isSelected(i) && i < queue.count() - 1)
            return i;
    }
    return -1;
}

int rowToLeaveForPrevious(const QueueModel& queue)
{
    for (int i = 0; i < queue.count(); ++i) {
        if (queue.isSelected(i) && i > 0)
            return i;
    }
    return -1;
}

void moveSelection(QueueModel& queue, int from, int to)
{
    queue.setSelected(from, false);
    queue.setSelected(to, true);
}

QList<int> setCoverFile(QueueModel& queue, int selectedRow, const QString& path)
{
    const QList<int> rows = targetRows(queue, selectedRow);
    for (int i : rows)
        queue.setCell(i, colCoverFile, path);
    return rows;
}

QImage readCoverFile(const QString& path, QString* error)
{
    QImageReader reader(path);
    // Has to come before format() is asked: another format under a .jpg name is then refused, and
    // a JPEG under a different name is taken.
    reader.setDecideFormatFromContent(true);
    QImage picture;
    const QByteArray format = reader.format().toLower();
    if (format == "jpeg" || format == "jpg")
        picture = reader.read();
    if (picture.isNull() && error) {
        *error = QStringLiteral("\"%1\" could not be read as a JPEG picture.").arg(QFileInfo(path).fileName());
    }
    return picture;
}

QString coverSearchTerm(const QString& album, const QString& title)
{
    QString term;
    // Lengths are measured before characters are removed, so an album of ":/" is chosen and leaves
    // an empty term. Album "X" with title "Song" gives "Song"; with title "Y" it gives "X".
    if (album.size() >= 2)
        term = album;
    else if (title.size() >= 2)
        term = title;
    else
        term = album.isEmpty() ? title : album;
    term.remove(QLatin1Char(':'));
    term.remove(QLatin1Char('/'));
    return term;
}

QString coverSearchFileName(const QString& term)
{
    QString name;
    for (QChar c : term) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 0x20 || c.unicode() == 0x7f)
            name += QLatin1Char('_');
        else
            name += c;
    }
    // Applied before the additions below, so the full name can reach 109 UTF-16 units: 100, plus 5
    // for "cover" and 4 for ".jpg".
    if (name.size() > 100)
        name.truncate(100);
    // Keeps the name from being blank or starting with a dot, which hides a file on Unix-like
    // systems: an empty term gives "cover.jpg" and ".abc" gives "cover.abc.jpg".
    if (name.trimmed().isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(QStringLiteral("cover"));
    return name + QStringLiteral(".jpg");
}

QString artistMissingMessage()
{
    return QStringList{Translations::_warningTheArtistfieldempty(), Translations::_warningPleaseenterartistfield(),
                       Translations::_warningThisisneeded()}
        .join(kCarriageReturn);
}

QString termMissingMessage()
{
    return QStringList{Translations::_warningTheAlbumfieldempty(), Translations::_warningPleaseenteralbumfieldortitle(),
                       Translations::_warningThisisneeded()}
        .join(kCarriageReturn);
}

QString offlineMessage()
{
    // The empty middle entry puts a blank line between the two texts.
    return QStringList{Translations::_warningnointernet(), QString(), Translations::_warningnointernet2()}.join(
        kCarriageReturn);
}

QString coverNotFoundMessage(const QString& artist, const QString& term)
{
    return Translations::_warningNocoverartwasfound() + QStringLiteral(" \"") + artist + QStringLiteral("\" ")
           + Translations::_warningandalbum() + QStringLiteral(" \"") + term + QStringLiteral("\".");
}

} // namespace MetadataEditor
