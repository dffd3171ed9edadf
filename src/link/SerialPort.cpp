#include "link/SerialPort.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace {

QString programDirectoryOr(const QString& directory) {
    return directory.isEmpty() ? QCoreApplication::applicationDirPath() : directory;
}

// QSerialPort reports a device whose settings cannot be read, or cannot be set,
// with the same errors as one it cannot open at all. A short non-blocking probe
// of our own tells the three apart. It runs only after QSerialPort has failed,
// so it never competes with a port we hold.
PortOpenResult classifyFailure(const QString& path) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return PortOpenResult::InvalidHandle;
    PortOpenResult result = PortOpenResult::InvalidHandle;
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0)
        result = PortOpenResult::DcbGetError;
    else if (::tcsetattr(fd, TCSANOW, &tio) != 0)
        result = PortOpenResult::DcbSetError;
    ::close(fd);
    return result;
}

}  // namespace

SerialPort::SerialPort(const QString& programDirectory) : directory_(programDirectory) {}

QString SerialPort::devicePath(int portNumber, const QString& programDirectory) {
    const QString link = QDir(programDirectoryOr(programDirectory)).filePath(QStringLiteral("COM%1").arg(portNumber));
    if (QFileInfo(link).isSymLink() || QFileInfo::exists(link)) return link;
    return QStringLiteral("/dev/ttyS%1").arg(portNumber - 1);
}

std::string SerialPort::deviceName(int portNumber) const {
    return devicePath(portNumber, directory_).toStdString();
}

PortOpenResult SerialPort::open(int portNumber) {
    if (port_.isOpen()) port_.close();
    port_.clearError();

    const QFileInfo info(devicePath(portNumber, directory_));
    if (!info.exists()) return PortOpenResult::InvalidHandle;  // also a link whose target is gone
    // Open the device the link points at: QSerialPort's lock file is named after
    // the path it is given, and only the real name (LCK..ttyUSB0, LCK..pts_3)
    // meets the lock of another program, or of another link to the same device.
    const QString device = info.canonicalFilePath();
    port_.setPortName(device);

    // Exclusive use (lock file and TIOCEXCL), non-blocking, no carrier wait.
    if (!port_.open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError error = port_.error();
        port_.clearError();
        if (error == QSerialPort::DeviceNotFoundError || error == QSerialPort::PermissionError)
            return PortOpenResult::InvalidHandle;
        return classifyFailure(device);
    }

    const bool applied = port_.setBaudRate(QSerialPort::Baud9600) && port_.setDataBits(QSerialPort::Data8) &&
                         port_.setParity(QSerialPort::NoParity) && port_.setStopBits(QSerialPort::OneStop) &&
                         port_.setFlowControl(QSerialPort::NoFlowControl);
    if (!applied) {
        port_.clearError();
        return PortOpenResult::DcbSetError;  // the port stays open: the next command reopens it
    }

    // A pseudo-terminal has no modem lines; failing to raise them changes nothing.
    port_.setRequestToSend(true);
    port_.setDataTerminalReady(true);
    port_.clearError();
    return PortOpenResult::Ok;
}

long long SerialPort::bytesAvailable() {
    if (!port_.isOpen()) return -1;
    return port_.bytesAvailable();
}

std::vector<std::uint8_t> SerialPort::read(std::size_t maxBytes) {
    std::vector<std::uint8_t> bytes;
    if (!port_.isOpen() || maxBytes == 0) return bytes;
    const qint64 available = qMin<qint64>(port_.bytesAvailable(), qint64(maxBytes));
    if (available <= 0) return bytes;
    bytes.resize(std::size_t(available));
    const qint64 n = port_.read(reinterpret_cast<char*>(bytes.data()), available);
    bytes.resize(n > 0 ? std::size_t(n) : 0);
    return bytes;
}

void SerialPort::write(const std::vector<std::uint8_t>& bytes) {
    if (!port_.isOpen() || bytes.empty()) return;
    port_.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

QStringList SerialPort::availableDevices(const QString& programDirectory) {
    QStringList devices;
    const QDir directory(programDirectoryOr(programDirectory));
    // System: a link whose device is unplugged is still listed, so the dialog shows it.
    QStringList links = directory.entryList({QStringLiteral("COM*")}, QDir::Files | QDir::System);
    links.removeIf([](const QString& name) {
        bool number = false;
        const int n = name.mid(3).toInt(&number);
        return !number || n < 1 || n > 99;
    });
    std::sort(links.begin(), links.end(), [](const QString& a, const QString& b) { return a.mid(3).toInt() < b.mid(3).toInt(); });
    for (const QString& name : links) {
        const QFileInfo info(directory.filePath(name));
        devices << (info.isSymLink() ? QStringLiteral("%1 -> %2").arg(name, info.symLinkTarget()) : name);
    }
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) devices << port.systemLocation();
    return devices;
}
