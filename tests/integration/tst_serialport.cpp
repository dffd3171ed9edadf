// SerialPort on the real QSerialPort: the simulated module's pseudo-terminal,
// and devices that cannot be used, each mapped to the port error it must show.

#include <QDir>
#include <QFile>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

#include "SimProcess.h"
#include "link/SerialPort.h"

namespace {

// Copies a QByteArray's bytes into the byte vector that SerialPort::write takes.
std::vector<std::uint8_t> bytesOf(const QByteArray& a) { return {a.begin(), a.end()}; }

// Builds the module's block read frame: the text prefix, the address as two bytes with the high
// byte first, a comma, the count as a single byte, and CR. For example, address 250 with count 250
// gives the address bytes 0x00 0xFA and the count byte 0xFA, so the count must fit in one byte.
QByteArray readRequest(int address, int count) {
    QByteArray f("IP~BLRD=");
    f += char(address >> 8);
    f += char(address & 0xFF);
    f += ',';
    f += char(count);
    f += '\r';
    return f;
}

}  // namespace

// Each slot builds its own simulator, temporary directory and ports, so no state carries from one
// test to the next.
class TestSerialPort : public QObject {
    Q_OBJECT
private slots:
    void resolvesPortNumbers();
    void talksToTheModule();
    void readTakesAtMostWhatIsAsked();
    void unusableDevices_data();
    void unusableDevices();
    void aPortHeldElsewhereFailsToOpen();
    void listsLinksAndDevices();
};

// Checks the order of lookup: a COM<n> link in the given directory wins, and otherwise the number
// is looked up among the lister's devices. Here port 1 gets the single listed device, and port 99
// gets an empty path while deviceName still gives the bare name COM99.
void TestSerialPort::resolvesPortNumbers() {
    QTemporaryDir dir;
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), QDir(dir.path()).filePath(QStringLiteral("COM12"))));
    QCOMPARE(SerialPort::devicePath(12, dir.path()), QDir(dir.path()).filePath(QStringLiteral("COM12")));
    SerialPort port(dir.path());
    // The lister replaces the system's device enumeration, so the result does not depend on the
    // ports of the machine running the test.
    port.setDeviceLister([] { return std::vector<SerialDeviceInfo>{{"/dev/ttyS0", "", false, "", "", ""}}; });
    QCOMPARE(port.devicePath(1), QStringLiteral("/dev/ttyS0"));
    QCOMPARE(port.devicePath(99), QString());
    QCOMPARE(port.deviceName(99), std::string("COM99"));
    QCOMPARE(QString::fromStdString(port.deviceName(12)), QDir(dir.path()).filePath(QStringLiteral("COM12")));
}

void TestSerialPort::talksToTheModule() {
    SimProcess sim;
    QVERIFY(sim.start(7));
    SerialPort port(sim.directory());
    // -1 is what bytesAvailable reports while no handle is open.
    QCOMPARE(port.bytesAvailable(), -1LL);  // nothing opened yet
    QCOMPARE(port.open(7), PortOpenResult::Ok);
    // Reopening closes the previous handle first; it must not find the port busy.
    QCOMPARE(port.open(7), PortOpenResult::Ok);

    port.write(bytesOf(readRequest(0, 250)));
    // The answer: a prefix, ",", 250 bytes, ";" and CR.
    QVERIFY(SimProcess::pumpUntil([&] { return port.bytesAvailable() >= 253; }, 10000));
    // Pumps for a fixed 50 ms so any stray extra bytes would arrive and then fail the zero check
    // at the end.
    SimProcess::pumpUntil([] { return false; }, 50);  // nothing more should come
    // Asks for more than is waiting, so the whole answer comes back in one call.
    const std::vector<std::uint8_t> answer = port.read(1050);
    const QByteArray text(reinterpret_cast<const char*>(answer.data()), qsizetype(answer.size()));
    QVERIFY(text.endsWith(";\r"));
    const int comma = int(text.indexOf(','));
    QVERIFY(comma >= 0);
    // The 250 bytes after the first comma must equal the start of the simulator's memory file,
    // because the request began at address 0.
    QCOMPARE(text.mid(comma + 1, 250), sim.memory().left(250));
    QCOMPARE(port.bytesAvailable(), 0LL);
}

void TestSerialPort::readTakesAtMostWhatIsAsked() {
    SimProcess sim;
    QVERIFY(sim.start(3));
    SerialPort port(sim.directory());
    QCOMPARE(port.open(3), PortOpenResult::Ok);
    port.write(bytesOf(readRequest(250, 250)));
    QVERIFY(SimProcess::pumpUntil([&] { return port.bytesAvailable() >= 253; }, 10000));
    const long long waiting = port.bytesAvailable();
    // At least 253 bytes are waiting, so a read of 100 returns exactly 100 and leaves the rest
    // queued.
    QCOMPARE(port.read(100).size(), std::size_t(100));
    QCOMPARE(port.bytesAvailable(), waiting - 100);
    QCOMPARE(port.read(0).size(), std::size_t(0));
}

