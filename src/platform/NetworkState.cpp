#include "platform/NetworkState.h"

#include <QNetworkInformation>

#include "platform/Installed.h"

bool NetworkState::isOnline()
{
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    const QNetworkInformation* info = QNetworkInformation::instance();
    return !info || info->reachability() != QNetworkInformation::Reachability::Disconnected;
}

NetworkState& NetworkState::instance()
{
    static NetworkState system;
    return Installed<NetworkState>::orStandIn(system);
}

NetworkState* NetworkState::install(NetworkState* state) { return Installed<NetworkState>::install(state); }
