// Remote access on the real QTcpServer, on loopback and a free port of its own,
// against the simulated module connecting over TCP: whole reads in the module's
// failure modes, writes, the password and reset commands, two connections, a
// port held by another program, and peers that are no module.

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <algorithm>
#include <memory>

#include "SimProcess.h"
#include "image/MemoryMap.h"
#include "image/WriteJobs.h"
#include "link/ModuleLink.h"
#include "remote/RemoteAccess.h"
#include "remote/RemoteServer.h"
#include "support/FakeSerial.h"
#include "support/RecordingHost.h"
#include "support/RecordingRemoteHost.h"
#include "support/TestLog.h"

namespace {

// The link's host, with the server behind serverActive() and the module's
// connection behind sendRemoteFrame(), as the window has them.
class ServerLinkHost : public RecordingHost {
public:
    explicit ServerLinkHost(RemoteServer& server) : server_(server) {}
    bool serverActive() const override { return server_.isActive(); }
    bool sendRemoteFrame(const std::vector<std::uint8_t>& frame) override {
        remoteFrames.push_back(frame);
        return remote && remote->sendToModule(frame);
    }
    RemoteAccess* remote = nullptr;

private:
    RemoteServer& server_;
};

// The window's parts that remote access works with, over a real server.
struct Rig {
    Rig() {
        linkHost.remote = &remote;
        received.fill(0x5A);
        server.deliverTo(remote);
    }

    // "Ожидание", then the simulator connects with `arguments`.
    bool listenAndConnect(SimProcess& sim, QStringList arguments = {}, const QByteArray& memory = {}) {
        if (!server.isActive()) remote.startListening();
        if (!server.isActive()) return false;
        arguments << QStringLiteral("--tcp") << QStringLiteral("127.0.0.1:%1").arg(server.port());
        const int before = server.connectionCount();
        return sim.start(1, arguments, memory) && SimProcess::pumpUntil(
                                                      [&] {
                                                          return server.connectionCount() > before &&
                                                                 sim.output().contains(QLatin1String("report ")) &&
                                                                 !link.remoteObjectNumber().empty();
                                                      },
                                                      10000);
    }

    // Runs the remote read tick by tick: after each request, waits for its
    // reply a little (a lost request is then left to its time-out).
    int runRead(int maxTicks = 200) {
        int ticks = 0;
        while (remote.RemoteReadActive && ticks < maxTicks) {
            remote.tick();
            ++ticks;
            if (remote.RemoteReplyTimer == RemoteAccess::kReplyTicks)
                SimProcess::pumpUntil([&] { return remote.RemoteReplyTimer <= 0; }, 1500);
            else
                SimProcess::pumpUntil([] { return false; }, 20);
        }
        return ticks;
    }

    // Runs the write engine until the job list is empty.
    bool runWrite(int maxTicks = 400) {
        for (int t = 0; t < maxTicks && !jobs.empty(); ++t) {
            link.engineTick();
            SimProcess::pumpUntil([&] { return link.state().writeStep == WriteStep::Acknowledged; }, 300);
        }
        return jobs.empty();
    }

    Image received{};
    Image config{};
    WriteJobList jobs;
    FakeSerial serial;
    TestLog log;
    RemoteServer server{nullptr, 0, QHostAddress::LocalHost};
    ServerLinkHost linkHost{server};
    ModuleLink link{received, config, jobs, serial, linkHost, log};
    RecordingRemoteHost remoteHost;
    RemoteAccess remote{received, link, remoteHost, server, log};
};

std::uint16_t passwordOf(const QByteArray& memory) {
    return std::uint16_t(quint8(memory[mem::ReadPassword.address]) << 8 |
                         quint8(memory[mem::ReadPassword.address + 1]));
}

bool sameBytes(const Image& image, const QByteArray& memory, int from, int to) {
    return memory.size() >= to && std::equal(image.begin() + from, image.begin() + to,
                                             reinterpret_cast<const std::uint8_t*>(memory.constData()) + from);
}

}  // namespace

class TestRemoteServer : public QObject {
    Q_OBJECT
private slots:
    void wholeRead_data();
    void wholeRead();
    void readChecks_data();
    void readChecks();
    void pageWriteChangesTheModule();
    void passwordChangeAndReset();
    void twoConnections();
    void secondModuleDuringARead_data();
    void secondModuleDuringARead();
    void secondModuleDuringAWrite();
    void idleConnectionsDoNotBlockTheModule();
    void portHeldByAnotherProgram();
    void peersThatAreNoModule();
};

