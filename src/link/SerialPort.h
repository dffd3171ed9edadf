#pragma once
// The serial line on QSerialPort. Port n is the file COMn in the program's
// directory when it exists (a link an installer makes to /dev/ttyUSB0, or the
// simulated module's pseudo-terminal), otherwise /dev/ttyS{n-1}. Nothing here
// waits: bytes arrive in QSerialPort's buffer as the event loop runs.

#include <QSerialPort>
#include <QString>
#include <QStringList>

#include "link/SerialTransport.h"

class SerialPort : public SerialTransport {
public:
    // `programDirectory` is where COMn links are looked for; empty means the
    // directory of the executable.
    explicit SerialPort(const QString& programDirectory = {});

    PortOpenResult open(int portNumber) override;
    std::string deviceName(int portNumber) const override;
    long long bytesAvailable() override;
    std::vector<std::uint8_t> read(std::size_t maxBytes) override;
    void write(const std::vector<std::uint8_t>& bytes) override;

    // The file port `portNumber` resolves to in `programDirectory`.
    static QString devicePath(int portNumber, const QString& programDirectory = {});
    // For the port dialog: the serial devices of this computer and the COMn
    // links of the program's directory, each as "path" or "COMn -> target".
    static QStringList availableDevices(const QString& programDirectory = {});

private:
    QString directory_;
    QSerialPort port_;
};
