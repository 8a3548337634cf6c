/*
 * Runs the one dialog that edits the tags and cover of the queue's selected rows. loadMetaData
 * fills the form and remembers the texts as the loaded values; OK, Previous and Next go through
 * storeForm, which cleans the texts, hands them over with the loaded values and commits the rows,
 * while Cancel skips it. Covers are read, saved and scaled on worker threads, and their results
 * come back to the sheet's thread. There the target row ids and the counter m_coverRequest decide
 * who takes the picture. globalProperties::coverartIsChanged marks a cover that is still to be
 * committed.
 */
#include "metadata/ui/sheetMetaData.h"

#include "platform/ui/AccessibleNames.h"
#include "platform/ui/ScreenFit.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <utility>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/Resources.h"
#include "app/ScalePicture.h"
#include "app/Translations.h"
#include "app/globalProperties.h"
#include "queue/QueueModel.h"
#include "queue/TemporaryCovers.h"
#include "metadata/CoverSearch.h"
#include "metadata/ui/CoverWell.h"
#include "metadata/ui/ProgressWheel.h"
#include "platform/Dialogs.h"
#include "platform/NetworkState.h"
#include "platform/Placement.h"
#include "platform/SpecialFolders.h"
#include "platform/ui/TextRoom.h"

using namespace MetadataEditor;

namespace {

// The one open sheet. The QPointer turns null by itself when the sheet is destroyed, so instance()
// and existing() cannot hand out a deleted one.
QPointer<sheetMetaData>& theSheet()
{
    static QPointer<sheetMetaData> sheet;
    return sheet;
}

// The main window, found by its name among the application's windows.
QWidget* mainWindow()
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QLatin1String("MainWindow"))
            return w;
    }
    return nullptr;
}

