#pragma once
#include <QString>
#include <QVariantMap>

// Desktop notifications over org.freedesktop.Notifications. Without a session bus they are silently unavailable.
namespace Notifications {

bool available();
// The program's icon (a file path), shown with every notification.
QString icon();
// The hints sent with every notification: the program's desktop entry and its icon.
QVariantMap hints();
// Posts a notification titled title, with subtitle and text as its body. Returns false when it could not.
bool post(const QString& title, const QString& subtitle, const QString& text);

} // namespace Notifications
