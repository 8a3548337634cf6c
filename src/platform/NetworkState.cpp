#include "platform/NetworkState.h"

#include <QNetworkInformation>

namespace {
NetworkState* g_installed = nullptr;
} // namespace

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
    return g_installed ? *g_installed : system;
}

NetworkState* NetworkState::install(NetworkState* state)
{
    NetworkState* previous = g_installed;
    g_installed = state;
    return previous;
}
