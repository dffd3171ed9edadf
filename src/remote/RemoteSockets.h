#pragma once
// What the remote access side needs from the socket layer: a listening server
// and its connections, each known by a number the layer gives it when it is
// accepted. Nothing here blocks: sends are queued by the layer.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct ListenResult {
    bool ok = false;
    bool addressInUse = false;  // another program holds the port
    int port = 0;
    std::u16string detail;  // the system's own words for any other failure
};

class RemoteSockets {
public:
    virtual ~RemoteSockets() = default;
    // Listening (with or without connections).
    virtual bool isActive() const = 0;
    // Starts listening; on failure the server stays inactive.
    virtual ListenResult startListening() = 0;
    // Stops listening and closes every connection. Connections closed this way
    // are not reported as closed by their peer.
    virtual void stopListening() = 0;
    // Whether any connection is open.
    virtual bool hasConnection() const = 0;
    // Sends on the oldest connection still open; false when there is none.
    virtual bool sendToFirst(const std::vector<std::uint8_t>& bytes) = 0;
    // Sends on one connection; false when it is no longer open.
    virtual bool sendTo(int connection, const std::vector<std::uint8_t>& bytes) = 0;
    // Closes one connection, later, outside the event that asks for it; the
    // layer then reports it closed. Nothing more is sent on it meanwhile.
    virtual void dropConnection(int connection) = 0;
    // When a new connection arrives while the layer holds as many as it takes,
    // it asks `choose` which open connection to close in its place (closed
    // without being reported); 0 refuses the newcomer instead.
    virtual void setReplacementChooser(std::function<int()> choose) { (void)choose; }
};
