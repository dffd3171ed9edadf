// The simulated module's remote side, checked with hand-built frames from a
// bare QTcpServer standing in for the program: the tests of the remote access
// server rely on it answering as the module does.

#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "SimProcess.h"

namespace {

// Every wait in these tests gives up after this many milliseconds of pumping events.
constexpr int kTimeoutMs = 10000;

// Builds a 129-byte remote frame: '~', the two object bytes, the letter, the address high byte
// first, the length, the payload's XOR at byte 7, the payload from byte 8, zero padding and ';' at
// byte 128. For example frame('R', 384, 128) starts 7e 12 34 52 01 80 80 00, with checksum 0 for
// the empty payload.
QByteArray frame(char letter, int address, int length, const QByteArray& payload = {}) {
    QByteArray f(129, 0);
    f[0] = '~';
    f[1] = 0x12;  // object 1234, the default module's
    f[2] = 0x34;
    f[3] = letter;
    f[4] = char(address >> 8);
    f[5] = char(address & 0xFF);
    f[6] = char(length);
    quint8 x = 0;
    for (char c : payload) x ^= quint8(c);
    f[7] = char(x);
    // replace swaps equal-sized spans, so the frame stays 129 bytes for these short payloads.
    f.replace(8, payload.size(), payload);
    f[128] = ';';
    return f;
}

// The same XOR the frame carries at byte 7, used to check the checksum in the module's replies.
quint8 xorOf(const QByteArray& bytes) {
    quint8 x = 0;
    for (char c : bytes) x ^= quint8(c);
    return x;
}

// The program's side of one session.
struct Tool {
    // Port 0 lets the system pick a free port; port() reports it so the simulator can be told
    // where to connect.
    bool listen() { return server.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return server.serverPort(); }

    QTcpSocket* accept() {
        // Returns nullptr when no connection arrives within the time-out, so callers check it with
        // QVERIFY.
        if (!SimProcess::pumpUntil([&] { return server.hasPendingConnections(); }, kTimeoutMs)) return nullptr;
        return server.nextPendingConnection();
    }
    // Greets with `deviceTime` and returns the module's report.
    QByteArray greet(QTcpSocket* s, quint32 deviceTime) {
        // The greeting is 24 zero bytes with the device time little-endian in bytes 20 to 23:
        // 86400 (0x015180) gives 80 51 01 00.
        QByteArray g(24, 0);
        for (int i = 0; i < 4; ++i) g[20 + i] = char((deviceTime >> (8 * i)) & 0xFF);
        s->write(g);
        return receiveUntil(s, [](const QByteArray& b) { return b.endsWith('\n'); });
    }
    // Appends whatever the socket has while pumping until done accepts the total or the time-out
    // passes; on time-out it returns what came so far, so callers compare sizes rather than trust
    // completion.
    QByteArray receiveUntil(QTcpSocket* s, const std::function<bool(const QByteArray&)>& done) {
        QByteArray got;
        SimProcess::pumpUntil(
            [&] {
                got += s->readAll();
                return done(got);
            },
            kTimeoutMs);
        return got;
    }
    // Sends one frame and waits for at least replySize bytes: a 128-byte read answers with 8
    // header bytes plus the data, 136.
    QByteArray exchange(QTcpSocket* s, const QByteArray& f, int replySize) {
        s->write(f);
        return receiveUntil(s, [&](const QByteArray& b) { return b.size() >= replySize; });
    }

    QTcpServer server;
};

}  // namespace

class TestSimTcp : public QObject {
    Q_OBJECT
private slots:
    void greetingAndReport_data();
    void greetingAndReport();
    void frames();
    void failureModes();
};

void TestSimTcp::greetingAndReport_data() {
    QTest::addColumn<QString>("form");
    QTest::addRow("SR") << QStringLiteral("sr");
    QTest::addRow("ADM") << QStringLiteral("adm");
}

void TestSimTcp::greetingAndReport() {
    QFETCH(QString, form);
    Tool tool;
    QVERIFY(tool.listen());
    SimProcess sim;
    // The simulator connects out to the tool's port, so the tool accepts instead of connecting.
    QVERIFY(sim.startTcp(tool.port(), {QStringLiteral("--report"), form}));
    QTcpSocket* s = tool.accept();
    QVERIFY(s);
    const QByteArray report = tool.greet(s, 86400);
    // The simulator's output shows the device time read as seconds from 1900: 86400 is one day,
    // hence 1900-01-02.
    QVERIFY(sim.output().contains(QLatin1String("greeting DeviceTime 86400 (1900-01-02 00:00:00 UTC)")));
    if (form == QLatin1String("sr")) {
        QVERIFY(report.contains("SR") && !report.contains("ADM"));
        QCOMPARE(report.mid(17, 4), QByteArray("1234"));  // characters 18 to 21
    } else {
        QVERIFY(report.contains("ADM"));
        QCOMPARE(report.split('#').value(1).mid(2, 4), QByteArray("1234"));  // characters 3 to 6 of field 2
    }
}

