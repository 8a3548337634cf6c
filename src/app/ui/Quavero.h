#pragma once
#include <QObject>
#include <QString>

class QWidget;

// The application object: answers the program's Open and open-document events.
class Quavero : public QObject {
    Q_OBJECT
public:
    explicit Quavero(QObject* parent = nullptr);

    // The one application object (App in the rest of the program).
    static Quavero* App();

    // Runs once after start-up: system check, scroll-bar style, notifications, update check, file-manager entry.
    // Returns false when the program must quit (the system is too old).
    bool Event_Open();
    // A file handed over by the desktop or the command line: queued for intake.
    void Event_OpenDocument(const QString& item);

    // Whether desktop notifications can be posted (the notification centre of the main window).
    bool notificationsAvailable() const { return m_notifications; }

private:
    bool m_notifications = false;
};
