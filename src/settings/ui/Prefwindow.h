#pragma once
#include <QMainWindow>
#include <QToolBar>

#include "app/ControlValues.h"

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class Dialogs;
class QStackedWidget;
class SettingsLoader;
class SystemActions;
class QVariantAnimation;
class FittingScrollArea;

// The preferences window's toolbar: the General and Metadata items.
class Toolbar1 : public QToolBar {
    Q_OBJECT
public:
    explicit Toolbar1(QWidget* parent = nullptr);
    QAction* GeneralMenu = nullptr;
    QAction* MetadataMenu = nullptr;
};

// The preferences window. Its controls are the live general settings: LiveSettings::pref() snapshots them and
// the settings file sets them (through SettingsLoader). One instance, created hidden on first use and only ever
// hidden again, never closed, until the program quits.
class Prefwindow : public QMainWindow {
    Q_OBJECT
public:
    enum Page { GeneralPage = 0, MetadataPage = 1, UpdatePage = 2, BlankPage = 3 };

    static Prefwindow* instance();
    // Registers the live-settings provider and connects the values loader announces (once per loader); both create
    // the window on first use.
    static void registerSettings(SettingsLoader& loader);
    // Deletes the instance (tests); the next instance() builds a new one at the initial values.
    static void discardInstance();

    // The controls, named as their objectName.
    QStackedWidget* PagePanel1() const { return m_PagePanel1; }
    QComboBox* WhenFinished() const { return m_WhenFinished; }
    QLabel* FinishedLabel() const { return m_FinishedLabel; }
    QLabel* MiscLabel() const { return m_MiscLabel; }
    QCheckBox* PrefSameFolder() const { return m_PrefSameFolder; }
    QCheckBox* PrefaddiTunes() const { return m_PrefaddiTunes; }
    QCheckBox* PrefWriteCommentdefault() const { return m_PrefWriteCommentdefault; }
    QCheckBox* PrefIgnoreMetadata() const { return m_PrefIgnoreMetadata; }
    QPlainTextEdit* PrefDefaultComment() const { return m_PrefDefaultComment; }
    QLabel* MiscLabel1() const { return m_MiscLabel1; }
    QLineEdit* OutputPath() const { return m_OutputPath; }
    QPushButton* PushButton1() const { return m_PushButton1; }
    QFrame* Separator2() const { return m_Separator2; }
    QFrame* Separator1() const { return m_Separator1; }
    QComboBox* PrefAllowedThreads() const { return m_PrefAllowedThreads; }
    QLabel* MiscLabel2() const { return m_MiscLabel2; }
    QFrame* Separator3() const { return m_Separator3; }
    QComboBox* CopyFolderHierarchy() const { return m_CopyFolderHierarchy; }
    QLabel* MiscLabel21() const { return m_MiscLabel21; }
    QLabel* MiscLabel211() const { return m_MiscLabel211; }
    QComboBox* TracknumberFormat() const { return m_TracknumberFormat; }
    QPushButton* PushButton2() const { return m_PushButton2; }
    QCheckBox* PrefRemoveSourceFile() const { return m_PrefRemoveSourceFile; }
    QFrame* Separator4() const { return m_Separator4; }
    QLabel* MiscLabel22() const { return m_MiscLabel22; }
    QComboBox* SilenceGap() const { return m_SilenceGap; }
    QCheckBox* Prefoverwritefiles() const { return m_Prefoverwritefiles; }
    QCheckBox* PrefChangeFIleName() const { return m_PrefChangeFIleName; }
    QFrame* Separator5() const { return m_Separator5; }
    Toolbar1* Toolbar11() const { return m_Toolbar11; }

    // The controls' values by name; and setting them from a snapshot (as the user would).
    PrefSettings snapshot() const;
    void apply(const PrefSettings& values);

    // Handlers.
    void PushButton1_Action(); // Output Folder
    void PushButton2_Action(); // Check Now
    void SilenceGap_Change();
    void Toolbar11_Action(QAction* item);
    // The close request: while the program is not quitting the window is only hidden. Returns true when the
    // close was refused (the window was hidden instead).
    bool Event_CancelClose(bool appQuitting);

    // The size a toolbar click gives the window for a page (never smaller than the page needs).
    QSize sizeForPage(int page) const;

    // No toolbar menu on a right click: the toolbar must stay.
    QMenu* createPopupMenu() override;

    // Keeps the window within the room its screen has: on a small screen the page scrolls.
    void fitToScreen();

signals:
    // A toolbar click has finished its resize and shows page.
    void pageShown(int page);
    // "Check Now": the user asks for an update check.
    void updateCheckRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Asks and tells through dialogs; offers what actions can do.
    Prefwindow(Dialogs& dialogs, SystemActions& actions);
    Dialogs& m_dialogs;
    SystemActions& m_actions;
    void CreateControls();
    void showPageResized(int page);

    QStackedWidget* m_PagePanel1 = nullptr;
    QComboBox* m_WhenFinished = nullptr;
    QLabel* m_FinishedLabel = nullptr;
    QLabel* m_MiscLabel = nullptr;
    QCheckBox* m_PrefSameFolder = nullptr;
    QCheckBox* m_PrefaddiTunes = nullptr;
    QCheckBox* m_PrefWriteCommentdefault = nullptr;
    QCheckBox* m_PrefIgnoreMetadata = nullptr;
    QPlainTextEdit* m_PrefDefaultComment = nullptr;
    QLabel* m_MiscLabel1 = nullptr;
    QLineEdit* m_OutputPath = nullptr;
    QPushButton* m_PushButton1 = nullptr;
    QFrame* m_Separator2 = nullptr;
    QFrame* m_Separator1 = nullptr;
    QComboBox* m_PrefAllowedThreads = nullptr;
    QLabel* m_MiscLabel2 = nullptr;
    QFrame* m_Separator3 = nullptr;
    QComboBox* m_CopyFolderHierarchy = nullptr;
    QLabel* m_MiscLabel21 = nullptr;
    QLabel* m_MiscLabel211 = nullptr;
    QComboBox* m_TracknumberFormat = nullptr;
    QPushButton* m_PushButton2 = nullptr;
    QCheckBox* m_PrefRemoveSourceFile = nullptr;
    QFrame* m_Separator4 = nullptr;
    QLabel* m_MiscLabel22 = nullptr;
    QComboBox* m_SilenceGap = nullptr;
    QCheckBox* m_Prefoverwritefiles = nullptr;
    QCheckBox* m_PrefChangeFIleName = nullptr;
    QFrame* m_Separator5 = nullptr;
    Toolbar1* m_Toolbar11 = nullptr;
    FittingScrollArea* m_scroll = nullptr;

    QVariantAnimation* m_resize = nullptr;
    bool m_quitting = false;
};
