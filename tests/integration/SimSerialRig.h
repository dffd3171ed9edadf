#pragma once
// The module link over the real QSerialPort, talking to a simulated module on a
// pseudo-terminal. Ticks are driven by the test through the line's exchange:
// one engine tick, the module's answer to whatever it sent, one receive pass.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

#include "SimSerialLine.h"
#include "image/Image.h"
#include "image/WriteJobs.h"
#include "link/ModuleLink.h"
#include "support/ImageBytes.h"
#include "support/RecordingHost.h"
#include "support/TestLog.h"

class SimSerialRig : public SimSerialLine {
public:
    static constexpr int kPort = 7;

    // Starts the simulator with `simArguments` on `memory` (empty: its default
    // image). False when it does not come up.
    bool start(const QStringList& simArguments = {}, const QByteArray& memory = {});

    // One engine tick, the module's answer to whatever it sent, one receive pass.
    void tick();
    // A command that writes a frame outside the engine (password change, reset),
    // then the module's answer and one receive pass.
    void command(const std::function<void()>& send);
    // Ticks until `done` holds, at most `limit` ticks; true when it held.
    bool runUntil(const std::function<bool()>& done, int limit);

    // Starts a serial read as "Считать" does; false when the port does not open.
    bool startRead(std::uint16_t password);

    Image received{};
    Image config{};
    WriteJobList jobs;
    RecordingHost host;
    TestLog log;
    ModuleLink link{received, config, jobs, serial, host, log};
    int ticks = 0;
};
