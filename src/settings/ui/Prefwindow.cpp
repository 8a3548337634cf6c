/*
 * Builds and runs the single preferences window, whose controls are themselves the store of the
 * general settings. Each stored control takes its name and initial value from its setting key;
 * snapshot() and apply() then move values out and in by that name. A toolbar click goes through
 * Toolbar11_Action to showPageResized, which animates the page stack's fixed size while the
 * window's layout follows it. Closing hides the window until the application quits, so the
 * controls keep their values in between.
 */
#include "settings/ui/Prefwindow.h"

#include "platform/ui/AccessibleNames.h"
#include "platform/ui/ScreenFit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "app/globalProperties.h"
#include "app/Resources.h"
#include "app/Translations.h"
#include "app/LiveSettings.h"
#include "platform/Dialogs.h"
#include "platform/SpecialFolders.h"
#include "platform/SystemActions.h"
#include "settings/Preferences.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsFile.h"
#include "settings/ui/ControlSnapshot.h"
#include "settings/ui/SettingsWindows.h"
#include "settings/ui/WidgetParts.h"

namespace {

using WidgetParts::named;
using WidgetParts::separator;

// Set by instance(), deleted and cleared by discardInstance(). The window has no parent that would
// delete it.
Prefwindow* s_instance = nullptr;

// The content sizes the window takes: at creation, and after a click on General or Metadata.
constexpr int pageWidth = 507;
// Used for a page number that is neither General nor Metadata, such as the -1 the constructor
// passes.
constexpr int initialHeight = 460;
constexpr int generalHeight = 368;
constexpr int metadataHeight = 160;
constexpr int resizeMilliseconds = 200;

QLabel* label(const QString& text, const char* name)
{
    auto* l = named(new QLabel(text), name);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// A stored setting's control, named and set as the setting's key gives.
QComboBox* popup(const QStringList& items, const ChoiceKey& key)
{
    auto* c = named(new QComboBox, key.control);
    c->addItems(items);
    // The items must be in place first, since an empty combo box has no index to select.
    c->setCurrentIndex(key.initial);
    return c;
}

QCheckBox* checkBox(const QString& caption, const CheckKey& key)
{
    auto* c = named(new QCheckBox(caption), key.control);
    c->setChecked(key.initial);
    return c;
}

} // namespace

Toolbar1::Toolbar1(QWidget* parent) : QToolBar(parent)
{
    setObjectName(QStringLiteral("Toolbar11"));
    setMovable(false);
    setFloatable(false);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    AccessibleNames::nameToolBarExtension(this);
    GeneralMenu =
        addAction(QIcon(QPixmap::fromImage(Resources::GeneralPreferences())), Translations::_ToolbarGeneral());
    GeneralMenu->setObjectName(QStringLiteral("GeneralMenu"));
    MetadataMenu = addAction(QIcon(QPixmap::fromImage(Resources::metadataicon())), QStringLiteral("Metadata"));
    MetadataMenu->setObjectName(QStringLiteral("MetadataMenu"));
    // The pages are reached from the keyboard too: Tab reaches each page button, Space presses it.
    for (QAction* page : {GeneralMenu, MetadataMenu})
        if (QWidget* button = widgetForAction(page))
            button->setFocusPolicy(Qt::TabFocus);
    // The toolbar is the only way to the pages: it cannot be hidden.
    toggleViewAction()->setEnabled(false);
    toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::PreventContextMenu);
}

Prefwindow* Prefwindow::instance()
{
    // The window keeps references to both objects fetched here, so they must outlive it.
    if (!s_instance)
        s_instance = new Prefwindow(SettingsWindows::dialogs(), SettingsWindows::systemActions());
    return s_instance;
}

void Prefwindow::registerSettings(SettingsLoader& loader)
{
    // The lambda looks the instance up when it runs, not now. Registering therefore builds no
    // window, and after discardInstance() the next call reaches the new window instead of a
    // dangling pointer.
    LiveSettings::setPrefProvider([] { return instance()->snapshot(); });
    // Only the loader handed over last is listened to.
    static QMetaObject::Connection loaded;
    // On the first call the connection is still empty and this does nothing. Later it drops the
    // previous loader, so that one announcement does not apply values from two sources.
    disconnect(loaded);
    loaded =
        connect(&loader, &SettingsLoader::prefLoaded, &loader, [](const PrefSettings& v) { instance()->apply(v); });
}