void TestSimTcp::frames() {
    Tool tool;
    QVERIFY(tool.listen());
    SimProcess sim;
    QVERIFY(sim.startTcp(tool.port()));
    QTcpSocket* s = tool.accept();
    QVERIFY(s);
    tool.greet(s, 0);
    // Taken before any frame, as the reference the read replies must match.
    const QByteArray memory = sim.memory();
    QCOMPARE(memory.size(), 4096);

    QByteArray reply = tool.exchange(s, frame('R', 384, 128), 136);
    QCOMPARE(reply.size(), 136);
    // The reply echoes the header: letter 'R', address 0x0180 and length 0x80.
    QCOMPARE(reply.left(7), QByteArray::fromHex("7e123452018080"));
    QCOMPARE(quint8(reply[7]), xorOf(memory.mid(384, 128)));
    QCOMPARE(reply.mid(8), memory.mid(384, 128));

    // The last block runs past the memory: the missing part reads as erased.
    reply = tool.exchange(s, frame('R', 4032, 128), 136);
    // 4032 + 128 = 4160 runs 64 bytes past the 4096-byte memory, so the last 64 bytes are 0xFF.
    QCOMPARE(reply.mid(8), memory.mid(4032, 64) + QByteArray(64, char(0xFF)));

    reply = tool.exchange(s, frame('W', 1000, 3, "abc"), 9);
    QCOMPARE(quint8(reply[3]), quint8('W'));
    QCOMPARE(sim.memory().mid(1000, 3), QByteArray("abc"));

    // A payload that does not match its checksum is not taken and not answered.
    QByteArray corrupt = frame('W', 1000, 3, "xyz");
    // Zeroing the checksum breaks its match with "xyz"; the test waits for the simulator's
    // message, then finds nothing sent back and "abc" unchanged.
    corrupt[7] = 0;
    s->write(corrupt);
    QVERIFY(SimProcess::pumpUntil([&] { return sim.output().contains(QLatin1String("does not match")); }, kTimeoutMs));
    QCOMPARE(s->bytesAvailable(), 0);
    QCOMPARE(sim.memory().mid(1000, 3), QByteArray("abc"));

    // The 'P' payload holds the current and then the new password, two bytes each, high first; a
    // refusal comes back as 0xE0 in place of the letter.
    reply = tool.exchange(s, frame('P', 0, 0, QByteArray::fromHex("00010007")), 9);
    QCOMPARE(quint8(reply[3]), quint8(0xE0));  // 1 is not the current password
    // With 0xFFFF accepted as the current password, the new one, 7, lands in memory bytes 244 and
    // 245.
    reply = tool.exchange(s, frame('P', 0, 0, QByteArray::fromHex("ffff0007")), 9);
    QCOMPARE(quint8(reply[3]), quint8('P'));
    QCOMPARE(sim.memory().mid(244, 2), QByteArray::fromHex("0007"));

    // 'K' sets the password bytes back to ffff and the first four bytes to "0000".
    reply = tool.exchange(s, frame('K', 0, 0), 9);
    QCOMPARE(quint8(reply[3]), quint8('K'));
    QCOMPARE(sim.memory().mid(244, 2), QByteArray::fromHex("ffff"));
    QCOMPARE(sim.memory().left(4), QByteArray("0000"));
}

void TestSimTcp::failureModes() {
    Tool tool;
    QVERIFY(tool.listen());
    SimProcess sim;
    QVERIFY(sim.startTcp(tool.port(),
                         {QStringLiteral("--no-reply-first"), QStringLiteral("1"), QStringLiteral("--split-replies"),
                          QStringLiteral("--drop-after"), QStringLiteral("1"), QStringLiteral("--reconnect")}));
    QTcpSocket* s = tool.accept();
    QVERIFY(s);
    tool.greet(s, 0);

    s->write(frame('R', 0, 128));
    QVERIFY(
        SimProcess::pumpUntil([&] { return sim.output().contains(QLatin1String("not answered (lost)")); }, kTimeoutMs));
    QCOMPARE(s->bytesAvailable(), 0);

    // The reply comes in two pieces, then the module hangs up.
    s->write(frame('R', 0, 128));
    // The first piece is read alone; being shorter than 136 bytes proves the reply was split.
    QVERIFY(SimProcess::pumpUntil([&] { return s->bytesAvailable() > 0; }, kTimeoutMs));
    const QByteArray first = s->readAll();
    QVERIFY2(first.size() < 136, qPrintable(QString::number(first.size())));
    // receiveUntil starts from empty, so the predicate adds the first piece's size.
    const QByteArray whole =
        first + tool.receiveUntil(s, [&](const QByteArray& b) { return first.size() + b.size() >= 136; });
    QCOMPARE(whole.size(), 136);
    QCOMPARE(quint8(whole[3]), quint8('R'));
    // Once it has answered, the module closes the socket; the next accept catches its new call.
    QVERIFY(SimProcess::pumpUntil([&] { return s->state() == QAbstractSocket::UnconnectedState; }, kTimeoutMs));

    // ...and calls again, with a fresh greeting and report.
    QTcpSocket* again = tool.accept();
    QVERIFY(again);
    QVERIFY(tool.greet(again, 0).contains("SR"));
}

QTEST_GUILESS_MAIN(TestSimTcp)
#include "tst_simtcp.moc"
