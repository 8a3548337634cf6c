#pragma once

// Whether the computer has a network connection, asked before the program sends anything out (the release
// database, the CD database). Tests install a fixed answer.
class NetworkState {
public:
    virtual ~NetworkState() = default;

    // The system's network status: only a definite "disconnected" counts; without a way to tell, the computer
    // counts as connected.
    virtual bool isOnline();

    // The installed state (the system's unless a test installed another).
    static NetworkState& instance();
    // Installs state (not owned) and returns the one it replaces; nullptr restores the system's.
    static NetworkState* install(NetworkState* state);
};

// A fixed answer for the lifetime of the object (tests); online may be changed meanwhile.
class ScopedNetworkState : public NetworkState {
public:
    explicit ScopedNetworkState(bool isOnline) : online(isOnline) { m_previous = NetworkState::install(this); }
    ~ScopedNetworkState() override { NetworkState::install(m_previous); }
    bool isOnline() override { return online; }

    bool online;

private:
    NetworkState* m_previous = nullptr;
};