void Prefwindow::discardInstance()
{
    // Deleting a null pointer is harmless. Pointers that callers got from the control accessors
    // dangle after this.
    delete s_instance;
    s_instance = nullptr;
}

Prefwindow::Prefwindow(Dialogs& dialogs, SystemActions& actions)
    : QMainWindow(nullptr), m_dialogs(dialogs), m_actions(actions)
{
    setObjectName(QStringLiteral("Prefwindow"));
    setWindowTitle(Translations::_Preferences());
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    // Must come first: the lines below use the page stack, and the fitting needs the scroll area
    // and the toolbar.
    CreateControls();
    // The window follows its content's fixed size: the user cannot resize it, the page switch does.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // -1 matches no page, so the window opens at 507 by 460, or larger if the General page needs
    // it.
    m_PagePanel1->setFixedSize(sizeForPage(-1));
    // Once framed by the window manager, the window takes the screen's room within its frame.
    ScreenFit::keepWithin(this, [this] {
        // The order matters: the scroll area gets its room, the layout turns that into the
        // window's new size, and only then is the window moved.
        fitToScreen();
        layout()->activate();
        ScreenFit::moveWithin(this);
    });
    // Set here as well, so the window provides its values even if it was built through instance()
    // without registerSettings().
    LiveSettings::setPrefProvider([] { return instance()->snapshot(); });
    // From this signal on, closeEvent lets the window really close.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { m_quitting = true; });

    // Escape and Ctrl+W close the window, which only hides it.
    auto* hide = new QAction(this);
    hide->setObjectName(QStringLiteral("HidePreferences"));
    QList<QKeySequence> keys{QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::Key_Escape)};
    // Standard keys already in the list are skipped. If the desktop gives Ctrl+F4 and Ctrl+W, only
    // Ctrl+F4 is added to the two above.
    for (const QKeySequence& k : QKeySequence::keyBindings(QKeySequence::Close))
        if (!keys.contains(k))
            keys << k; // the desktop's own close keys too
    hide->setShortcuts(keys);
    hide->setShortcutContext(Qt::WindowShortcut);
    connect(hide, &QAction::triggered, this, &QWidget::close);
    // A shortcut works only once its action belongs to a widget.
    addAction(hide);
}

QMenu* Prefwindow::createPopupMenu()
{
    // No menu of toolbars to switch off.
    return nullptr;
}

