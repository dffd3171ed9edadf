#pragma once
// The serial line on QSerialPort. Port n is a COMn file in one of the link
// folders when there is one (the program's directory or the user's data
// folder: a link an installer makes, or the simulated module's
// pseudo-terminal), otherwise the n-th serial device found (PortNumbering.h:
// USB and ACM adapters first by their stable names, then built-in ports).
// Nothing here waits: bytes arrive in QSerialPort's buffer as the event loop
// runs.

#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "link/PortNumbering.h"
#include "link/SerialTransport.h"

class SerialPort : public SerialTransport {
public:
    using DeviceLister = std::function<std::vector<SerialDeviceInfo>()>;

    // `programDirectory` is where COMn links are looked for; empty means the
    // directory of the executable.
    explicit SerialPort(const QString& programDirectory = {});

    // Where COMn links are looked for, in order.
    void setLinkFolders(const QStringList& folders) { folders_ = folders; }
    const QStringList& linkFolders() const { return folders_; }
    // The computer's serial devices; by default systemDevices(). Tests give a
    // fixed list.
    void setDeviceLister(DeviceLister lister) { lister_ = std::move(lister); }

    PortOpenResult open(int portNumber) override;
    std::string deviceName(int portNumber) const override;
    long long bytesAvailable() override;
    std::vector<std::uint8_t> read(std::size_t maxBytes) override;
    void write(const std::vector<std::uint8_t>& bytes) override;
    std::string openProblem() const override { return problem_; }
    // Called whenever new bytes have arrived on the open port (after they are
    // waiting): for a pace that follows the module's answers instead of a timer.
    void onBytesArrived(std::function<void()> arrived);

    // The file port `portNumber` opens; empty when nothing answers to it.
    QString devicePath(int portNumber) const;
    // The COMn link of `portNumber` in `folders`, empty when there is none.
    static QString linkPath(int portNumber, const QStringList& folders);
    // For the port dialog, one line a number: the COMn links first, then the
    // devices with the numbers they answer to.
    QStringList describePorts() const;

    // The serial devices of this computer, with their stable names and what
    // they report about themselves.
    static std::vector<SerialDeviceInfo> systemDevices();

    // The older single-folder form: `programDirectory` as the only link folder.
    static QString devicePath(int portNumber, const QString& programDirectory);

private:
    std::vector<SerialDeviceInfo> numberedDevices() const;

    QStringList folders_;
    DeviceLister lister_;
    std::string problem_;
    QSerialPort port_;
};
