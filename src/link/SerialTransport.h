#pragma once
// The serial line as the engines see it. SerialPort (QSerialPort) implements it
// in the program; tests use a fake that feeds bytes and records what is written.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class PortOpenResult { Ok, InvalidHandle, DcbGetError, DcbSetError };

class SerialTransport {
public:
    virtual ~SerialTransport() = default;
    // Closes whatever is open, opens port `portNumber` (1..99) at 9600 8N1
    // without flow control, then raises RTS and DTR.
    virtual PortOpenResult open(int portNumber) = 0;
    // The device a port number resolves to, as shown in traces and the port dialog.
    virtual std::string deviceName(int portNumber) const = 0;
    // Bytes waiting in the input queue; -1 when the query fails (no port).
    virtual long long bytesAvailable() = 0;
    // At most `maxBytes` of the waiting bytes; never waits.
    virtual std::vector<std::uint8_t> read(std::size_t maxBytes) = 0;
    // Sends the bytes in order; the result is not examined (a lost frame shows
    // up as a missing answer).
    virtual void write(const std::vector<std::uint8_t>& bytes) = 0;
    // Why the last open failed, naming the device, in the installer's words
    // ("/dev/ttyUSB0: нет доступа: ..."); empty when nothing more is known.
    virtual std::string openProblem() const { return {}; }
};
