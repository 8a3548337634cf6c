#include <functional>

#include "platform/NetworkState.h"

// A static callback that hands out the seam.
static std::function<NetworkState&()> networkOf;

bool canLookUp() { return networkOf().isOnline(); }