void TestRemoteServer::wholeRead_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("object");
    QTest::addRow("SR report") << QStringList{} << "";
    QTest::addRow("ADM report") << QStringList{"--report", "adm"} << "";
    QTest::addRow("replies split in two") << QStringList{"--split-replies"} << "";
    QTest::addRow("first two requests lost") << QStringList{"--no-reply-first", "2"} << "";
    // Another connection may be another module: the read starts again.
    QTest::addRow("module reconnects during the read")
        << QStringList{"--drop-after", "6", "--drop-count", "1", "--reconnect"} << "";
}

void TestRemoteServer::wholeRead() {
    QFETCH(QStringList, arguments);
    Rig rig;
    rig.remoteHost.now = {2012, 4, 12, 10, 47, 52};
    rig.remoteHost.zone = 1;
    SimProcess sim;
    QVERIFY(rig.listenAndConnect(sim, arguments));
    // Bytes 0x48 0x23 0x31 0xD3: 10:47:52 at GMT+01:00 is 09:47:52 UTC.
    QVERIFY2(sim.output().contains("greeting DeviceTime 3543212872 (2012-04-12 09:47:52 UTC)\n"),
             qPrintable(sim.output()));
    const QByteArray memory = sim.memory();
    QCOMPARE(memory.size(), 4096);
    QCOMPARE(QString::fromStdU16String(rig.link.remoteObjectNumber()),
             QString::fromLatin1(memory.mid(0, 6)).remove(QRegularExpression("[^0-9]")).left(4));

    rig.link.state().ReadPassword = passwordOf(memory);
    rig.remote.startRemoteRead();
    rig.runRead();
    QVERIFY2(!rig.remote.RemoteReadActive, qPrintable(sim.output()));
    QCOMPARE(rig.remoteHost.completions, 1);
    QVERIFY(sameBytes(rig.received, memory, 0, 1920));
    QVERIFY(std::all_of(rig.received.begin() + 1920, rig.received.end(), [](std::uint8_t b) { return b == 0x5A; }));
    QCOMPARE(rig.remoteHost.status[1], std::u16string(u" Чтение данных завершено"));
}

void TestRemoteServer::readChecks_data() {
    QTest::addColumn<bool>("wrongPassword");
    QTest::addColumn<QString>("message");
    QTest::addRow("wrong password") << true << "!!! ОШИБКА чтение данных - Пароль не совпал!";
    QTest::addRow("module of another family") << false << "!!! ОШИБКА Программер не совместим с данным модулем!";
}

void TestRemoteServer::readChecks() {
    QFETCH(bool, wrongPassword);
    QFETCH(QString, message);
    SimProcess probe;
    QByteArray memory;
    {
        // The simulator's own image, with the family changed where the row asks.
        Rig rig;
        QVERIFY(rig.listenAndConnect(probe));
        memory = probe.memory();
        probe.stop();
    }
    if (!wrongPassword) memory[mem::ModuleVersion.address] = char(0x31);
    Rig rig;
    SimProcess sim;
    QVERIFY(rig.listenAndConnect(sim, {}, memory));
    rig.link.state().ReadPassword = std::uint16_t(passwordOf(memory) + (wrongPassword ? 1 : 0));
    rig.remote.startRemoteRead();
    rig.runRead();
    QVERIFY(!rig.remote.RemoteReadActive);
    QCOMPARE(rig.remoteHost.completions, 0);
    QCOMPARE(QString::fromStdU16String(rig.remoteHost.status[1]), message);
    QCOMPARE(sim.countInOutput("frame R"), 2);
}

void TestRemoteServer::pageWriteChangesTheModule() {
    Rig rig;
    SimProcess sim;
    QVERIFY(rig.listenAndConnect(sim));
    const QByteArray before = sim.memory();
    std::copy(before.begin(), before.end(), rig.config.begin());
    const char number[] = "4321\0\0";
    std::copy(number, number + 6, rig.config.begin() + mem::ObjectNumber.address);
    const char gsm[] = "0987654321";
    std::copy(gsm, gsm + 10, rig.config.begin() + mem::gsmNumber(1).address);
    AddWriteJob(rig.jobs, mem::ObjectNumber.address, std::uint8_t(mem::ObjectNumber.size), &rig.log);
    AddWriteJob(rig.jobs, mem::gsmNumber(1).address, std::uint8_t(mem::gsmNumber(1).size), &rig.log);
    rig.link.startWrite();
    QVERIFY(rig.runWrite());
    QCOMPARE(rig.linkHost.progress(), std::u16string(u" Запись данных завершена"));
    QVERIFY(SimProcess::pumpUntil([&] { return sim.memory() != before; }, 5000));
    const QByteArray after = sim.memory();
    QVERIFY(sameBytes(rig.config, after, 0, 4096));
    QVERIFY(rig.serial.written.empty());
}

