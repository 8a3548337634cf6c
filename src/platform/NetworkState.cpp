/*
 * Asks Qt's network information for reachability, trying to load a backend on each call until one
 * is there.
 */
#include "platform/NetworkState.h"

#include <QNetworkInformation>

bool NetworkState::isOnline()
{
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    const QNetworkInformation* info = QNetworkInformation::instance();
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}
