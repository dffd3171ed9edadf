#pragma once
// The module link over the real QSerialPort, talking to a simulated module on a
// pseudo-terminal. Ticks are driven by the test: after an engine tick that sent
// a frame, the rig runs the event loop until the simulator has decided about
// the frame and its answer (if any) has arrived, then runs one receive pass.
// Everything else is counted in ticks, so a test sees the same tick numbers as
// the program would.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

#include "SimProcess.h"
#include "image/Image.h"
#include "image/WriteJobs.h"
#include "link/ModuleLink.h"
#include "link/SerialPort.h"
#include "support/RecordingHost.h"
#include "support/TestLog.h"

// Between the engine and SerialPort: takes everything the port has into a
// buffer of its own, so the rig can see an answer is complete before the
// receive pass consumes it.
class ObservedSerial : public SerialTransport {
public:
    explicit ObservedSerial(SerialPort& port) : port_(port) {}

    PortOpenResult open(int portNumber) override;
    std::string deviceName(int portNumber) const override { return port_.deviceName(portNumber); }
    long long bytesAvailable() override;
    std::vector<std::uint8_t> read(std::size_t maxBytes) override;
    void write(const std::vector<std::uint8_t>& bytes) override;

    // Moves what the port holds into the buffer; true when anything came.
    bool pull();
    int writes() const { return writes_; }
    // Everything received since the last frame was written.
    const QByteArray& sinceLastWrite() const { return sinceLastWrite_; }

private:
    SerialPort& port_;
    QByteArray buffer_;
    QByteArray sinceLastWrite_;
    int writes_ = 0;
};

class SimSerialRig {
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
    QByteArray moduleMemory() const { return sim.memory(); }
    int requests(const char* command);  // frames the simulator has seen, e.g. "BLRD"

    SimProcess sim;
    SerialPort port{sim.directory()};
    ObservedSerial serial{port};
    Image received{};
    Image config{};
    WriteJobList jobs;
    RecordingHost host;
    TestLog log;
    ModuleLink link{received, config, jobs, serial, host, log};
    int ticks = 0;

private:
    void settle(int writesBefore);
    void awaitAnswer();
    int decisions_ = 0;
};

inline QByteArray bytesOfImage(const Image& image, int from, int count) {
    return QByteArray(reinterpret_cast<const char*>(image.data()) + from, count);
}
