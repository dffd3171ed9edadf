/*
 * Stands in for the remote-socket server in tests: listening can be made to fail through
 * `failure`, and sends succeed only on connections listed in `open`, each success recorded in
 * `sent` with its connection. Tests set `open` directly, and drops and stops change it.
 * `requestedAddresses` reads the read-request frames back out of `sent`.
 */
#pragma once
// A server for tests: which connections are open, what was sent on each, which
// were dropped; listening can be made to fail. Nothing waits.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "link/Frames.h"
#include "remote/RemoteSockets.h"

class FakeSockets : public RemoteSockets {
public:
    bool isActive() const override { return active; }
    ListenResult startListening() override {
        ++starts;
        // A failed start leaves `active` false and reports `inUse` with the same port as a
        // successful start.
        if (failure) return {false, inUse, 8099, u"Permission denied"};
        active = true;
        return {true, false, 8099, {}};
    }
    void stopListening() override {
        ++stops;
        active = false;
        // Stopping forgets every open connection, so a later send fails until the test adds
        // connections again.
        open.clear();
    }
    bool hasConnection() const override { return !open.empty(); }
    bool sendToFirst(const std::vector<std::uint8_t>& bytes) override {
        if (open.empty()) return false;
        sent.emplace_back(open.front(), bytes);
        return true;
    }
    bool sendTo(int connection, const std::vector<std::uint8_t>& bytes) override {
        if (std::find(open.begin(), open.end(), connection) == open.end()) return false;
        sent.emplace_back(connection, bytes);
        return true;
    }
    void dropConnection(int connection) override {
        dropped.push_back(connection);
        // The drop is recorded even for a connection that was never open, and every copy of that
        // number is removed from `open`.
        open.erase(std::remove(open.begin(), open.end(), connection), open.end());
    }

    // The read requests sent so far, as their addresses.
    std::vector<int> requestedAddresses() const {
        std::vector<int> out;
        for (const auto& [c, f] : sent)
            if (f.size() == kRemoteFrameSize && f[3] == 'R') out.push_back(f[4] * 256 + f[5]);
        return out;
    }

    bool active = false;
    bool failure = false;
    bool inUse = true;
    int starts = 0;
    int stops = 0;
    std::vector<int> open;
    std::vector<std::pair<int, std::vector<std::uint8_t>>> sent;
    std::vector<int> dropped;
};
