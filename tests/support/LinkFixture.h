#pragma once
// One ModuleLink over fresh images, a fake serial line, a recording host and a
// trace log, plus the answers a module gives on the serial line.

#include <cstdint>
#include <string>
#include <vector>

#include "image/Image.h"
#include "image/MemoryMap.h"
#include "image/WriteJobs.h"
#include "link/ModuleLink.h"
#include "support/FakeSerial.h"
#include "support/RecordingHost.h"
#include "support/TestLog.h"

struct LinkFixture {
    LinkFixture() {
        received.fill(0);
        config.fill(0);
    }

    // Runs `n` engine ticks.
    void ticks(int n) {
        for (int i = 0; i < n; ++i) link.engineTick();
    }

    // A module memory that passes the first-block checks for password `password`.
    static Image moduleMemory(std::uint16_t password = 0xFFFF) {
        Image m{};
        for (std::size_t i = 0; i < m.size(); ++i) m[i] = std::uint8_t(i * 7 + 3);
        m[mem::ReadPassword.address] = std::uint8_t(password >> 8);
        m[mem::ReadPassword.address + 1] = std::uint8_t(password & 0xFF);
        m[mem::ModuleVersion.address] = 0x42;
        return m;
    }

    // The module's answer to a block request: a header up to ",", the 250 data
    // bytes, ";" and CR.
    static std::string blockAnswer(const Image& memory, int block) {
        std::string a = "IP~BLRD=";
        a += ',';
        for (int i = 0; i < 250; ++i) a += char(memory[std::size_t(block * 250 + i)]);
        a += ";\r";
        return a;
    }

    Image received{};
    Image config{};
    WriteJobList jobs;
    FakeSerial serial;
    RecordingHost host;
    TestLog log;
    ModuleLink link{received, config, jobs, serial, host, log};
};

inline std::vector<std::uint8_t> bytesOf(std::string_view s) { return std::vector<std::uint8_t>(s.begin(), s.end()); }
