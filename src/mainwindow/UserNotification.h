#pragma once
#include <QString>

// A desktop notification as the main window builds it (MainWindow::Create). Building one shows nothing; the
// caller delivers it.
struct UserNotification {
    QString Title;
    QString subtitle;
    QString informativeText;

    // Posts the notification on the desktop; false when no notification service is there.
    bool deliver() const;
};
