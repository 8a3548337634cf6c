#pragma once
#include <QString>

// Desktop notifications over org.freedesktop.Notifications. Without a session bus they are silently unavailable.
namespace Notifications {

bool available();
// Posts a notification titled title, with subtitle and text as its body. Returns false when it could not.
bool post(const QString& title, const QString& subtitle, const QString& text);

} // namespace Notifications
