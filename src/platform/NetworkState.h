#pragma once

// Whether the computer has a network connection, asked before the program sends anything out (the release
// database, the CD database). The application object owns the system's and hands it down; tests hand down a
// fixed answer.
class NetworkState {
public:
    virtual ~NetworkState() = default;

    // The system's network status: only a definite "disconnected" counts; without a way to tell, the computer
    // counts as connected.
    virtual bool isOnline();
};

// A fixed answer (tests); online may be changed meanwhile.
class FixedNetworkState : public NetworkState {
public:
    explicit FixedNetworkState(bool isOnline = true) : online(isOnline) {}
    bool isOnline() override { return online; }

    bool online;
};
