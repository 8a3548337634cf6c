#pragma once
#include <QDialog>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QRect>
#include <QString>

#include "metadata/CoverSearch.h"
#include "metadata/MetadataEditor.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class CoverWell;
class ProgressWheel;
class Dialogs;
class NetworkState;
class QueueModel;
class FittingScrollArea;

// The metadata editor: a sheet over the main window in which the user edits the tags and the cover of the queue
// rows selected in the list (or the grid, which shares the selection). It is built anew on every opening and
// freed when OK or Cancel closes it; there is never more than one.
//
// Opening it (what the Edit Metadata command, the toolbar's Metadata button and the grid's info button do after
// their own selection checks): openOnSelection(queue), or the three steps it takes: instance(queue)->loadMetaData(),
// globalProperties::coverartIsChanged = false, instance(queue)->Show().
class sheetMetaData : public QDialog {
    Q_OBJECT
public:
    // The open sheet, or a new one over queue on parent (the main window when none is given) when none is open; a
    // new sheet tells the user through dialogs and searches for covers only while network says the computer is
    // online.
    static sheetMetaData* instance(QueueModel& queue, Dialogs& dialogs, NetworkState& network,
                                   QWidget* parent = nullptr);
    // The open sheet, or nullptr.
    static sheetMetaData* existing();
    // Loads the sheet from the queue's selection, clears the pending-cover flag and shows it. Returns at once.
    static void openOnSelection(QueueModel& queue, Dialogs& dialogs, NetworkState& network, QWidget* parent = nullptr);

    // Shows the sheet modal over its window and returns at once.
    void Show();

    // Fills the form from the selected queue rows (one row, or what several have in common). Always true.
    bool loadMetaData();
    // Removes "," and "/" from the nine fields other than track number and total. Always true.
    bool CheckIllegalChars();
    // Records every field that differs from its loaded value into the edited-tag columns. Always false.
    bool CheckChanges();

    // Event handlers.
    void sheetmetadataCover_Open();
    void sheetmetadataCover_DropObject(const QString& file);
    void PushButton1_Action();      // OK
    void MetaCoverButton_Action();  // Load Picture
    void PushButton3_Action();      // Cancel
    void MetaCoverButton1_Action(); // Download Picture
    void pushbuttonnext_Action();
    void pushbuttonPrev_Action();

    // The controls, by their names (each is also the control's objectName).
    CoverWell* sheetmetadataCover() const { return m_sheetmetadataCover; }
    QPushButton* PushButton1() const { return m_PushButton1; }
    QLineEdit* sheetmetadataArtist() const { return m_sheetmetadataArtist; }
    QLineEdit* sheetmetadataAlbum() const { return m_sheetmetadataAlbum; }
    QLineEdit* sheetmetadataTitle() const { return m_sheetmetadataTitle; }
    QLineEdit* sheetmetadataYear() const { return m_sheetmetadataYear; }
    QLabel* ArtistLabel() const { return m_ArtistLabel; }
    QLabel* AlbumLabel() const { return m_AlbumLabel; }
    QLabel* TitleLabel() const { return m_TitleLabel; }
    QLabel* YearLabel() const { return m_YearLabel; }
    QLabel* GenreLabel() const { return m_GenreLabel; }
    QPushButton* MetaCoverButton() const { return m_MetaCoverButton; }
    QLineEdit* sheetmetadataNumber() const { return m_sheetmetadataNumber; }
    QLineEdit* sheetmetadataNumberTotal() const { return m_sheetmetadataNumberTotal; }
    QLabel* TracknumberLabel() const { return m_TracknumberLabel; }
    QLabel* OfLabel() const { return m_OfLabel; }
    QPushButton* PushButton3() const { return m_PushButton3; }
    QLineEdit* sheetmetadataComposer() const { return m_sheetmetadataComposer; }
    QLineEdit* sheetmetadataComments() const { return m_sheetmetadataComments; }
    QLineEdit* sheetmetadataAlbumPerformer() const { return m_sheetmetadataAlbumPerformer; }
    QLabel* AlbumPerformerLabel() const { return m_AlbumPerformerLabel; }
    QLabel* ComposerLabel() const { return m_ComposerLabel; }
    QLabel* CommentLabel() const { return m_CommentLabel; }
    QLabel* CoverLabel() const { return m_CoverLabel; }
    QPushButton* MetaCoverButton1() const { return m_MetaCoverButton1; }
    QLineEdit* sheetmetadataCopyright() const { return m_sheetmetadataCopyright; }
    QLabel* CopyrightLabel() const { return m_CopyrightLabel; }
    QComboBox* sheetmetadataGenre() const { return m_sheetmetadataGenre; }
    QPushButton* pushbuttonnext() const { return m_pushbuttonnext; }
    QPushButton* pushbuttonPrev() const { return m_pushbuttonPrev; }
    ProgressWheel* ProgressWheel1() const { return m_ProgressWheel1; }

