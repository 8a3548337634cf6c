#pragma once
#include <QNetworkReply>
#include <QPointer>
#include <QSharedPointer>
#include <QTextBrowser>
#include <QUrl>

#include "platform/Placement.h"
#include "updater/SparkPlug.h"
#include "updater/ui/UpdaterWindow.h"

class QFrame;
class QLabel;
class QNetworkAccessManager;
class QPushButton;

// The release-notes viewer: shows the HTML it is given and fetches nothing by itself (no pictures, no style
// sheets, no local files).
class ReleaseNotesViewer : public QTextBrowser {
    Q_OBJECT
public:
    using QTextBrowser::QTextBrowser;
    QVariant loadResource(int type, const QUrl& name) override;
};

// The window that announces a newer version: the application icon, a subtitle, a sentence naming the newest and
// the current version, the release notes, and up to three buttons chosen by the checker's settings. One window
// at most; modeless, no close box. Every button closes it and hands the choice to the checker.
class SparkPlugDialog : public UpdaterWindow {
    Q_OBJECT
public:
    // The open window, or a new one.
    static SparkPlugDialog* instance();
    // The open window, or none.
    static SparkPlugDialog* current();
    // Closes the open window without any choice, if one is open.
    static void closeIfOpen();

    // Fills the window from the checker, starts loading the release notes and shows it.
    void ShowFromObject(const QSharedPointer<SparkPlug>& checker);
    QSharedPointer<SparkPlug> CalledFrom() const { return m_calledFrom; }
    bool InitialReleasenotesLoaded() const { return m_initialReleasenotesLoaded; }

    // The buttons' actions.
    void pbInstallUpdate_Action();
    void pbRemindMeLater_Action();
    void pbSkipThisVersion_Action();
    // The viewer: a link was followed (before the first document is complete it loads in the viewer, after
    // it opens in the browser), and a document is complete.
    void hvReleasenotes_CancelLoad(const QUrl& address);
    void hvReleasenotes_DocumentComplete();

    QLabel* cvApplicationIcon() const { return m_icon; }
    QLabel* lblSubtitle() const { return m_subtitle; }
    QLabel* lblDescription() const { return m_description; }
    QLabel* lblReleasenotes() const { return m_releaseNotesLabel; }
    QTextBrowser* hvReleasenotes() const { return m_viewer; }
    QPushButton* pbInstallUpdate() const { return m_install; }
    QPushButton* pbRemindMeLater() const { return m_remind; }
    QPushButton* pbSkipThisVersion() const { return m_skip; }

    static QString kTitle();
    static QString kSubtitlePart1();
    static QString kSubtitlePart2();
    static QString kDescriptionPart1();
    static QString kDescriptionPart2();
    static QString kReleaseNotes();
    static QString kInstallUpdateCaption();
    static QString kMoreInformationCaption();
    static QString kRemindMeLaterCaption();
    static QString kQuitCaption();
    static QString kSkipThisVersionCaption();

protected:
    void aboutToClose() override;
    void fitToRoom() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    SparkPlugDialog();
    void load(const QUrl& address);
    // Gives each control its place and the window edges it keeps its distance to.
    void arrangeControls();
    // Grows the window's least size and the controls' places where their texts need more room.
    void growToTexts();
    // Places the controls at the window's size.
    void placeControls();

    struct Place {
        QWidget* control;
        QRect place;
        int locks;
    };
    QList<Place> m_places;
    QList<Placement::Item> m_items;
    Placement::Grown m_grown;

    QLabel* m_icon = nullptr;
    QLabel* m_subtitle = nullptr;
    QLabel* m_description = nullptr;
    QLabel* m_releaseNotesLabel = nullptr;
    ReleaseNotesViewer* m_viewer = nullptr;
    QFrame* m_sepLeft = nullptr;
    QFrame* m_sepBottom = nullptr;
    QFrame* m_sepRight = nullptr;
    QFrame* m_sepTop = nullptr;
    QPushButton* m_install = nullptr;
    QPushButton* m_remind = nullptr;
    QPushButton* m_skip = nullptr;

    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_loading;
    QUrl m_releaseNotesAddress;

    QSharedPointer<SparkPlug> m_calledFrom;
    bool m_initialReleasenotesLoaded = false;
};
