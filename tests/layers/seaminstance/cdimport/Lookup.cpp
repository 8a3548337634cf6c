/*
 * Fetches the NetworkState through a static accessor instead of being handed one.
 */
#include "platform/NetworkState.h"

bool mayAsk() { return NetworkState::instance().isOnline(); }