// Gives a new control its parent, which then owns it, and its object name. The pointer keeps its
// own type, so creating and placing fit in one expression.
template <typename W>
W* place(W* w, QWidget* parent, const char* name)
{
    w->setParent(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QLabel* label(QWidget* parent, const char* name, const QString& text,
              Qt::Alignment align = Qt::AlignRight | Qt::AlignVCenter)
{
    auto* l = place(new QLabel(text), parent, name);
    l->setAlignment(align);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

QLineEdit* field(QWidget* parent, const char* name)
{
    auto* f = place(new QLineEdit, parent, name);
    f->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return f;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption)
{
    auto* b = place(new QPushButton(caption), parent, name);
    // Buttons in a dialog are auto-default unless told otherwise and would take Enter when
    // focused. Only OK turns this on again.
    b->setAutoDefault(false);
    return b;
}

// Both the fixed size of the well and the bounds given to ScalePicture for the picture shown in
// it. The table in arrangeControls repeats 128 as a literal, so the two change together.
constexpr int kCoverSize = 128;
// The form size that the coordinates in arrangeControls are drawn for: the OK button ends at 343 +
// 88 = 431 across and 503 + 21 = 524 down, inside 460 by 544.
constexpr int kFormWidth = 460;
constexpr int kFormHeight = 544;

} // namespace

// Creates the sheet on the first call only. While one is open, the arguments are ignored and the
// sheet keeps the queue, dialogs and parent it was made with.
sheetMetaData* sheetMetaData::instance(QueueModel& queue, Dialogs& dialogs, NetworkState& network, QWidget* parent)
{
    QPointer<sheetMetaData>& sheet = theSheet();
    if (!sheet)
        sheet = new sheetMetaData(queue, dialogs, network, parent ? parent : mainWindow());
    return sheet;
}

// Null when no sheet is open; unlike instance(), it does not create one.
sheetMetaData* sheetMetaData::existing() { return theSheet(); }

void sheetMetaData::openOnSelection(QueueModel& queue, Dialogs& dialogs, NetworkState& network, QWidget* parent)
{
    // The form is filled before it is shown. The cover flag is global and may still be set from an
    // earlier sheet, so it is cleared here; otherwise the first storeForm would report a changed
    // cover that nobody chose.
    instance(queue, dialogs, network, parent)->loadMetaData();
    globalProperties::coverartIsChanged = false;
    instance(queue, dialogs, network, parent)->Show();
}

// Suggestions for the genre box, not a closed set: the box is editable, so a loaded or typed genre
// may be one that is not listed.
QStringList sheetMetaData::genres()
{
    return {
        QStringLiteral("Alternative"),
        QStringLiteral("Blues/R&B"),
        QStringLiteral("Books & Spoken"),
        QStringLiteral("Children\u2019s Music"),
        QStringLiteral("Classical"),
        QStringLiteral("Country"),
        QStringLiteral("Dance"),
        QStringLiteral("Easy Listening"),
        QStringLiteral("Electronic"),
        QStringLiteral("Folk"),
        QStringLiteral("Hip Hop/Rap"),
        QStringLiteral("Holiday"),
        QStringLiteral("House"),
        QStringLiteral("Industrial"),
        QStringLiteral("Jazz"),
        QStringLiteral("New Age"),
        QStringLiteral("Pop"),
        QStringLiteral("Religious"),
        QStringLiteral("Rock"),
        QStringLiteral("Soundtrack"),
        QStringLiteral("Techno"),
        QStringLiteral("Trance"),
        QStringLiteral("Unclassifiable"),
        QStringLiteral("World"),
    };
}

sheetMetaData::sheetMetaData(QueueModel& queue, Dialogs& dialogs, NetworkState& network, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_queue(queue), m_dialogs(dialogs),
      m_network(network)
{
    setObjectName(QStringLiteral("sheetMetaData"));
    // Closing destroys the sheet, so each opening starts with fresh members. See closeEvent for
    // what must happen before that.
    setAttribute(Qt::WA_DeleteOnClose);
    // The order matters: Layout makes the form that the controls are placed on, arrangeControls
    // needs the controls for its table, and fitToScreen reads that table.
    Layout();
    CreateControls();
    arrangeControls();
    fitToScreen();
    // Once framed by the window manager, the sheet is fitted to the screen's room within its frame.
    ScreenFit::keepWithin(this, [this] {
        fitToScreen();
        ScreenFit::moveWithin(this);
    });
}

// The controls are positioned by hand on m_form; only the scroll area sits in a layout. It has no
// margins, so fitToScreen can give the dialog exactly the scroll area's size.
void sheetMetaData::Layout()
{
    setWindowTitle(QStringLiteral("Metadata"));
    setSizeGripEnabled(false);
    m_form = new QWidget;
    m_form->setObjectName(QStringLiteral("sheetmetadataForm"));
    m_scroll = new FittingScrollArea(m_form, this);
    m_scroll->setObjectName(QStringLiteral("sheetmetadataScroll"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_scroll);
}

// Fills m_places, the fixed starting point of every fit. Labels at the left end near x = 118
// (Artist: 16 + 102) and the fields begin at 130. A new control needs a row here, or fitToScreen
// will not place it.
void sheetMetaData::arrangeControls()
{
    m_sheetmetadataCover->setFixedSize(kCoverSize, kCoverSize);
    m_ProgressWheel1->setFixedSize(16, 16);
    // The comment field is drawn taller, its text from the top.
    m_sheetmetadataComments->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Where each control sits at the usual font; a larger font or a longer text moves on what follows it.
    m_places = {
        {m_sheetmetadataCover, {130, 14, 128, 128}},
        {m_PushButton1, {343, 503, 88, 21}},
        {m_sheetmetadataArtist, {130, 151, 301, 23}},
        {m_sheetmetadataAlbum, {130, 180, 301, 23}},
        {m_sheetmetadataTitle, {130, 210, 301, 23}},
        {m_sheetmetadataYear, {130, 329, 301, 23}},
        {m_ArtistLabel, {16, 152, 102, 22}},
        {m_AlbumLabel, {14, 179, 104, 22}},
        {m_TitleLabel, {14, 209, 104, 22}},
        {m_YearLabel, {14, 327, 104, 22}},
        {m_GenreLabel, {14, 356, 104, 22}},
        {m_MetaCoverButton, {270, 65, 161, 21}},
        {m_sheetmetadataNumber, {130, 299, 40, 23}},
        {m_sheetmetadataNumberTotal, {200, 299, 40, 23}},
        {m_TracknumberLabel, {16, 297, 104, 22}},
        {m_OfLabel, {169, 299, 26, 22}},
        {m_PushButton3, {236, 503, 88, 21}},
        {m_sheetmetadataComposer, {130, 270, 301, 23}},
        {m_sheetmetadataComments, {130, 421, 301, 64}},
        {m_sheetmetadataAlbumPerformer, {130, 240, 301, 23}},
        {m_AlbumPerformerLabel, {0, 239, 118, 22}},
        {m_ComposerLabel, {14, 270, 104, 22}},
        {m_CommentLabel, {16, 419, 102, 22}},
        {m_CoverLabel, {14, 67, 104, 22}},
        {m_MetaCoverButton1, {270, 87, 161, 21}},
        {m_sheetmetadataCopyright, {130, 389, 301, 23}},
        {m_CopyrightLabel, {14, 388, 104, 22}},
        {m_sheetmetadataGenre, {130, 360, 299, 19}},
        {m_pushbuttonnext, {130, 503, 88, 20}},
        {m_pushbuttonPrev, {24, 503, 88, 20}},
        {m_ProgressWheel1, {342, 120, 16, 16}},
    };
}

// Works out the geometry from the table in m_places, not from where the controls are now, so
// repeated calls do not add up. It runs in the constructor, after framing and at each Show.
void sheetMetaData::fitToScreen()
{
    // The form as the controls' texts need it at the font they have now.
    QList<Placement::Item> items;
    for (const auto& [control, place] : std::as_const(m_places)) {
        Placement::Item item;
        item.place = place;
        item.need = TextRoom::needed(control);
        item.keepsSize = control == m_sheetmetadataCover || control == m_ProgressWheel1;
        // Hidden controls (Download Picture, the wheel) keep their places and push nothing.
        item.shown = control->isVisibleTo(this);
        const QFontMetrics metrics = control->fontMetrics();
        // What the control needs around its text. With a font height of 16 and a minimum height of
        // 22, the frame is 6; at a line spacing of 17, three comment lines then need 3 * 17 + 6 =
        // 57.
        const int frame = control->minimumSizeHint().height() - metrics.height();
        if (control == m_sheetmetadataNumber || control == m_sheetmetadataNumberTotal)
            // A track number of three digits shows whole.
            item.need.setWidth(metrics.horizontalAdvance(QStringLiteral("000")) + frame);
        else if (control == m_sheetmetadataComments)
            // Three lines of a comment show.
            item.need.setHeight(3 * metrics.lineSpacing() + frame);
        items << item;
    }
    const Placement::Grown grown = Placement::grow(QSize(kFormWidth, kFormHeight), items);
    // The grown places are matched to the controls by index, so items must hold one entry for each
    // row of m_places, in the same order.
    for (qsizetype i = 0; i < m_places.size(); ++i)
        m_places.at(i).first->setGeometry(grown.places.at(i));
    m_form->setFixedSize(grown.size);
    // The scroll area learns the room on the screen after the form has its final size; only then
    // is its size hint taken for the dialog.
    m_scroll->setRoom(ScreenFit::room(this).size());
    setFixedSize(m_scroll->sizeHint());
}

// The second step chains the keyboard order through controls made in the first, so the two cannot
// be swapped.
void sheetMetaData::CreateControls()
{
    _CreateControls0();
    _CreateControls1();
}

void sheetMetaData::_CreateControls0()
{
    m_sheetmetadataCover = place(new CoverWell, m_form, "sheetmetadataCover");
    // Registers what the well takes; until this has run, acceptedFile finds no registered type and
    // refuses each drag.
    sheetmetadataCover_Open();
    connect(m_sheetmetadataCover, &CoverWell::DropObject, this,
            [this](const QString& file) { sheetmetadataCover_DropObject(file); });

    m_PushButton1 = button(m_form, "PushButton1", QStringLiteral("OK"));
    // Undoes what button() switched off, so that Enter in a field presses OK.
    m_PushButton1->setAutoDefault(true);
    m_PushButton1->setDefault(true);
    connect(m_PushButton1, &QPushButton::clicked, this, [this] { PushButton1_Action(); });

    m_sheetmetadataArtist = field(m_form, "sheetmetadataArtist");
    m_sheetmetadataAlbum = field(m_form, "sheetmetadataAlbum");
    m_sheetmetadataTitle = field(m_form, "sheetmetadataTitle");
    m_sheetmetadataYear = field(m_form, "sheetmetadataYear");
    m_ArtistLabel = label(m_form, "ArtistLabel", Translations::_ArtistLabel());
    m_AlbumLabel = label(m_form, "AlbumLabel", Translations::_AlbumLabel());
    m_TitleLabel = label(m_form, "TitleLabel", Translations::_TitleLabel());
    m_YearLabel = label(m_form, "YearLabel", Translations::_YearLabel());
    m_GenreLabel = label(m_form, "GenreLabel", Translations::_GenreLabel());

    m_MetaCoverButton = button(m_form, "MetaCoverButton", Translations::_buttonLoadPicture());
    connect(m_MetaCoverButton, &QPushButton::clicked, this, [this] { MetaCoverButton_Action(); });

    m_sheetmetadataNumber = field(m_form, "sheetmetadataNumber");
    m_sheetmetadataNumberTotal = field(m_form, "sheetmetadataNumberTotal");
    m_TracknumberLabel = label(m_form, "TracknumberLabel", Translations::_TracknumberLabel());
    m_OfLabel = label(m_form, "OfLabel", Translations::_OfLabel(), Qt::AlignCenter);

    m_PushButton3 = button(m_form, "PushButton3", Translations::_buttonCancel());
    connect(m_PushButton3, &QPushButton::clicked, this, [this] { PushButton3_Action(); });

    m_sheetmetadataComposer = field(m_form, "sheetmetadataComposer");
    m_sheetmetadataComments = field(m_form, "sheetmetadataComments");
    m_sheetmetadataAlbumPerformer = field(m_form, "sheetmetadataAlbumPerformer");
    m_AlbumPerformerLabel = label(m_form, "AlbumPerformerLabel", Translations::_AlbumPerformerLabel());
    m_ComposerLabel = label(m_form, "ComposerLabel", Translations::_ComposerLabel());
    m_CommentLabel = label(m_form, "CommentLabel", Translations::_CommentLabel());
    m_CoverLabel = label(m_form, "CoverLabel", Translations::_CoverLabel());

    m_MetaCoverButton1 = button(m_form, "MetaCoverButton1", Translations::_buttonDownloadPicture());
    // Never shown: a screen reader does not meet it either, and a press that reaches it while hidden does nothing.
    m_MetaCoverButton1->setVisible(false);
    AccessibleNames::hideFromScreenReaders(m_MetaCoverButton1);
    connect(m_MetaCoverButton1, &QPushButton::clicked, this, [this] {
        if (m_MetaCoverButton1->isVisible())
            MetaCoverButton1_Action();
    });

    m_sheetmetadataCopyright = field(m_form, "sheetmetadataCopyright");
    m_CopyrightLabel = label(m_form, "CopyrightLabel", QStringLiteral("Copyright:"));

    m_sheetmetadataGenre = place(new QComboBox, m_form, "sheetmetadataGenre");
    m_sheetmetadataGenre->setEditable(true);
    // A genre typed by the user stays in the edit line and is not added to the list when Enter is
    // pressed.
    m_sheetmetadataGenre->setInsertPolicy(QComboBox::NoInsert);
    // Without this, an editable combo box completes what is typed from its list: "Ro" could turn
    // into "Rock" and be stored that way.
    m_sheetmetadataGenre->setCompleter(nullptr);
    m_sheetmetadataGenre->addItems(genres());
    m_sheetmetadataGenre->setCurrentIndex(0);
    // Each field is named by the label at its left ("of" names the track total), for screen readers too.
    const std::pair<QLabel*, QWidget*> labelled[] = {
        {m_ArtistLabel, m_sheetmetadataArtist},     {m_AlbumLabel, m_sheetmetadataAlbum},
        {m_TitleLabel, m_sheetmetadataTitle},       {m_AlbumPerformerLabel, m_sheetmetadataAlbumPerformer},
        {m_ComposerLabel, m_sheetmetadataComposer}, {m_TracknumberLabel, m_sheetmetadataNumber},
        {m_OfLabel, m_sheetmetadataNumberTotal},    {m_YearLabel, m_sheetmetadataYear},
        {m_GenreLabel, m_sheetmetadataGenre},       {m_CopyrightLabel, m_sheetmetadataCopyright},
        {m_CommentLabel, m_sheetmetadataComments},
    };
    for (const auto& [label, field] : labelled)
        label->setBuddy(field);
    AccessibleNames::nameControlsAfterTheirLabels(this);

    m_pushbuttonnext = button(m_form, "pushbuttonnext", Translations::_buttonnext());
    // Click focus keeps the button out of the Tab chain, which is why the order in
    // _CreateControls1 does not list it.
    m_pushbuttonnext->setFocusPolicy(Qt::ClickFocus);
    connect(m_pushbuttonnext, &QPushButton::clicked, this, [this] { pushbuttonnext_Action(); });
    m_pushbuttonPrev = button(m_form, "pushbuttonPrev", Translations::_buttonPrev());
    connect(m_pushbuttonPrev, &QPushButton::clicked, this, [this] { pushbuttonPrev_Action(); });
}

void sheetMetaData::_CreateControls1()
{
    m_ProgressWheel1 = place(new ProgressWheel, m_form, "ProgressWheel1");
    m_ProgressWheel1->setVisible(false);

    // The keyboard order: the fields from the top, then the buttons; Next is reached by the mouse only.
    const QList<QWidget*> order = {
        m_sheetmetadataArtist,
        m_sheetmetadataAlbum,
        m_sheetmetadataTitle,
        m_sheetmetadataAlbumPerformer,
        m_sheetmetadataComposer,
        m_sheetmetadataNumber,
        m_sheetmetadataNumberTotal,
        m_sheetmetadataYear,
        m_sheetmetadataCopyright,
        m_sheetmetadataComments,
        m_PushButton3,
        m_PushButton1,
        m_MetaCoverButton,
        m_MetaCoverButton1,
        m_sheetmetadataGenre,
        m_pushbuttonPrev,
    };
    // Each call ties one neighbour to the next, and the pairs must run from the front: Artist to
    // Album, then Album to Title. Set out of order, they would not join into one chain.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
}

// Also serves a sheet that is already open, which is then raised and activated. The fit is
// repeated because fonts, texts or the screen may have changed since the constructor ran.
void sheetMetaData::Show()
{
    fitToScreen();
    // Set before show(), since a change of modality does not take effect on a visible window.
    // Window modality blocks the parent's window; with no parent it would block nothing, so the
    // whole application is blocked instead.
    setWindowModality(parentWidget() ? Qt::WindowModal : Qt::ApplicationModal);
    show();
    raise();
    activateWindow();
}

void sheetMetaData::keyPressEvent(QKeyEvent* event)
{
    // Escape does not cancel the sheet: only the Cancel button does.
    if (event->key() == Qt::Key_Escape) {
        // Accepted and not passed on, because QDialog would reject the dialog on this key.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void sheetMetaData::closeEvent(QCloseEvent* event)
{
    // The sheet is deleted only some time after it closes. Giving up the shared pointer now makes
    // a call of instance() in between create a new sheet and not return the closing one.
    if (theSheet() == this)
        theSheet() = nullptr;
    // The search reports to this sheet, so it is stopped before the sheet goes away.
    if (m_coverSearch)
        m_coverSearch->abort();
    QDialog::closeEvent(event);
}

// Ties each tag field to the member that holds its loaded value, for reading and for writing. Null
// comes back only for TagFieldCount; callers loop below it and dereference unchecked, so a new
// field needs its case here.
QString* sheetMetaData::loadedValue(TagField f)
{
    switch (f) {
    case Artist:
        return &originalArtist;
    case Album:
        return &originalAlbum;
    case Title:
        return &originalTitle;
    case AlbumPerformer:
        return &originalAlbumPerformer;
    case Composer:
        return &originalComposer;
    case Number:
        return &originalNumber;
    case NumberTotal:
        return &originalTotalNumber;
    case Year:
        return &originalYear;
    case Genre:
        return &originalGenre;
    case Copyright:
        return &originalCopyright;
    case Comment:
        return &originalComment;
    case TagFieldCount:
        break;
    }
    return nullptr;
}

// Reads the controls into one record indexed by TagField. setFormTexts is its mirror, and both
// must cover the same fields, or a text is lost each time CheckIllegalChars sends the form through
// them.
FormTexts sheetMetaData::formTexts() const
{
    FormTexts t;
    t[Artist] = m_sheetmetadataArtist->text();
    t[Album] = m_sheetmetadataAlbum->text();
    t[Title] = m_sheetmetadataTitle->text();
    t[AlbumPerformer] = m_sheetmetadataAlbumPerformer->text();
    t[Composer] = m_sheetmetadataComposer->text();
    t[Number] = m_sheetmetadataNumber->text();
    t[NumberTotal] = m_sheetmetadataNumberTotal->text();
    t[Year] = m_sheetmetadataYear->text();
    // For an editable box this is the text in the edit line, so a genre outside the list is
    // returned as typed.
    t[Genre] = m_sheetmetadataGenre->currentText();
    t[Copyright] = m_sheetmetadataCopyright->text();
    t[Comment] = m_sheetmetadataComments->text();
    return t;
}

void sheetMetaData::setFormTexts(const FormTexts& t)
{
    m_sheetmetadataArtist->setText(t[Artist]);
    m_sheetmetadataAlbum->setText(t[Album]);
    m_sheetmetadataTitle->setText(t[Title]);
    m_sheetmetadataAlbumPerformer->setText(t[AlbumPerformer]);
    m_sheetmetadataComposer->setText(t[Composer]);
    m_sheetmetadataNumber->setText(t[Number]);
    m_sheetmetadataNumberTotal->setText(t[NumberTotal]);
    m_sheetmetadataYear->setText(t[Year]);
    // Sets the edit line directly; choosing by list entry would fail for a genre that is not
    // listed.
    m_sheetmetadataGenre->setEditText(t[Genre]);
    m_sheetmetadataCopyright->setText(t[Copyright]);
    m_sheetmetadataComments->setText(t[Comment]);
}

FormTexts sheetMetaData::loadedValues() const
{
    // loadedValue returns a writable pointer and so is not const. The cast is harmless here, as
    // the values are only copied.
    auto* self = const_cast<sheetMetaData*>(this);
    FormTexts t;
    for (int f = 0; f < TagFieldCount; ++f)
        t[f] = *self->loadedValue(TagField(f));
    return t;
}

// Fills the form from the queue's selection and takes the new texts as the loaded values. The
// result is true in each case, so it does not tell whether anything was loaded.
bool sheetMetaData::loadMetaData()
{
    const FormLoad load = loadSelection(m_queue, Resources::noimageavailable());
    m_pushbuttonPrev->setEnabled(load.navigationEnabled);
    m_pushbuttonnext->setEnabled(load.navigationEnabled);
    // With nothing to load, the form, the cover and the loaded values stay as they were; only the
    // Previous and Next buttons have been updated.
    if (!load.loaded)
        return true;
    m_sheetmetadataCover->setBackdrop(load.cover);
    setFormTexts(load.texts);
    if (!load.severalRows) {
        selectedRow = load.selectedRow;
        m_selectedRowId = load.selectedRowId;
    }
    // The loaded values are what the controls hold now.
    const FormTexts shown = formTexts();
    // Read back from the controls and not copied from load.texts, so that a text which a control
    // holds differently does not later pass for an edit by the user.
    for (int f = 0; f < TagFieldCount; ++f)
        *loadedValue(TagField(f)) = shown[f];
    return true;
}

bool sheetMetaData::PictureCompare(const QImage& a, const QImage& b, int step, int percent)
{
    // The qualified name is needed: without it the call would find this member again and never
    // end.
    return MetadataEditor::PictureCompare(a, b, step, percent);
}

// Writes the cleaned texts back into the controls. CheckChanges reads the form afresh, so this
// must run before it.
bool sheetMetaData::CheckIllegalChars()
{
    setFormTexts(MetadataEditor::CheckIllegalChars(formTexts()));
    return true;
}

// The row the sheet was loaded for, looked up by id so that it is still found after rows have
// moved. An id of 0 means that none is known; then the remembered index counts if it is still
// valid, and otherwise the answer is -1.
int sheetMetaData::editedRow() const
{
    // m_queue is a plain reference and stays writable even in a const method; the const reference
    // holds this lookup to the queue's read-only calls.
    const QueueModel& queue = m_queue;
    if (m_selectedRowId == 0)
        return queue.isValidRow(selectedRow) ? selectedRow : -1;
    return queue.indexOfId(m_selectedRowId);
}

// Passes on the texts now in the form, the texts as loaded and the row they belong to. The result
// is the same in each case and storeForm does not look at it.
bool sheetMetaData::CheckChanges()
{
    MetadataEditor::CheckChanges(m_queue, formTexts(), loadedValues(), editedRow());
    return false;
}

// The single way from the form to the queue, in a fixed order: clean the texts, hand them over,
// then commit the rows together with the cover.
void sheetMetaData::storeForm()
{
    CheckIllegalChars();
    CheckChanges();
    PendingCover cover;
    // coverHolder is not emptied when another row is loaded, so it can still hold an earlier
    // picture. This flag is what tells whether the cover belongs to the present edit.
    cover.changed = globalProperties::coverartIsChanged;
    cover.wellPicture = m_sheetmetadataCover->Backdrop();
    cover.coverHolder = coverHolder;
    commitSelectedRows(m_queue, cover);
}

void sheetMetaData::PushButton1_Action()
{
    // Storing comes first, as close() gives up the sheet.
    storeForm();
    close();
}

// Closes without storeForm, so texts typed since the last load or move are not written.
void sheetMetaData::PushButton3_Action() { instance(m_queue, m_dialogs, m_network)->close(); }

// The form is stored while the old row is still selected, then the selection moves, then the form
// is loaded anew. Loading before storing would overwrite the user's edits with the next row's
// texts.
void sheetMetaData::moveTo(int leave, int enter)
{
    storeForm();
    moveSelection(m_queue, leave, enter);
    instance(m_queue, m_dialogs, m_network)->loadMetaData();
    // The sheet now shows the new row's own cover.
    globalProperties::coverartIsChanged = false;
}

// A negative row means there is no row to step from, and the press does nothing. Otherwise,
// leaving row 4 calls moveTo(4, 5) here and moveTo(4, 3) in pushbuttonPrev_Action.
void sheetMetaData::pushbuttonnext_Action()
{
    const int leave = rowToLeaveForNext(m_queue);
    if (leave >= 0)
        moveTo(leave, leave + 1);
}

void sheetMetaData::pushbuttonPrev_Action()
{
    const int leave = rowToLeaveForPrevious(m_queue);
    if (leave >= 0)
        moveTo(leave, leave - 1);
}

void sheetMetaData::sheetmetadataCover_Open()
{
    m_sheetmetadataCover->AcceptPictureDrop();
    // CoverWell::acceptedFile looks for exactly this spelling. Registering "image/jpeg" would
    // switch drops on, yet no file would be accepted.
    m_sheetmetadataCover->AcceptFileDrop(QStringLiteral("image/jpg"));
}

// Keeps the picture as read in coverHolder and puts the scaled one in the well. The file's path
// goes to the edited row at once; the picture itself waits for storeForm, which the flag set last
// tells about it.
void sheetMetaData::takePendingCover(const QImage& picture, const QImage& shown, const QString& coverFile)
{
    coverHolder = picture;
    m_sheetmetadataCover->setBackdrop(shown);
    if (!coverFile.isEmpty())
        setCoverFile(m_queue, editedRow(), coverFile);
    globalProperties::coverartIsChanged = true;
}

// Takes a dropped file and equally one chosen with the Load Picture button. It returns before the
// picture is read; coverLoaded tells the outcome.
void sheetMetaData::sheetmetadataCover_DropObject(const QString& file)
{
    // A large picture takes a while to read and scale: that happens on a worker, the sheet stays responsive. A
    // picture asked for later wins; an earlier one that arrives after it is dropped.
    struct Loaded {
        QImage picture;
        QImage shown;
        QString error;
    };
    // Numbers the request. If file A gets 1 and file B gets 2 and A finishes last, 1 no longer
    // equals the counter and A is discarded.
    const quint64 request = ++m_coverRequest;
    const QString path = QFileInfo(file).absoluteFilePath();
    // Ids and not row numbers, because the queue may change while the worker reads; comparing them
    // later shows whether the sheet still edits the same rows.
    const QList<quint64> rowIds = targetRowIds();
    // A child of the sheet: if the sheet is destroyed first, the watcher goes with it and the
    // handler below cannot run on a deleted sheet.
    auto* watcher = new QFutureWatcher<Loaded>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, request, path, rowIds] {
        const Loaded loaded = watcher->result();
        // The watcher is the sender of this very signal, so it must not be deleted directly here.
        watcher->deleteLater();
        // A superseded request ends silently, with neither an error message nor coverLoaded; only
        // the latest one reports.
        if (request != m_coverRequest)
            return;
        if (loaded.picture.isNull()) {
            m_dialogs.message(loaded.error, path, Dialogs::Caution);
            Q_EMIT coverLoaded(false);
            return;
        }
        if (targetRowIds() == rowIds)
            takePendingCover(loaded.picture, loaded.shown, path);
        else // the sheet has moved on: the rows the picture was dropped for take it themselves
            FoundCover::giveToRows(m_queue, rowIds, loaded.picture, loaded.shown, path);
        Q_EMIT coverLoaded(true);
    });
    // Set after the connection, so that a quick result cannot finish unnoticed. The worker gets
    // its own copy of the path and touches neither the sheet nor its widgets.
    watcher->setFuture(QtConcurrent::run([path] {
        Loaded l;
        l.picture = readCoverFile(path, &l.error);
        l.shown = globalFunctions::ScalePicture(l.picture, kCoverSize, kCoverSize);
        return l;
    }));
}

void sheetMetaData::MetaCoverButton_Action()
{
    const QStringList files = m_dialogs.openFiles(QString(), QString(), QString());
    // An empty list means that no file was chosen. Of several files only the first is used, as
    // with a drop.
    if (files.isEmpty())
        return;
    sheetmetadataCover_DropObject(files.first());
}

// Looks for a cover online by the artist and a term made from album and title. The checks come
// before anything is changed, so an early return leaves the wheel and the button's caption as they
// were.
void sheetMetaData::MetaCoverButton1_Action()
{
    const QString artist = m_sheetmetadataArtist->text();
    const QString album = m_sheetmetadataAlbum->text();
    const QString title = m_sheetmetadataTitle->text();
    if (artist.isEmpty()) {
        m_dialogs.message(artistMissingMessage());
        return;
    }
    // One of the two is enough to make a search term; only when both are empty is there nothing to
    // search for.
    if (album.isEmpty() && title.isEmpty()) {
        m_dialogs.message(termMissingMessage());
        return;
    }
    if (!m_network.isOnline()) {
        m_dialogs.message(offlineMessage());
        return;
    }
    // The second flag covers the stretch after the search itself has ended, while coverSearchEnded
    // still saves the picture on a worker.
    if ((m_coverSearch && m_coverSearch->isRunning()) || m_keepingFoundCover)
        return; // one search at a time; the button reads "Please wait.." meanwhile

    // The wheel turns only when it is both visible and enabled; endCoverSearch takes both back.
    m_ProgressWheel1->setVisible(true);
    m_ProgressWheel1->setEnabled(true);
    m_MetaCoverButton1->setText(Translations::_buttonPleasewait());

    const QString term = coverSearchTerm(album, title);
    // The result belongs to the rows the search is for, whichever rows the sheet shows when it ends. A picture
    // dropped or loaded for them meanwhile is a later request and wins over it.
    const QList<quint64> rows = targetRowIds();
    // Shares its counter with dropped files. A drop still loading as number 3 is outdated once the
    // search takes 4, and a drop made during the search takes 5, so the search no longer matches.
    const quint64 request = ++m_coverRequest;
    auto* search = new OnlineCoverSearch(artist, term, this);
    m_coverSearch = search;
    // Artist and term are captured as copies: the fields may be edited while the search runs, and
    // a message must name what was searched for.
    connect(search, &OnlineCoverSearch::finished, this,
            [this, search, artist, term, rows, request](const QImage& picture) {
                search->deleteLater();
                coverSearchEnded(picture, artist, term, rows, request);
            });
    search->start();
}

// The ids of the rows that a cover asked for now would go to. Two results are equal only with the
// same ids in the same order, which is how the handlers see that the sheet has moved on.
QList<quint64> sheetMetaData::targetRowIds() const
{
    const QueueModel& queue = m_queue;
    QList<quint64> ids;
    for (const int i : targetRows(queue, editedRow()))
        ids << queue.idAt(i);
    return ids;
}

void sheetMetaData::coverSearchEnded(const QImage& picture, const QString& artist, const QString& term,
                                     const QList<quint64>& rowIds, quint64 request)
{
    // A null picture means that nothing was found; there is nothing to save, so the search ends
    // here without a worker.
    if (picture.isNull()) {
        endCoverSearch(false, artist, term);
        return;
    }
    // The found cover is kept under a name made from the term, in this run's private temporary folder, replacing a
    // file of that name from an earlier search. Writing a large picture and scaling it take a while: that happens
    // on a worker, and the sheet takes the result once both are done.
    struct Kept {
        bool saved = false;
        QString reason;
        QImage shown;
    };
    const QString file = TemporaryCovers::fixed(coverSearchFileName(term));
    // Raised before the worker starts and lowered when its result arrives, so that no second
    // search begins in between.
    m_keepingFoundCover = true;
    auto* watcher = new QFutureWatcher<Kept>(this);
    connect(watcher, &QFutureWatcherBase::finished, this,
            [this, watcher, picture, artist, term, rowIds, request, file] {
                const Kept kept = watcher->result();
                watcher->deleteLater();
                m_keepingFoundCover = false;
                // The rows are compared before the request number. A drop made for other rows also
                // raises the counter, and it should not cost the rows that were searched for their
                // cover.
                if (!kept.saved) {
                    // A row shows a cover only together with its file: without the file the cover stays as it was.
                    m_dialogs.message(FoundCover::notSavedMessage(file, kept.reason));
                } else if (targetRowIds() != rowIds) {
                    // The sheet has moved on: the rows the search was for take the cover themselves.
                    FoundCover::giveToRows(m_queue, rowIds, picture, kept.shown, file);
                } else if (request == m_coverRequest) {
                    takePendingCover(picture, kept.shown, file);
                }
                // True here means that the search found a picture, not that the sheet shows it: it
                // is also sent when saving failed or a later request won.
                endCoverSearch(true, artist, term);
            });
    watcher->setFuture(QtConcurrent::run([picture, file] {
        Kept k;
        k.saved = FoundCover::save(picture, file, &k.reason);
        // Scaling is skipped when saving failed, since the picture is then not shown anywhere.
        if (k.saved)
            k.shown = globalFunctions::ScalePicture(picture, kCoverSize, kCoverSize);
        return k;
    }));
}

// The common end of a search, with or without a picture. The wheel stops before the message
// appears, and the signal comes last, when the button has its usual caption back.
void sheetMetaData::endCoverSearch(bool found, const QString& artist, const QString& term)
{
    m_ProgressWheel1->setVisible(false);
    m_ProgressWheel1->setEnabled(false);
    if (!found)
        m_dialogs.message(coverNotFoundMessage(artist, term), {}, Dialogs::Information);
    m_MetaCoverButton1->setText(Translations::_buttonDownloadPicture());
    Q_EMIT coverSearchFinished(found);
}