void Prefwindow::CreateControls()
{
    m_PagePanel1 = named(new QStackedWidget, "PagePanel1");
    // The page at its size; on a screen too small for it, it scrolls.
    m_scroll = named(new FittingScrollArea(m_PagePanel1), "PageScroll");
    setCentralWidget(m_scroll);

    auto* general = new QWidget;
    auto* metadata = new QWidget;
    auto* update = new QWidget;
    auto* blank = new QWidget;
    // The pages are added in the order of the Page enum, because its values are used directly as
    // stack indexes. A new page needs its enum value at the same position.
    for (QWidget* page : {general, metadata, update, blank})
        m_PagePanel1->addWidget(page);
    m_PagePanel1->setCurrentIndex(GeneralPage);

    // The controls are created without a parent and get one when a layout below takes them in. One
    // left out of the layouts would leak, and snapshot() and apply(), which search the window's
    // children, would not find it.
    m_WhenFinished = popup(SettingsFile::whenFinishedItems(), SettingKeys::whenFinished);
    m_FinishedLabel = label(Translations::_FinishedLabel(), "FinishedLabel");
    m_MiscLabel = label(Translations::_MiscLabel(), "MiscLabel");
    m_PrefSameFolder = checkBox(Translations::_PrefSameFolder(), SettingKeys::sameFolder);
    m_PrefaddiTunes = checkBox(Translations::_PrefaddiTunes(), SettingKeys::addToMusicLibrary);
    if (!m_actions.musicLibraryAvailable()) {
        // Kept (the settings file stores it) but not offered: nothing here can add to a music library.
        m_PrefaddiTunes->setEnabled(false);
        m_PrefaddiTunes->setToolTip(QStringLiteral("Not available on this system."));
    }
    m_PrefWriteCommentdefault =
        checkBox(QStringLiteral("Write default Comment Metadata"), SettingKeys::writeDefaultComment);
    m_PrefIgnoreMetadata = checkBox(Translations::_PrefIgnoreMetadata(), SettingKeys::ignoreMetadata);
    m_PrefDefaultComment = named(new QPlainTextEdit(SettingKeys::initialText(SettingKeys::defaultComment)),
                                 SettingKeys::defaultComment.control);
    m_PrefDefaultComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_PrefDefaultComment->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab leaves the field instead of typing a tab character, so the keyboard user is not caught
    // in it.
    m_PrefDefaultComment->setTabChangesFocus(true);
    m_PrefDefaultComment->setMinimumHeight(56);
    m_PrefDefaultComment->setAccessibleName(QStringLiteral("Default Comment"));
    m_MiscLabel1 = label(Translations::_MiscLabel(), "MiscLabel1");
    m_OutputPath = named(new QLineEdit, SettingKeys::outputPath.control);
    // The path is not typed: it comes from PushButton1_Action or from apply().
    m_OutputPath->setReadOnly(true);
    m_OutputPath->setMinimumWidth(300);
    // The button at its left names it.
    m_OutputPath->setAccessibleName(Translations::_OutputFolder());
    m_PushButton1 = named(new QPushButton(Translations::_OutputFolder()), "PushButton1");
    m_Separator2 = separator("Separator2");
    m_Separator1 = separator("Separator1");
    m_PrefAllowedThreads = popup(SettingsFile::allowedThreadsItems(), SettingKeys::allowedThreads);
    m_MiscLabel2 = label(QStringLiteral("Allowed threads:"), "MiscLabel2");
    m_Separator3 = separator("Separator3");
    m_CopyFolderHierarchy = popup(SettingsFile::folderHierarchyItems(), SettingKeys::folderHierarchy);
    m_MiscLabel21 = label(QStringLiteral("Folder Hierarchy:"), "MiscLabel21");
    m_MiscLabel211 = label(QStringLiteral("Tracknumber Format:"), "MiscLabel211");
    m_TracknumberFormat = popup(SettingsFile::tracknumberFormatItems(), SettingKeys::tracknumberFormat);
    m_PushButton2 = named(new QPushButton(Translations::_PrefsSparkle()), "PushButton2");
    m_PrefRemoveSourceFile = checkBox(Translations::MoveSourceFileTrash(), SettingKeys::removeSourceFile);
    m_Separator4 = separator("Separator4");
    m_MiscLabel22 = label(QStringLiteral("Merging :"), "MiscLabel22");
    m_SilenceGap = popup(SettingsFile::silenceGapItems(), SettingKeys::silenceGap);
    m_Prefoverwritefiles = checkBox(Translations::_Prefoverwritefiles(), SettingKeys::overwriteFiles);
    m_PrefChangeFIleName = checkBox(QStringLiteral("Construct Filename with Metadata."), SettingKeys::nameFromMetadata);
    m_Separator5 = separator("Separator5");
    m_Toolbar11 = new Toolbar1(this);
    addToolBar(Qt::TopToolBarArea, m_Toolbar11);

    // General page, top to bottom.
    auto* g = new QGridLayout(general);
    g->setColumnStretch(1, 1);
    int row = 0;
    // Puts one pair into the current row and moves on to the next. A null left side leaves its
    // cell empty, which lines the control up with those above it.
    auto addRow = [&](QWidget* left, QWidget* right, bool stretchRight = false) {
        // A pop-up menu's label names it.
        if (auto* l = qobject_cast<QLabel*>(left); l && qobject_cast<QComboBox*>(right))
            l->setBuddy(right);
        if (left)
            g->addWidget(left, row, 0);
        // An empty alignment lets the widget fill the whole column, as the output path does; the
        // others keep their own width at the left.
        if (right)
            g->addWidget(right, row, 1, stretchRight ? Qt::Alignment() : Qt::AlignLeft);
        ++row;
    };
    // The line spans both columns and uses up a row of its own.
    auto addLine = [&](QWidget* line) { g->addWidget(line, row++, 0, 1, 2); };
    addRow(m_MiscLabel, m_Prefoverwritefiles);
    addLine(m_Separator1);
    addRow(m_MiscLabel2, m_PrefAllowedThreads);
    addLine(m_Separator3);
    addRow(nullptr, m_PrefSameFolder);
    addRow(m_PushButton1, m_OutputPath, true);
    addLine(m_Separator5);
    addRow(nullptr, m_PrefChangeFIleName);
    addRow(m_MiscLabel21, m_CopyFolderHierarchy);
    addRow(m_MiscLabel211, m_TracknumberFormat);
    addLine(m_Separator2);
    addRow(m_MiscLabel22, m_SilenceGap);
    addLine(m_Separator4);
    addRow(m_FinishedLabel, m_WhenFinished);
    addRow(nullptr, m_PrefaddiTunes);
    addRow(nullptr, m_PrefRemoveSourceFile);
    // The calls above filled rows 0 to 15, so row is 16 here. This empty row takes the spare
    // height and keeps the others together at the top.
    g->setRowStretch(row, 1);

    // Metadata page.
    auto* m = new QGridLayout(metadata);
    m->setColumnStretch(1, 1);
    m->addWidget(m_MiscLabel1, 0, 0);
    m->addWidget(m_PrefIgnoreMetadata, 0, 1);
    m->addWidget(m_PrefWriteCommentdefault, 1, 1);
    m->addWidget(m_PrefDefaultComment, 2, 1);
    // Spare height goes to the comment field.
    m->setRowStretch(2, 1);

    // Update check page: the Check Now button alone.
    auto* u = new QVBoxLayout(update);
    u->addWidget(m_PushButton2, 0, Qt::AlignHCenter | Qt::AlignTop);

    AccessibleNames::nameControlsAfterTheirLabels(this);

    connect(m_PushButton1, &QPushButton::clicked, this, &Prefwindow::PushButton1_Action);
    connect(m_PushButton2, &QPushButton::clicked, this, &Prefwindow::PushButton2_Action);
    // currentIndexChanged also fires when code changes the index, so a value set by apply()
    // reaches Audiogap too. The initial index was set before this connection and does not.
    connect(m_SilenceGap, &QComboBox::currentIndexChanged, this, &Prefwindow::SilenceGap_Change);
    connect(m_Toolbar11, &QToolBar::actionTriggered, this, &Prefwindow::Toolbar11_Action);
}