void TestRemoteServer::passwordChangeAndReset() {
    Rig rig;
    SimProcess sim;
    QVERIFY(rig.listenAndConnect(sim));
    const std::uint16_t password = passwordOf(sim.memory());
    const auto five = [](int v) { return QStringLiteral("%1").arg(v, 5, 10, QLatin1Char('0')).toStdU16String(); };

    rig.link.sendPasswordChange(five((password + 1) % 65536), u"777", u"777");
    QVERIFY(SimProcess::pumpUntil([&] { return !rig.remoteHost.status[1].empty(); }, 5000));
    QCOMPARE(rig.remoteHost.status[1], std::u16string(u" !!!ОШИБКА изменения пароля"));
    QCOMPARE(passwordOf(sim.memory()), password);

    rig.remoteHost.status[1].clear();
    rig.link.sendPasswordChange(five(password), u"777", u"777");
    QVERIFY(SimProcess::pumpUntil([&] { return !rig.remoteHost.status[1].empty(); }, 5000));
    QCOMPARE(rig.remoteHost.status[1], std::u16string(u" Пароль на чтение изменён"));
    QVERIFY(SimProcess::pumpUntil([&] { return passwordOf(sim.memory()) == 777; }, 5000));

    rig.remoteHost.status[1].clear();
    rig.link.sendFactoryReset();
    QVERIFY(SimProcess::pumpUntil([&] { return !rig.remoteHost.status[1].empty(); }, 5000));
    QCOMPARE(rig.remoteHost.status[1], std::u16string(u" Настройки модуля приведены к заводским"));
}

void TestRemoteServer::twoConnections() {
    Rig rig;
    rig.remote.startListening();
    QVERIFY(rig.server.isActive());
    QVERIFY(!rig.server.sendToFirst({1, 2, 3}));  // nobody to send to yet

    SimProcess first, second;
    QVERIFY(rig.listenAndConnect(first));
    QVERIFY(rig.listenAndConnect(second));
    QCOMPARE(rig.server.connectionCount(), 2);
    QCOMPARE(first.countInOutput("greeting DeviceTime"), 1);
    QCOMPARE(second.countInOutput("greeting DeviceTime"), 1);
    const auto connects = rig.log.of(Memo::Memo1);
    QCOMPARE(std::count_if(connects.begin(), connects.end(),
                           [](const std::string& l) { return l.rfind("Connect^ ", 0) == 0; }),
             2L);

    rig.link.state().ReadPassword = passwordOf(first.memory());
    rig.remote.startRemoteRead();
    rig.runRead();
    QCOMPARE(rig.remoteHost.completions, 1);
    QCOMPARE(first.countInOutput("frame R"), 15);
    QCOMPARE(second.countInOutput("frame R"), 0);

    // The first leaves: the second becomes the first.
    first.stop();
    QVERIFY(SimProcess::pumpUntil([&] { return rig.server.connectionCount() == 1; }, 5000));
    rig.remote.startRemoteRead();
    rig.runRead();
    QCOMPARE(rig.remoteHost.completions, 2);
    QCOMPARE(second.countInOutput("frame R"), 15);

    rig.remote.stopListening();
    QVERIFY(!rig.server.isActive());
    QCOMPARE(rig.server.connectionCount(), 0);
    QCOMPARE(rig.remoteHost.status[2], std::u16string(u"Удалённый доступ. Разъеденён"));
}

namespace {

// The simulator's own image, as a module of object `object` with read password
// `password` whose bytes 300..1899 are all `fill`.
QByteArray siteMemory(const QByteArray& base, const char* object, std::uint16_t password, char fill) {
    QByteArray m = base;
    m.replace(mem::ObjectNumber.address, 4, object);
    for (int a = 300; a < 1900; ++a) m[a] = fill;
    m[mem::ReadPassword.address] = char(password >> 8);
    m[mem::ReadPassword.address + 1] = char(password & 0xFF);
    return m;
}

QByteArray simulatorImage() {
    Rig rig;
    SimProcess probe;
    return rig.listenAndConnect(probe) ? probe.memory() : QByteArray();
}

// Remote ticks until the server has no connection left (the module left).
bool untilModuleGone(Rig& rig) {
    for (int t = 0; t < 100 && rig.server.connectionCount() > 0; ++t) {
        rig.remote.tick();
        SimProcess::pumpUntil([&] { return rig.remote.RemoteReplyTimer <= 0 || rig.server.connectionCount() == 0; },
                              1500);
    }
    return SimProcess::pumpUntil([&] { return rig.server.connectionCount() == 0; }, 5000);
}

}  // namespace

