#pragma once
// The real QSerialPort on the pseudo-terminal of a simulated module, and the
// exchange of one frame with it: whoever drives the engine (the link alone or
// the whole window) runs its tick through exchange(), which, when the tick
// wrote a frame, runs the event loop until the simulator has decided about the
// frame and its answer (if any) has arrived, then runs one receive pass.
// Everything else is counted in ticks, so a test sees the same tick numbers as
// the program would.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>

#include "SimProcess.h"
#include "link/SerialPort.h"
#include "link/SerialTransport.h"

// Between the engine and SerialPort: takes everything the port has into a
// buffer of its own, so the line can see an answer is complete before the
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

class SimSerialLine {
public:
    // Starts the simulator on COM `portNumber` of its directory with
    // `simArguments` on `memory` (empty: its default image). False when it
    // does not come up.
    bool start(int portNumber, const QStringList& simArguments = {}, const QByteArray& memory = {});

    // `send` is an engine tick or a command that may write a frame; `receive`
    // is one receive pass, run once the module's answer is in.
    void exchange(const std::function<void()>& send, const std::function<void()>& receive);

    QByteArray moduleMemory() const { return sim.memory(); }
    int requests(const char* command);  // frames the simulator has seen, e.g. "BLRD"

    SimProcess sim;
    // The program directory of the port: the simulator's, where its COMn link is.
    SerialPort port{sim.directory()};
    ObservedSerial serial{port};

private:
    void awaitAnswer();
    int decisions_ = 0;
};