// Searches the whole window, so controls on pages not currently shown are included.
PrefSettings Prefwindow::snapshot() const
{
    PrefSettings s;
    ControlSnapshot::read(this, s);
    return s;
}

void Prefwindow::apply(const PrefSettings& values) { ControlSnapshot::apply(this, values); }

// Takes the larger of the wanted and the needed size in each direction. If the Metadata page needs
// 480 by 190, the result is 507 by 190: the width is raised to pageWidth, and 190 beats
// metadataHeight. Any page other than Metadata is measured by the General page's content.
QSize Prefwindow::sizeForPage(int page) const
{
    int height = initialHeight;
    QWidget* content = m_PagePanel1->widget(GeneralPage);
    if (page == GeneralPage)
        height = generalHeight;
    else if (page == MetadataPage) {
        height = metadataHeight;
        content = m_PagePanel1->widget(MetadataPage);
    }
    const QSize needed = content->minimumSizeHint();
    return {std::max(pageWidth, needed.width()), std::max(height, needed.height())};
}

void Prefwindow::Toolbar11_Action(QAction* item)
{
    if (!item)
        return;
    if (item == m_Toolbar11->GeneralMenu)
        showPageResized(GeneralPage);
    if (item == m_Toolbar11->MetadataMenu)
        showPageResized(MetadataPage);
}