// The module leaves after five blocks and another site's module connects: the
// read starts again from block 0 with it, so the image is one module's and the
// password is checked against the module that answers.
void TestRemoteServer::secondModuleDuringARead_data() {
    QTest::addColumn<bool>("samePassword");
    QTest::addRow("same read password: its image only") << true;
    QTest::addRow("another read password: refused") << false;
}

void TestRemoteServer::secondModuleDuringARead() {
    QFETCH(bool, samePassword);
    const QByteArray base = simulatorImage();
    QCOMPARE(base.size(), 4096);
    const QByteArray first = siteMemory(base, "1111", 111, 'A');
    const QByteArray second = siteMemory(base, "2222", samePassword ? 111 : 222, 'B');
    Rig rig;
    SimProcess a, b;
    QVERIFY(rig.listenAndConnect(a, {"--drop-after", "5"}, first));
    rig.link.state().ReadPassword = 111;
    rig.remote.startRemoteRead();
    QVERIFY(untilModuleGone(rig));
    QCOMPARE(a.countInOutput("frame R"), 5);
    QVERIFY(rig.listenAndConnect(b, {}, second));
    rig.runRead();
    QVERIFY(!rig.remote.RemoteReadActive);
    if (samePassword) {
        QCOMPARE(rig.remoteHost.completions, 1);
        QVERIFY(sameBytes(rig.received, second, 0, 1920));
        // All fifteen blocks from the second module (a slow reply may be asked twice).
        QVERIFY(b.countInOutput("frame R") >= 15);
    } else {
        QCOMPARE(rig.remoteHost.completions, 0);
        QCOMPARE(rig.remoteHost.status[1], std::u16string(u"!!! ОШИБКА чтение данных - Пароль не совпал!"));
        // Stopped after the first blocks (a slow reply may be asked twice).
        QVERIFY(b.countInOutput("frame R") >= 2 && b.countInOutput("frame R") < 15);
    }
}

// The module leaves in the middle of a write: the write stops with its
// failure, and nothing of it reaches the module that connects next.
void TestRemoteServer::secondModuleDuringAWrite() {
    const QByteArray base = simulatorImage();
    QCOMPARE(base.size(), 4096);
    const QByteArray first = siteMemory(base, "1111", 111, 'A');
    const QByteArray second = siteMemory(base, "2222", 111, 'B');
    Rig rig;
    SimProcess a, b;
    QVERIFY(rig.listenAndConnect(a, {"--drop-after", "3"}, first));
    std::copy(first.begin(), first.end(), rig.config.begin());
    for (int j = 0; j < 6; ++j) {
        rig.config[std::size_t(750 + 64 * j)] = 'W';
        AddWriteJob(rig.jobs, std::uint16_t(750 + 64 * j), 64, &rig.log);
    }
    rig.link.startWrite();
    for (int t = 0; t < 200 && rig.server.connectionCount() > 0; ++t) {
        rig.link.engineTick();
        SimProcess::pumpUntil([&] { return rig.link.state().writeStep == WriteStep::Acknowledged; }, 300);
    }
    QVERIFY(SimProcess::pumpUntil([&] { return rig.server.connectionCount() == 0; }, 5000));
    QVERIFY(rig.listenAndConnect(b, {}, second));
    rig.runWrite(100);
    QVERIFY(rig.jobs.empty());
    QCOMPARE(rig.linkHost.progress(), std::u16string(u" Ошибка записи данных"));
    QCOMPARE(rig.linkHost.boxes.size(), std::size_t(1));
    QCOMPARE(b.countInOutput("frame W"), 0);
    QCOMPARE(b.memory(), second);
}