    // The form's texts, by field, and the loaded values the last load recorded.
    MetadataEditor::FormTexts formTexts() const;
    void setFormTexts(const MetadataEditor::FormTexts& texts);
    MetadataEditor::FormTexts loadedValues() const;

    // The Download Picture search while it runs (nullptr otherwise).
    OnlineCoverSearch* coverSearch() const { return m_coverSearch; }

    // The genre list, in its order.
    static QStringList genres();

    // Properties.
    int selectedRow = 0;
    QString originalArtist;
    QString originalComposer;
    QString originalAlbum;
    QString originalAlbumPerformer;
    QString originalNumber;
    QString originalTotalNumber;
    QString originalTitle;
    QString originalYear;
    QString originalGenre;
    QString originalComment;
    QImage coverHolder;
    QString originalCopyright;

Q_SIGNALS:
    // The Download Picture search has ended and its result is applied.
    void coverSearchFinished(bool found);
    // A picture dropped on the well or chosen with Load Picture was read and applied (true) or refused (false).
    void coverLoaded(bool taken);

protected:
    static bool PictureCompare(const QImage& a, const QImage& b, int step, int percent);
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    sheetMetaData(QueueModel& queue, Dialogs& dialogs, NetworkState& network, QWidget* parent);

    QueueModel& m_queue;
    Dialogs& m_dialogs;
    NetworkState& m_network;
    void Layout();
    // Gives each control its place on the form.
    void arrangeControls();
    // Places the controls, grown where their texts need more room at the font they have, and makes the sheet no
    // larger than the screen's room: on a small screen the form scrolls.
    void fitToScreen();
    void CreateControls();
    void _CreateControls0();
    void _CreateControls1();

    // The row the one-row mode edits, as an index of the queue now (-1 when that row is gone).
    int editedRow() const;
    // Stores the form into the queue: illegal characters, changes, commit of the selected rows.
    void storeForm();
    // Makes picture (read from file, or found online) the pending cover.
    void takePendingCover(const QImage& picture, const QImage& shown, const QString& coverFile);
    // Pictures are read and scaled off the main thread; only the latest request's result is taken.
    quint64 m_coverRequest = 0;
    // rowIds: the rows the search was started for; request: its number among the cover requests.
    void coverSearchEnded(const QImage& picture, const QString& artist, const QString& term,
                          const QList<quint64>& rowIds, quint64 request);
    void endCoverSearch(bool found, const QString& artist, const QString& term);
    // A found cover is being saved and scaled: the search has not ended for the user yet.
    bool m_keepingFoundCover = false;
    // The ids of the rows the form's edits and cover go to now.
    QList<quint64> targetRowIds() const;
    void moveTo(int leave, int enter);
    QString* loadedValue(MetadataEditor::TagField field);

    quint64 m_selectedRowId = 0;
    QPointer<OnlineCoverSearch> m_coverSearch;

    // The form that holds the controls, at their places, and the area it scrolls in.
    QWidget* m_form = nullptr;
    FittingScrollArea* m_scroll = nullptr;
    // Each control with its place on the form at the usual font.
    QList<QPair<QWidget*, QRect>> m_places;

    CoverWell* m_sheetmetadataCover = nullptr;
    QPushButton* m_PushButton1 = nullptr;
    QLineEdit* m_sheetmetadataArtist = nullptr;
    QLineEdit* m_sheetmetadataAlbum = nullptr;
    QLineEdit* m_sheetmetadataTitle = nullptr;
    QLineEdit* m_sheetmetadataYear = nullptr;
    QLabel* m_ArtistLabel = nullptr;
    QLabel* m_AlbumLabel = nullptr;
    QLabel* m_TitleLabel = nullptr;
    QLabel* m_YearLabel = nullptr;
    QLabel* m_GenreLabel = nullptr;
    QPushButton* m_MetaCoverButton = nullptr;
    QLineEdit* m_sheetmetadataNumber = nullptr;
    QLineEdit* m_sheetmetadataNumberTotal = nullptr;
    QLabel* m_TracknumberLabel = nullptr;
    QLabel* m_OfLabel = nullptr;
    QPushButton* m_PushButton3 = nullptr;
    QLineEdit* m_sheetmetadataComposer = nullptr;
    QLineEdit* m_sheetmetadataComments = nullptr;
    QLineEdit* m_sheetmetadataAlbumPerformer = nullptr;
    QLabel* m_AlbumPerformerLabel = nullptr;
    QLabel* m_ComposerLabel = nullptr;
    QLabel* m_CommentLabel = nullptr;
    QLabel* m_CoverLabel = nullptr;
    QPushButton* m_MetaCoverButton1 = nullptr;
    QLineEdit* m_sheetmetadataCopyright = nullptr;
    QLabel* m_CopyrightLabel = nullptr;
    QComboBox* m_sheetmetadataGenre = nullptr;
    QPushButton* m_pushbuttonnext = nullptr;
    QPushButton* m_pushbuttonPrev = nullptr;
    ProgressWheel* m_ProgressWheel1 = nullptr;
};