void Prefwindow::showPageResized(int page)
{
    // The blank page shows while the window changes size, then the chosen page.
    m_PagePanel1->setCurrentIndex(BlankPage);
    // A click came in while an earlier resize was running. Stopped before its end, that animation
    // emits no finished, so its page is neither shown nor announced.
    if (m_resize) {
        m_resize->stop();
        m_resize->deleteLater();
    }
    m_resize = new QVariantAnimation(this);
    m_resize->setDuration(resizeMilliseconds);
    m_resize->setEasingCurve(QEasingCurve::OutCubic);
    // Starts from the size reached so far, so an interrupted resize continues without a jump.
    m_resize->setStartValue(m_PagePanel1->size());
    m_resize->setEndValue(sizeForPage(page));
    connect(m_resize, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { m_PagePanel1->setFixedSize(v.toSize()); });
    // The finished handler keeps its own pointer, because m_resize may already be another
    // animation when it runs.
    QVariantAnimation* animation = m_resize;
    connect(m_resize, &QVariantAnimation::finished, this, [this, page, animation] {
        m_PagePanel1->setFixedSize(animation->endValue().toSize());
        m_PagePanel1->setCurrentIndex(page);
        animation->deleteLater();
        // Cleared before pageShown is emitted: a listener may start the next resize at once, and
        // must not find an animation that is due for deletion.
        if (m_resize == animation)
            m_resize = nullptr;
        emit pageShown(page);
    });
    m_resize->start();
}

void Prefwindow::PushButton1_Action()
{
    // While a batch runs, the folder stays as it is and no dialog opens.
    if (SettingsWindows::batchRuns())
        return;
    const QString folder = m_dialogs.selectFolder(QStringLiteral("Output Folder"), SpecialFolders::music(),
                                                  Translations::_warningselect(), Translations::_warningselectFolder());
    // Without a chosen folder the old path stays.
    if (folder.isEmpty())
        return;
    // The folder's own path, backslashes and all, with one "/" at its end.
    QString path = folder;
    // "/data/music//" is cut to "/data/music" and then gets its one slash back. The size test
    // stops at a single character, so the root "/" stays "/" and gets no second slash.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    const QFileInfo info(folder);
    // Only an existing, writable folder reaches the field. The text is set before saving because
    // the field is where snapshot() takes the path from. Otherwise the old path stays and the user
    // is told.
    if (info.isDir() && info.isWritable()) {
        m_OutputPath->setText(path);
        globalFunctions::Preferences_Save(m_dialogs);
    } else {
        m_dialogs.message(path + QStringLiteral("\r\r") + Translations::_warningpermission(), {}, Dialogs::Caution);
    }
}

// Starts no check itself; whoever is connected to the signal does.
void Prefwindow::PushButton2_Action() { Q_EMIT updateCheckRequested(); }

void Prefwindow::SilenceGap_Change()
{
    const double seconds = SettingsFile::silenceGapSeconds(m_SilenceGap->currentIndex());
    // A negative result means an index without a gap, such as -1 for no selection; the last valid
    // gap then stays.
    if (seconds >= 0)
        globalProperties::Audiogap = seconds;
}

void Prefwindow::fitToScreen()
{
    const QRect room = ScreenFit::room(this);
    if (room.isEmpty())
        return;
    // The toolbar above the page always shows.
    m_scroll->setRoom(QSize(room.width(), std::max(1, room.height() - m_Toolbar11->sizeHint().height())));
}

void Prefwindow::showEvent(QShowEvent* event)
{
    // Done at every showing, before the base class handles it, since the available room may have
    // changed while the window was hidden.
    fitToScreen();
    QMainWindow::showEvent(event);
}

// The refusal is decided and carried out here, and closeEvent only passes the answer on to Qt.
bool Prefwindow::Event_CancelClose(bool appQuitting)
{
    if (appQuitting)
        return false;
    hide();
    return true;
}

void Prefwindow::closeEvent(QCloseEvent* event)
{
    // Ignoring the event is what keeps Qt from closing the window after it was hidden.
    // closingDown() also covers the time when the application object is already being destroyed.
    if (Event_CancelClose(m_quitting || QCoreApplication::closingDown()))
        event->ignore();
    else
        event->accept();
}
