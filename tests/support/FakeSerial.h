#pragma once
// A serial line for tests: queue the bytes the module "sends", read back the
// frames written, make the open fail or the input-queue query fail (a pulled
// cable). Nothing waits.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "link/SerialTransport.h"

class FakeSerial : public SerialTransport {
public:
    PortOpenResult open(int portNumber) override {
        openedPorts.push_back(portNumber);
        return openResult;
    }
    std::string deviceName(int portNumber) const override { return "COM" + std::to_string(portNumber); }
    long long bytesAvailable() override {
        if (failQuery) return -1;
        return (long long)incoming.size();
    }
    std::vector<std::uint8_t> read(std::size_t maxBytes) override {
        const std::size_t n = std::min(maxBytes, incoming.size());
        std::vector<std::uint8_t> out(incoming.begin(), incoming.begin() + long(n));
        incoming.erase(incoming.begin(), incoming.begin() + long(n));
        return out;
    }
    void write(const std::vector<std::uint8_t>& bytes) override { written.push_back(bytes); }
    std::string openProblem() const override { return openResult == PortOpenResult::Ok ? std::string() : problem; }

    // The module's answer, as it would arrive on the line.
    void feed(std::string_view bytes) { incoming.insert(incoming.end(), bytes.begin(), bytes.end()); }
    void feed(const std::vector<std::uint8_t>& bytes) { incoming.insert(incoming.end(), bytes.begin(), bytes.end()); }

    PortOpenResult openResult = PortOpenResult::Ok;
    std::string problem;  // what a failed open says about the device
    bool failQuery = false;
    std::vector<int> openedPorts;
    std::deque<std::uint8_t> incoming;
    std::vector<std::vector<std::uint8_t>> written;
};
