/*
 * Hands the three texts to Notifications::post and returns its result.
 */
#include "mainwindow/UserNotification.h"

#include "platform/Notifications.h"

bool UserNotification::deliver() const { return Notifications::post(Title, subtitle, informativeText); }