void TestSerialPort::unusableDevices_data() {
    QTest::addColumn<QString>("target");  // what COM5 points at; empty: no COM5
    QTest::addColumn<int>("portNumber");
    QTest::addColumn<PortOpenResult>("expected");
    // With no COM99 link and an empty lister, the number resolves to nothing, and no handle is
    // obtained.
    QTest::addRow("no link and no 99th device") << QString() << 99 << PortOpenResult::InvalidHandle;
    QTest::addRow("link to a missing device")
        << QStringLiteral("/dev/ttyUSB-gone") << 5 << PortOpenResult::InvalidHandle;
    // The device opens but is not a terminal, which the port reports as DcbGetError rather than
    // InvalidHandle.
    QTest::addRow("not a terminal: /dev/null") << QStringLiteral("/dev/null") << 5 << PortOpenResult::DcbGetError;
    QTest::addRow("not a terminal: a plain file") << QStringLiteral("plain-file") << 5 << PortOpenResult::DcbGetError;
    // A pipe nobody writes to must not make the open wait.
    QTest::addRow("not a terminal: a named pipe") << QStringLiteral("fifo") << 5 << PortOpenResult::DcbGetError;
    // A directory cannot be opened as a device at all, so it gives InvalidHandle.
    QTest::addRow("a directory") << QStringLiteral("directory") << 5 << PortOpenResult::InvalidHandle;
}

void TestSerialPort::unusableDevices() {
    QFETCH(QString, target);
    QFETCH(int, portNumber);
    QFETCH(PortOpenResult, expected);
    QTemporaryDir dir;
    // The tags plain-file, fifo and directory are created inside the temporary directory; any
    // other target is linked as it stands.
    if (target == QLatin1String("plain-file")) {
        target = QDir(dir.path()).filePath(target);
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a serial port");
    } else if (target == QLatin1String("fifo")) {
        target = QDir(dir.path()).filePath(target);
        QCOMPARE(::mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    } else if (target == QLatin1String("directory")) {
        target = QDir(dir.path()).filePath(target);
        QVERIFY(QDir().mkdir(target));
    }
    if (!target.isEmpty()) QVERIFY(QFile::link(target, QDir(dir.path()).filePath(QStringLiteral("COM5"))));
    SerialPort port(dir.path());
    // An empty lister leaves the COM5 link as the only way a port number can resolve.
    port.setDeviceLister([] { return std::vector<SerialDeviceInfo>{}; });
    QCOMPARE(port.open(portNumber), expected);
    // Only a failed open must leave the port closed and give a reason; a non-terminal is checked
    // by its result alone.
    if (expected == PortOpenResult::InvalidHandle) {
        QCOMPARE(port.bytesAvailable(), -1LL);
        // Panel 1 names the device and the reason.
        QVERIFY2(!port.openProblem().empty(), QTest::currentDataTag());
    }
}

void TestSerialPort::aPortHeldElsewhereFailsToOpen() {
    SimProcess sim;
    QVERIFY(sim.start(4));
    // A second name for the same terminal, as a user might make by hand.
    QVERIFY(
        QFile::link(QFileInfo(sim.linkPath()).symLinkTarget(), QDir(sim.directory()).filePath(QStringLiteral("COM9"))));
    SerialPort first(sim.directory());
    SerialPort second(sim.directory());
    QCOMPARE(first.open(4), PortOpenResult::Ok);
    QCOMPARE(second.open(4), PortOpenResult::InvalidHandle);
    // COM9 reaches the same terminal through another name, and it is still refused while the first
    // port holds it.
    QCOMPARE(second.open(9), PortOpenResult::InvalidHandle);
    QCOMPARE(second.bytesAvailable(), -1LL);
    // Once released, the other side may have it.
    QCOMPARE(first.open(99), PortOpenResult::InvalidHandle);
    QCOMPARE(second.open(9), PortOpenResult::Ok);
}

void TestSerialPort::listsLinksAndDevices() {
    SimProcess sim;
    QVERIFY(sim.start(8));
    QVERIFY(
        QFile::link(QStringLiteral("/dev/ttyUSB-unplugged"), QDir(sim.directory()).filePath(QStringLiteral("COM10"))));
    QVERIFY(QFile::link(QStringLiteral("/dev/null"), QDir(sim.directory()).filePath(QStringLiteral("COMX"))));
    SerialPort port(sim.directory());
    // With no listed devices, describePorts can show only the COM links in the directory.
    port.setDeviceLister([] { return std::vector<SerialDeviceInfo>{}; });
    const QStringList devices = port.describePorts();
    const QDir dir(sim.directory());
    const QString simulated = QStringLiteral("COM8: %1 → %2")
                                  .arg(dir.filePath(QStringLiteral("COM8")), QFileInfo(sim.linkPath()).symLinkTarget());
    // In port order; a dead link is listed, a name that is no port number is not.
    QVERIFY2(devices.size() == 2 && devices[0] == simulated &&
                 devices[1] ==
                     QStringLiteral("COM10: %1 → /dev/ttyUSB-unplugged").arg(dir.filePath(QStringLiteral("COM10"))) &&
                 !devices.join(QLatin1Char(' ')).contains(QLatin1String("COMX")),
             qPrintable(devices.join(QLatin1String(", "))));
}

// Runs the slots under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestSerialPort)
#include "tst_serialport.moc"