// Eight peers that never say a word fill the server; a module connecting then
// takes the place of the oldest, is greeted, and is the one read, although
// the silent ones are older.
void TestRemoteServer::idleConnectionsDoNotBlockTheModule() {
    Rig rig;
    rig.remote.startListening();
    QVERIFY(rig.server.isActive());
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < RemoteServer::kMaxConnections; ++i) {
        idle.push_back(std::make_unique<QTcpSocket>());
        idle.back()->connectToHost(QHostAddress::LocalHost, rig.server.port());
        QVERIFY(SimProcess::pumpUntil([&] { return rig.server.connectionCount() == i + 1; }, 5000));
    }
    SimProcess sim;
    QVERIFY(sim.start(1, {QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(rig.server.port())}));
    QVERIFY(SimProcess::pumpUntil(
        [&] { return sim.output().contains(QLatin1String("report ")) && !rig.link.remoteObjectNumber().empty(); },
        10000));
    QCOMPARE(sim.countInOutput("greeting DeviceTime"), 1);
    QVERIFY(SimProcess::pumpUntil([&] { return idle[0]->state() == QAbstractSocket::UnconnectedState; }, 5000));
    QCOMPARE(rig.server.connectionCount(), RemoteServer::kMaxConnections);

    rig.link.state().ReadPassword = passwordOf(sim.memory());
    rig.remote.startRemoteRead();
    rig.runRead();
    QCOMPARE(rig.remoteHost.completions, 1);
    QCOMPARE(sim.countInOutput("frame R"), 15);
    QVERIFY(sameBytes(rig.received, sim.memory(), 0, 1920));
    // The silent peers got their greeting and nothing else.
    for (std::size_t i = 1; i < idle.size(); ++i) QCOMPARE(idle[i]->readAll().size(), qsizetype(24));
}

void TestRemoteServer::portHeldByAnotherProgram() {
    QTcpServer other;
    QVERIFY(other.listen(QHostAddress::LocalHost, 0));
    RemoteServer server(nullptr, other.serverPort(), QHostAddress::LocalHost);
    Image received{}, config{};
    WriteJobList jobs;
    FakeSerial serial;
    TestLog log;
    ServerLinkHost linkHost(server);
    ModuleLink link(received, config, jobs, serial, linkHost, log);
    RecordingRemoteHost host;
    RemoteAccess remote(received, link, host, server, log);
    linkHost.remote = &remote;

    remote.startListening();
    QVERIFY(!server.isActive());
    QCOMPARE(host.boxes.size(), std::size_t(1));
    QVERIFY(QString::fromStdU16String(host.boxes[0].text)
                .startsWith(QStringLiteral("Порт %1 уже занят другой программой.").arg(other.serverPort())));
    // The commands stay on the serial line.
    QVERIFY(!linkHost.serverActive());
}

void TestRemoteServer::peersThatAreNoModule() {
    Rig rig;
    SimProcess sim;
    QVERIFY(rig.listenAndConnect(sim));

    // A peer that floods is dropped; the module is still served.
    QTcpSocket flood;
    flood.connectToHost(QHostAddress::LocalHost, rig.server.port());
    QVERIFY(SimProcess::pumpUntil([&] { return rig.server.connectionCount() == 2; }, 5000));
    const QByteArray junk(4096, 'S');
    bool closed = false;
    QObject::connect(&flood, &QTcpSocket::disconnected, [&] { closed = true; });
    for (int i = 0; i < 64 && !closed; ++i) {
        flood.write(junk);
        SimProcess::pumpUntil([] { return false; }, 5);
    }
    QVERIFY(SimProcess::pumpUntil([&] { return closed; }, 5000));
    QCOMPARE(rig.server.connectionCount(), 1);
    QVERIFY(rig.log.of(Memo::Memo1).size() < 2000);

    // A peer sending cut and malformed replies, then leaving mid-reply.
    QTcpSocket odd;
    odd.connectToHost(QHostAddress::LocalHost, rig.server.port());
    QVERIFY(SimProcess::pumpUntil([&] { return rig.server.connectionCount() == 2; }, 5000));
    odd.write(QByteArray("~\x01\x23R\xFF\xF0\x80\x00", 8) + QByteArray(128, '\x77'));
    odd.write(QByteArray("~\x01", 2));
    odd.flush();
    SimProcess::pumpUntil([] { return false; }, 100);
    odd.write(QByteArray("\x23R\x0F\xF0", 4) + QByteArray(20, '\x66'));
    odd.flush();
    SimProcess::pumpUntil([] { return false; }, 100);
    odd.abort();
    QVERIFY(SimProcess::pumpUntil([&] { return rig.server.connectionCount() == 1; }, 5000));
    // Replies that no read asked for, from a peer that is not the module: nothing stored.
    QVERIFY(std::all_of(rig.received.begin(), rig.received.end(), [](std::uint8_t b) { return b == 0x5A; }));

    rig.link.state().ReadPassword = passwordOf(sim.memory());
    rig.remote.startRemoteRead();
    rig.runRead();
    QCOMPARE(rig.remoteHost.completions, 1);
    QVERIFY(sameBytes(rig.received, sim.memory(), 0, 1920));
}

QTEST_GUILESS_MAIN(TestRemoteServer)
#include "tst_remoteserver.moc"
