/*
 * Base class that answers whether the network is up, through a replaceable virtual call.
 */
#pragma once

class NetworkState {
public:
    virtual ~NetworkState() = default;
    virtual bool isOnline();
};
