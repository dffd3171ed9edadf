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

constexpr int kMaxPortNumber = 99;

QString programDirectoryOr(const QString& directory) {
    return directory.isEmpty() ? QCoreApplication::applicationDirPath() : directory;
}

// QSerialPort reports a device whose settings cannot be read, or cannot be set,
// with the same errors as one it cannot open at all. A short non-blocking probe
// of our own tells the three apart, and gives the system's reason when even
// this open fails. It runs only after QSerialPort has failed, so it never
// competes with a port we hold.
PortOpenResult classifyFailure(const QString& path, int* openError) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        *openError = errno;
        return PortOpenResult::InvalidHandle;
    }
    *openError = 0;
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

SerialPort::SerialPort(const QString& programDirectory) : folders_{programDirectoryOr(programDirectory)} {}

QString SerialPort::linkPath(int portNumber, const QStringList& folders) {
    for (const QString& folder : folders) {
        if (folder.isEmpty()) continue;
        const QString link = QDir(folder).filePath(QStringLiteral("COM%1").arg(portNumber));
        if (QFileInfo(link).isSymLink() || QFileInfo::exists(link)) return link;
    }
    return {};
}

std::vector<SerialDeviceInfo> SerialPort::numberedDevices() const {
    return NumberSerialDevices(lister_ ? lister_() : systemDevices());
}

QString SerialPort::devicePath(int portNumber) const {
    const QString link = linkPath(portNumber, folders_);
    if (!link.isEmpty()) return link;
    const std::vector<SerialDeviceInfo> devices = numberedDevices();
    if (portNumber < 1 || std::size_t(portNumber) > devices.size()) return {};
    return QString::fromStdString(devices[std::size_t(portNumber) - 1].path);
}

QString SerialPort::devicePath(int portNumber, const QString& programDirectory) {
    return SerialPort(programDirectory).devicePath(portNumber);
}

std::string SerialPort::deviceName(int portNumber) const {
    const QString path = devicePath(portNumber);
    // No device answers to the number: the trace still says which was meant.
    return path.isEmpty() ? "COM" + std::to_string(portNumber) : path.toStdString();
}

PortOpenResult SerialPort::open(int portNumber) {
    if (port_.isOpen()) port_.close();
    port_.clearError();
    problem_.clear();

    const QString path = devicePath(portNumber);
    if (path.isEmpty()) {
        problem_ = "COM" + std::to_string(portNumber) + ": последовательное устройство с таким номером не найдено";
        return PortOpenResult::InvalidHandle;
    }
    const QFileInfo info(path);
    if (!info.exists()) {  // also a link whose target is gone
        problem_ = path.toStdString() + ": " + SerialOpenProblem(ENOENT);
        return PortOpenResult::InvalidHandle;
    }
    // Open the device the link points at: QSerialPort's lock file is named after
    // the path it is given, and only the real name (LCK..ttyUSB0, LCK..pts_3)
    // meets the lock of another program, or of another link to the same device.
    const QString device = info.canonicalFilePath();
    port_.setPortName(device);

    // Exclusive use (lock file and TIOCEXCL), non-blocking, no carrier wait.
    if (!port_.open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError error = port_.error();
        port_.clearError();
        int openError = 0;
        const PortOpenResult probed = classifyFailure(device, &openError);
        if (error == QSerialPort::DeviceNotFoundError || error == QSerialPort::PermissionError ||
            probed == PortOpenResult::InvalidHandle) {
            // The device opens for us but not for QSerialPort: another program
            // holds it (its lock file or exclusive mode).
            std::string why = openError ? SerialOpenProblem(openError) : SerialOpenProblem(EBUSY);
            if (why.empty()) why = std::string("ошибка ") + std::to_string(openError);
            problem_ = device.toStdString() + ": " + why;
            return PortOpenResult::InvalidHandle;
        }
        return probed;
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

std::vector<SerialDeviceInfo> SerialPort::systemDevices() {
    // The stable names: /dev/serial/by-id holds one link per adapter, named
    // after its maker, model and serial number (made by udev; absent without it).
    QHash<QString, QString> stableNames;
    const QDir byId(QStringLiteral("/dev/serial/by-id"));
    for (const QFileInfo& link : byId.entryInfoList(QDir::Files | QDir::System | QDir::NoDotAndDotDot))
        stableNames.insert(link.canonicalFilePath(), link.fileName());

    std::vector<SerialDeviceInfo> devices;
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts()) {
        SerialDeviceInfo d;
        d.path = port.systemLocation().toStdString();
        d.stableName = stableNames.value(QFileInfo(port.systemLocation()).canonicalFilePath()).toStdString();
        const QString name = port.portName();
        d.adapter = !d.stableName.empty() || port.hasVendorIdentifier() || name.startsWith(QLatin1String("ttyUSB")) ||
                    name.startsWith(QLatin1String("ttyACM"));
        d.description = port.description().toStdString();
        d.manufacturer = port.manufacturer().toStdString();
        d.serialNumber = port.serialNumber().toStdString();
        devices.push_back(std::move(d));
    }
    return devices;
}

QStringList SerialPort::describePorts() const {
    QStringList lines;
    // Links first: they take their number before any device does.
    for (int n = 1; n <= kMaxPortNumber; ++n) {
        const QString link = linkPath(n, folders_);
        if (link.isEmpty()) continue;
        const QFileInfo info(link);
        lines << (info.isSymLink() ? QStringLiteral("COM%1: %2 → %3").arg(n).arg(link, info.symLinkTarget())
                                   : QStringLiteral("COM%1: %2").arg(n).arg(link));
    }
    const std::vector<SerialDeviceInfo> devices = numberedDevices();
    for (std::size_t i = 0; i < devices.size() && i < std::size_t(kMaxPortNumber); ++i) {
        const int n = int(i) + 1;
        QString line = QString::fromStdString(DescribeSerialDevice(n, devices[i]));
        if (!linkPath(n, folders_).isEmpty()) line += QStringLiteral(" (номер занят ссылкой COM%1)").arg(n);
        lines << line;
    }
    return lines;
}

void SerialPort::onBytesArrived(std::function<void()> arrived) {
    QObject::connect(&port_, &QSerialPort::readyRead, [arrived = std::move(arrived)] { arrived(); });
}
