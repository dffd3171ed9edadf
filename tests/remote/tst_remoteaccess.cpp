// Remote access over fake sockets: the greeting, the read requests, the module's
// replies and reports, how deliveries are cut into messages, the tick with its
// checks, and the bounds on what a peer can make the tool keep.

#include <QtTest>

#include <algorithm>
#include <string>
#include <vector>

#include "image/MemoryMap.h"
#include "remote/RemoteAccess.h"
#include "remote/RemoteMessages.h"
#include "remote/RemoteSockets.h"
#include "support/FakeSockets.h"
#include "support/LinkFixture.h"
#include "support/RecordingRemoteHost.h"

// Declares std::vector<int> as a meta type, so it can serve as a QTest data column and be read
// back with QFETCH.
Q_DECLARE_METATYPE(std::vector<int>)

namespace {

using Bytes = std::vector<std::uint8_t>;

// A data reply of the module: "~", object 0123, "R", address, 128, checksum, data.
Bytes dataReply(const Image& memory, int address, std::size_t dataBytes = kRemoteBlockSize) {
    // An eight-byte header: the address split high byte then low, 0x80 for 128 data bytes, and a
    // zero checksum; e.g. address 384 gives 0x01 0x80.
    Bytes r{'~', 0x01, 0x23, 'R', std::uint8_t(address >> 8), std::uint8_t(address & 0xFF), 0x80, 0};
    for (std::size_t i = 0; i < dataBytes; ++i) {
        const std::size_t a = std::size_t(address) + i;
        // Bytes past the end of the image read as 0xEE, so a reply near the end still carries
        // dataBytes bytes.
        r.push_back(a < kImageSize ? memory[a] : 0xEE);
    }
    return r;
}

// The bytes of the text with no terminator, as report messages arrive.
Bytes text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// Every test starts with connection 1 already connected on port 40001 and the image filled with
// 0x5A, so any stored byte stands out.
struct RemoteFixture : LinkFixture {
    RemoteFixture() {
        received.fill(0x5A);
        sockets.active = true;
        sockets.open = {1};
        remote.clientConnected(1, 40001);
        // Drops what clientConnected sent, so tests count only their own frames.
        sockets.sent.clear();
        // Forgets status changes made during setup.
        remoteHost.statusHistory = {};
    }

    // Delivers bytes as if they arrived on the given connection, connection 1 by default.
    void read(const Bytes& bytes, int connection = 1) { remote.clientRead(connection, bytes); }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) remote.tick();
    }
    // Ticks, answering every read request from `memory` at once, until the read
    // ends or `limit` ticks have passed.
    int runRead(const Image& memory, int limit = 100) {
        int ticks = 0;
        // Starts after the frames already sent, so earlier requests are not answered again.
        std::size_t answered = sockets.sent.size();
        while (remote.RemoteReadActive && ticks < limit) {
            tick();
            ++ticks;
            for (; answered < sockets.sent.size(); ++answered) {
                const Bytes& f = sockets.sent[answered].second;
                // Byte 3 tells a read request ('R') from other frames, and bytes 4 and 5 give its
                // address, high byte first; the reply arrives before the next tick, as from a
                // prompt module.
                if (f[3] == 'R') read(dataReply(memory, f[4] * 256 + f[5]));
            }
        }
        return ticks;
    }
    // The trace lines written to Memo1.
    std::vector<std::string> memo1() const { return log.of(Memo::Memo1); }

    RecordingRemoteHost remoteHost;
    FakeSockets sockets;
    // Declared after remoteHost and sockets, so both exist when remote is built from them.
    RemoteAccess remote{received, link, remoteHost, sockets, log};
};

// True only for an exact whole-line match.
bool hasLine(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

}  // namespace

class TestRemoteAccess : public QObject {
    Q_OBJECT
private slots:
    void greetingCarriesTheDeviceTimeLittleEndian();
    void readRequestPacksTheObjectNumber();
    void readRequestBeforeAnyReport();
    void wholeReadFillsTheImageAndDecodes();
    void readIntoAScratchImage();
    void readChecks_data();
    void readChecks();
    void replyForAnotherBlockIsDropped();
    void unrequestedRepliesStoreNothing_data();
    void unrequestedRepliesStoreNothing();
    void unansweredRequestIsRepeatedAfterFifteenTicks();
    void readRestartsWhenTheConnectionComesBack();
    void moduleIsTheOldestReportingConnection_data();
    void moduleIsTheOldestReportingConnection();
    void newConnectionReplacesTheOldestSilentOne();
    void moduleChangeRestartsTheReadAndStopsTheWrite_data();
    void moduleChangeRestartsTheReadAndStopsTheWrite();
    void replyCodes_data();
    void replyCodes();
    void passwordReplyGoesIntoBothImages_data();
    void passwordReplyGoesIntoBothImages();
    void reports_data();
    void reports();
    void cutting_data();
    void cutting();
    void shortReplyIsAskedAgain();
    void unrequestedRepliesNearTheEndStoreNothing();
    void floodingPeerIsDropped();
    void traceLinesAreBounded();
    void waitingBlinksUntilAModuleConnects();
    void portInUseIsReportedAndServerStaysInactive();
    void disconnects();
    void onlyTheModulesConnectionDisconnects();
};

// Sets the device clock to 1900-01-02 00:00 in zone +1 and connects a second client while the
// server shows the waiting blink.
void TestRemoteAccess::greetingCarriesTheDeviceTimeLittleEndian() {
    RemoteFixture f;
    f.remoteHost.now = {1900, 1, 2, 0, 0, 0};
    f.remoteHost.zone = 1;  // "GMT+01:00"
    f.sockets.open = {1, 2};
    f.remote.WaitingBlink = true;
    f.remote.clientConnected(2, 51234);

    // The greeting goes out once, on the new connection only.
    QCOMPARE(f.sockets.sent.size(), std::size_t(1));
    QCOMPARE(f.sockets.sent[0].first, 2);
    const Bytes& g = f.sockets.sent[0].second;
    QCOMPARE(g.size(), std::size_t(24));
    QVERIFY(std::all_of(g.begin(), g.begin() + 20, [](std::uint8_t b) { return b == 0; }));
    // Read little-endian, the last four bytes are 0x00014370, that is 82800, which is 86400 less
    // 3600: one day less the one-hour zone offset.
    QCOMPARE(Bytes(g.begin() + 20, g.end()), (Bytes{0x70, 0x43, 0x01, 0x00}));
    QCOMPARE(f.remoteHost.pickerSets, 2);
    QVERIFY(hasLine(f.memo1(), "Connect^ 51234"));
    QCOMPARE(f.remoteHost.status[2], std::u16string(u"Удалённый доступ -Соединено-"));
    // The connection ends the waiting blink.
    QVERIFY(!f.remote.WaitingBlink);
}

void TestRemoteAccess::readRequestPacksTheObjectNumber() {
    // Request for address 384 of object "0123": '~', 0x01 0x23, 'R', 384 as 0x01 0x80, 0x80, a
    // zero byte, then 128 zero bytes and one closing byte.
    Bytes expected{0x7E, 0x01, 0x23, 0x52, 0x01, 0x80, 0x80, 0x00};
    expected.resize(128, 0);
    expected.push_back(0x3B);
    // Checked first as a plain function, then through the tick.
    QCOMPARE(RemoteReadRequest(u"0123", 384), expected);

    // The same bytes through the tick, after a report gave the number.
    RemoteFixture f;
    // The SR report sets the object number to "0123", which the tick then packs into bytes 1 and
    // 2.
    f.read(text("SR 0000 18 01 0010123 000\r\n"));
    // The fixture image is all 0x5A, so its password bytes read 0x5A5A; the version byte and
    // ReadPassword are set to match.
    f.received[mem::ModuleVersion.address] = 0x42;  // past the checks: password 0x5A5A, family 4
    f.link.state().ReadPassword = 0x5A5A;
    f.remote.startRemoteRead();
    // Moves the read to 384 before the first request goes out.
    f.remote.RemoteReadAddress = 384;
    f.tick();
    QCOMPARE(f.sockets.sent.size(), std::size_t(1));
    QCOMPARE(f.sockets.sent[0].second, expected);
    QVERIFY(hasLine(f.memo1(), "SendREAD 384"));
    QCOMPARE(f.remoteHost.status[1], std::u16string(u" Чтение данных ***"));
}

void TestRemoteAccess::readRequestBeforeAnyReport() {
    RemoteFixture f;
    f.remote.startRemoteRead();
    f.tick();
    QCOMPARE(f.sockets.sent.size(), std::size_t(1));
    const Bytes& r = f.sockets.sent[0].second;
    // With no report yet, the object number packs as two zero bytes.
    QCOMPARE(r[1], std::uint8_t(0x00));
    QCOMPARE(r[2], std::uint8_t(0x00));
}

void TestRemoteAccess::wholeReadFillsTheImageAndDecodes() {
    RemoteFixture f;
    const Image memory = LinkFixture::moduleMemory(1234);
    f.link.state().ReadPassword = 1234;
    f.remote.startRemoteRead();
    f.runRead(memory);

    QCOMPARE(f.remoteHost.completions, 1);
    QVERIFY(!f.remote.RemoteReadActive);
    std::vector<int> expected;
    // 1920 / 128 = 15 blocks, asked at 0, 128, ..., 1792, each only once because runRead answers
    // at once.
    for (int a = 0; a < 1920; a += 128) expected.push_back(a);
    QCOMPARE(f.sockets.requestedAddresses(), expected);
    QVERIFY(std::equal(memory.begin(), memory.begin() + 1920, f.received.begin()));
    // Bytes from 1920 on are never read and keep the fixture's 0x5A.
    QVERIFY(std::all_of(f.received.begin() + 1920, f.received.end(), [](std::uint8_t b) { return b == 0x5A; }));
    QCOMPARE(f.remoteHost.status[1], std::u16string(u" Чтение данных завершено"));
    // The status history shows the progress: it starts with no stars and passes through eight.
    const auto& progress = f.remoteHost.statusHistory[1];
    QVERIFY(std::find(progress.begin(), progress.end(), u" Чтение данных ********") != progress.end());
    QCOMPARE(progress.front(), std::u16string(u" Чтение данных "));
}

// A read that only compares fills its own image and leaves ReceivedImage alone.
void TestRemoteAccess::readIntoAScratchImage() {
    RemoteFixture f;
    const Image memory = LinkFixture::moduleMemory(1234);
    Image scratch;
    scratch.fill(0x33);
    // setReadTarget sends stored blocks to scratch instead of the received image.
    f.remote.setReadTarget(&scratch);
    f.link.state().ReadPassword = 1234;
    f.remote.startRemoteRead();
    f.runRead(memory);
    QCOMPARE(f.remoteHost.completions, 1);
    QVERIFY(std::equal(memory.begin(), memory.begin() + 1920, scratch.begin()));
    QVERIFY(std::all_of(f.received.begin(), f.received.end(), [](std::uint8_t b) { return b == 0x5A; }));
}

void TestRemoteAccess::readChecks_data() {
    QTest::addColumn<int>("password");
    QTest::addColumn<int>("version");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("cleared");
    // Each row fails one check: a password that does not match, or a version byte of another
    // family.
    QTest::addRow("wrong password") << 4321 << 0x42 << "!!! ОШИБКА чтение данных - Пароль не совпал!" << true;
    QTest::addRow("module of another family")
        << 1234 << 0x52 << "!!! ОШИБКА Программер не совместим с данным модулем!" << false;
}

void TestRemoteAccess::readChecks() {
    QFETCH(int, password);
    QFETCH(int, version);
    QFETCH(QString, message);
    QFETCH(bool, cleared);
    RemoteFixture f;
    Image memory = LinkFixture::moduleMemory(1234);
    memory[mem::ModuleVersion.address] = std::uint8_t(version);
    f.link.state().ReadPassword = std::uint16_t(password);
    f.remote.startRemoteRead();
    f.runRead(memory);

    QVERIFY(!f.remote.RemoteReadActive);
    QCOMPARE(f.remoteHost.completions, 0);
    // The checks run once blocks 0 and 128 are in, so no third block is asked for.
    QCOMPARE(f.sockets.requestedAddresses(), (std::vector<int>{0, 128}));
    QCOMPARE(QString::fromStdU16String(f.remoteHost.status[1]), message);
    // On a wrong password the first 250 bytes are overwritten with 0xFF while byte 250 keeps the
    // module's value; on a family mismatch the 256 bytes read are kept.
    if (cleared) {
        QVERIFY(std::all_of(f.received.begin(), f.received.begin() + 250, [](std::uint8_t b) { return b == 0xFF; }));
        QCOMPARE(f.received[250], memory[250]);
    } else {
        QVERIFY(std::equal(memory.begin(), memory.begin() + 256, f.received.begin()));
    }
    // The read stays stopped: twenty more ticks ask for nothing.
    f.tick(20);
    QCOMPARE(f.sockets.requestedAddresses().size(), std::size_t(2));
}

// Only the block asked for is stored; another one is traced and dropped, and
// the request waits for its own reply.
void TestRemoteAccess::replyForAnotherBlockIsDropped() {
    RemoteFixture f;
    const Image memory = LinkFixture::moduleMemory();
    f.link.state().ReadPassword = 0xFFFF;
    f.remote.startRemoteRead();
    f.tick();
    f.read(dataReply(memory, 0));
    f.tick();
    // With block 0 stored, the next request is for 128.
    QCOMPARE(f.sockets.requestedAddresses().back(), 128);
    f.read(dataReply(memory, 256));
    // A reply for 256 would cover 256..383; neither that range nor 128..255 changes.
    QVERIFY(std::all_of(f.received.begin() + 128, f.received.begin() + 384, [](std::uint8_t b) { return b == 0x5A; }));
    QVERIFY(hasLine(f.memo1(), "Drop^ data reply for 256: not requested"));
    // The read still waits for block 128.
    QCOMPARE(f.remote.RemoteReadAddress, 128);
    // Fifteen ticks after the last request, it is sent again for the same block.
    f.tick(15);
    QCOMPARE(f.sockets.requestedAddresses(), (std::vector<int>{0, 128, 128}));
}

// "R" replies that no running read asked for: nothing reaches the image.
void TestRemoteAccess::unrequestedRepliesStoreNothing_data() {
    QTest::addColumn<bool>("reading");
    QTest::addColumn<int>("address");
    QTest::addColumn<int>("connection");
    // Three ways a reply can arrive unasked: no read running, an address the read never asks for,
    // or the right address from a connection other than the read's.
    QTest::addRow("no read running") << false << 0 << 1;
    QTest::addRow("a block the read never asks for") << true << 1920 << 1;
    QTest::addRow("the right block from another connection") << true << 0 << 2;
}

void TestRemoteAccess::unrequestedRepliesStoreNothing() {
    QFETCH(bool, reading);
    QFETCH(int, address);
    QFETCH(int, connection);
    RemoteFixture f;
    f.sockets.open = {1, 2};
    f.remote.clientConnected(2, 40002);
    if (reading) {
        f.remote.startRemoteRead();
        f.tick();
        // Confirms the request went out on connection 1, so a reply on connection 2 comes from the
        // wrong peer.
        QCOMPARE(f.sockets.sent.back().first, 1);
    }
    Image memory{};
    memory.fill(0x11);
    f.read(dataReply(memory, address), connection);
    QVERIFY(std::all_of(f.received.begin(), f.received.end(), [](std::uint8_t b) { return b == 0x5A; }));
    // Nothing moved the read forward.
    QCOMPARE(f.remote.RemoteReadAddress, 0);
    const auto memo1 = f.memo1();
    // Each dropped reply leaves a line starting with "Drop^ data reply".
    QVERIFY(std::any_of(memo1.begin(), memo1.end(),
                        [](const std::string& l) { return l.rfind("Drop^ data reply", 0) == 0; }));
}

void TestRemoteAccess::unansweredRequestIsRepeatedAfterFifteenTicks() {
    RemoteFixture f;
    f.remote.startRemoteRead();
    f.tick();
    QCOMPARE(f.sockets.requestedAddresses().size(), std::size_t(1));
    // The first tick sends; the next fourteen send nothing; the tick fifteen after the send
    // repeats the request for block 0.
    f.tick(14);
    QCOMPARE(f.sockets.requestedAddresses().size(), std::size_t(1));
    f.tick();
    QCOMPARE(f.sockets.requestedAddresses(), (std::vector<int>{0, 0}));
}

// The connection the read used closes: the read waits, and starts again from
// block 0 with the module that connects next.
void TestRemoteAccess::readRestartsWhenTheConnectionComesBack() {
    RemoteFixture f;
    const Image memory = LinkFixture::moduleMemory();
    f.remote.startRemoteRead();
    f.tick();
    f.read(dataReply(memory, 0));
    // Block 0 is stored before the connection closes.
    f.sockets.open.clear();
    f.remote.clientDisconnected(1);
    QCOMPARE(f.remoteHost.status[2], std::u16string(u"Удалённый доступ. Разъеденён"));
    // With no connection open, thirty ticks send nothing, yet the read stays active.
    f.tick(30);
    QCOMPARE(f.sockets.requestedAddresses().size(), std::size_t(1));
    QVERIFY(f.remote.RemoteReadActive);

    f.sockets.open = {2};
    f.remote.clientConnected(2, 40002);
    f.tick();
    QCOMPARE(f.sockets.sent.back().first, 2);
    // The restarted read goes to the new connection and asks for block 0 again, although block 0
    // was stored before.
    QCOMPARE(f.sockets.requestedAddresses().back(), 0);
}

// Which connection is the module's: the oldest that has sent a report, or the
// oldest while none has.
void TestRemoteAccess::moduleIsTheOldestReportingConnection_data() {
    QTest::addColumn<std::vector<int>>("reporting");
    QTest::addColumn<int>("module");
    // Connection 1 is the oldest, since the fixture connects it first.
    QTest::addRow("none has reported: the oldest") << std::vector<int>{} << 1;
    QTest::addRow("a newer one reported") << std::vector<int>{3} << 3;
    QTest::addRow("two reported: the older of them") << std::vector<int>{3, 2} << 2;
}

void TestRemoteAccess::moduleIsTheOldestReportingConnection() {
    QFETCH(std::vector<int>, reporting);
    QFETCH(int, module);
    RemoteFixture f;
    f.sockets.open = {1, 2, 3};
    f.remote.clientConnected(2, 40002);
    f.remote.clientConnected(3, 40003);
    // A report makes a connection a candidate, and the oldest candidate wins.
    for (int c : reporting) f.read(text("SR 0000 18 01 0010123 000\r\n"), c);
    QCOMPARE(f.remote.moduleConnection(), module);
    f.remote.startRemoteRead();
    f.tick();
    QCOMPARE(f.sockets.sent.back().first, module);
    // Exactly one request, sent on that connection.
    QCOMPARE(f.sockets.requestedAddresses(), std::vector<int>{0});
}

// At the server's limit a newcomer takes the place of the oldest connection
// that never reported; connections of modules are kept.
void TestRemoteAccess::newConnectionReplacesTheOldestSilentOne() {
    RemoteFixture f;
    f.sockets.open = {1, 2, 3};
    f.remote.clientConnected(2, 40002);
    f.remote.clientConnected(3, 40003);
    f.read(text("SR 0000 18 01 0010123 000\r\n"), 2);
    // Connection 1 is the oldest that never reported, so it is chosen first.
    QCOMPARE(f.remote.connectionToReplace(), 1);
    QCOMPARE(f.remote.moduleConnection(), 2);
    // Each call takes a connection out, so the next call finds connection 3 and the one after
    // finds none and returns 0; connection 2, which reported, is never chosen.
    QCOMPARE(f.remote.connectionToReplace(), 3);
    QCOMPARE(f.remote.connectionToReplace(), 0);
    QCOMPARE(f.remote.moduleConnection(), 2);
}

// The module answering may change under a read or a write; blocks of two
// modules are never mixed and one module's write never goes on to another.
enum class ModuleChange { Closed, AnotherReportsFirst, OtherObjectNumber };
// Declares the enum as a meta type, so it can be used in a QTest data column.
Q_DECLARE_METATYPE(ModuleChange)

void TestRemoteAccess::moduleChangeRestartsTheReadAndStopsTheWrite_data() {
    QTest::addColumn<ModuleChange>("change");
    QTest::addColumn<int>("nextModule");
    QTest::addRow("its connection closes, another is open") << ModuleChange::Closed << 2;
    QTest::addRow("another connection reports first") << ModuleChange::AnotherReportsFirst << 2;
    // Connection 1 itself reports a new number, so it stays the module connection, but for another
    // object.
    QTest::addRow("a report brings another object number") << ModuleChange::OtherObjectNumber << 1;
}

void TestRemoteAccess::moduleChangeRestartsTheReadAndStopsTheWrite() {
    QFETCH(ModuleChange, change);
    QFETCH(int, nextModule);
    RemoteFixture f;
    const Image memory = LinkFixture::moduleMemory();
    f.sockets.open = {1, 2};
    f.remote.clientConnected(2, 40002);
    // Only this row gives connection 1 a report first, so that a later report with another number
    // is a change on the same connection; in the other rows connection 1 is the module as the
    // oldest.
    if (change == ModuleChange::OtherObjectNumber) f.read(text("SR 0000 18 01 0010123 000\r\n"), 1);
    f.link.state().ReadPassword = 0xFFFF;
    f.remote.startRemoteRead();
    // Blocks 0 and 128 come from the first module before the change.
    for (int a : {0, 128}) {
        f.tick();
        f.read(dataReply(memory, a));
    }
    // A write on its way too.
    f.host.active = true;
    // One write job and one engine tick send exactly one write frame on the remote link.
    AddWriteJob(f.jobs, 0, 8, &f.log);
    f.link.startWrite();
    f.link.engineTick();
    QCOMPARE(f.host.remoteFrames.size(), std::size_t(1));

    switch (change) {
    case ModuleChange::Closed:
        f.sockets.open = {2};
        f.remote.clientDisconnected(1);
        break;
    case ModuleChange::AnotherReportsFirst: f.read(text("SR 0000 18 01 0014567 000\r\n"), 2); break;
    case ModuleChange::OtherObjectNumber: f.read(text("SR 0000 18 01 0014567 000\r\n"), 1); break;
    }
    QCOMPARE(f.remote.moduleConnection(), nextModule);
    QVERIFY(hasLine(f.memo1(), "Read^ restarts from block 0"));
    // The change drops the pending jobs, shows one message box and sets the progress to the write
    // error.
    QVERIFY(f.jobs.empty());
    QCOMPARE(f.host.boxes.size(), std::size_t(1));
    QCOMPARE(f.host.progress(), std::u16string(u" Ошибка записи данных"));
    // An acknowledgement arriving now must not send another frame, since the job was stopped.
    f.link.acknowledgeWrite(LinkTransport::Remote);  // too late for the stopped job
    f.link.engineTick();
    QCOMPARE(f.host.remoteFrames.size(), std::size_t(1));

    // The next tick asks for block 0 again, on the new module's connection, rather than going on
    // with the old module's blocks.
    const std::size_t before = f.sockets.requestedAddresses().size();
    f.tick();
    QCOMPARE(f.sockets.requestedAddresses().size(), before + 1);
    QCOMPARE(f.sockets.requestedAddresses().back(), 0);
    QCOMPARE(f.sockets.sent.back().first, nextModule);
    QVERIFY(f.remote.RemoteReadActive);
}

void TestRemoteAccess::replyCodes_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("acknowledged");
    // Each row sends a 9-byte reply frame with the code in byte 3; only 'W' acknowledges the write
    // frame in flight.
    QTest::addRow("W acknowledges the write") << int('W') << "" << true;
    QTest::addRow("P password changed") << int('P') << " Пароль на чтение изменён" << false;
    QTest::addRow("E0 password refused") << 0xE0 << " !!!ОШИБКА изменения пароля" << false;
    QTest::addRow("K factory reset") << int('K') << " Настройки модуля приведены к заводским" << false;
    // An unknown code changes neither the write step nor the status.
    QTest::addRow("unknown code ignored") << int('Z') << "" << false;
}

void TestRemoteAccess::replyCodes() {
    QFETCH(int, code);
    QFETCH(QString, status);
    QFETCH(bool, acknowledged);
    RemoteFixture f;
    // A write frame has gone out on the remote connection.
    f.host.active = true;
    AddWriteJob(f.jobs, 0, 8, &f.log);
    f.link.startWrite();
    f.link.engineTick();
    f.read(Bytes{'~', 0x01, 0x23, std::uint8_t(code), 0, 0, 0, 0, ';'});
    QCOMPARE(f.link.state().writeStep == WriteStep::Acknowledged, acknowledged);
    QCOMPARE(QString::fromStdU16String(f.remoteHost.status[1]), status);
    // "  L 9" traces the length delivered.
    QVERIFY(hasLine(f.memo1(), "  L 9"));
    // Memo6 dumps the reply.
    QCOMPARE(f.log.of(Memo::Memo6).size(), std::size_t(9));
    QCOMPARE(f.log.of(Memo::Memo6)[3], std::string("3 : ") + QByteArray::number(code, 16).toUpper().toStdString());
}

void TestRemoteAccess::passwordReplyGoesIntoBothImages_data() {
    QTest::addColumn<QByteArray>("replies");  // reply codes, one message each
    QTest::addColumn<QByteArray>("from");     // the connection of each: 1 the module, 2 a stray
    QTest::addColumn<int>("password");
    QTest::addRow("P: changed") << QByteArray("P") << QByteArray("1") << 456;
    QTest::addRow("E0: refused") << QByteArray("\xE0") << QByteArray("1") << 123;
    // After a refusal, a later P from the module does not apply the new password.
    QTest::addRow("E0, then a stray P") << QByteArray("\xE0P") << QByteArray("11") << 123;
    QTest::addRow("P from another connection") << QByteArray("P") << QByteArray("2") << 123;
    // The refusal from a stray connection is ignored, so the module's later P still applies.
    QTest::addRow("E0 from another connection, then the module's P") << QByteArray("\xE0P") << QByteArray("21") << 456;
}

// A change from 123 to 456 over the remote link: the "P" reply puts 456 into
// bytes 244-245 of both images and into ReadPassword; a refusal keeps 123.
void TestRemoteAccess::passwordReplyGoesIntoBothImages() {
    QFETCH(QByteArray, replies);
    QFETCH(QByteArray, from);
    QFETCH(int, password);
    RemoteFixture f;
    f.host.active = true;
    // The module has reported; a second connection never does.
    f.read(text("SR 0000 18 01 0010123 000\r\n"));
    f.sockets.open.push_back(2);
    f.remote.clientConnected(2, 40002);
    for (Image* image : {&f.received, &f.config}) {
        (*image)[mem::ReadPassword.address] = 0;
        (*image)[mem::ReadPassword.address + 1] = 123;
    }
    f.link.state().ReadPassword = 123;
    // Old, new and repeated new passwords as five-digit text; Send means the change frame goes
    // out.
    QCOMPARE(f.link.sendPasswordChange(u"00123", u"00456", u"00456"), PasswordInput::Send);
    for (qsizetype i = 0; i < replies.size(); ++i)
        f.read(Bytes{'~', 0x01, 0x23, std::uint8_t(replies[i]), 0, 0, 0, 0, ';'}, from[i] - '0');
    for (const Image* image : {&f.received, &f.config})
        QCOMPARE((*image)[mem::ReadPassword.address] * 256 + (*image)[mem::ReadPassword.address + 1], password);
    QCOMPARE(int(f.link.state().ReadPassword), password);
}

void TestRemoteAccess::reports_data() {
    QTest::addColumn<QByteArray>("message");
    QTest::addColumn<QString>("number");  // empty: the number stays "7777"
    // In "SR 0000 18 01 0010123 000", characters 18 to 21, counted from 1, are "0123".
    QTest::addRow("SR characters 18-21") << QByteArray("SR 0000 18 01 0010123 000\r\n") << "0123";
    // SR may sit anywhere; the four characters at the same offset from it are taken, here "4567".
    QTest::addRow("SR anywhere") << QByteArray("xxSRxxxxxxxxxxxxx4567") << "4567";
    // The message ends before the number's place, so nothing changes.
    QTest::addRow("SR too short") << QByteArray("SR 0000 18 01 00101") << "";
    // The field after the first '#' is "01234567", and its characters 3 to 6 give "2345".
    QTest::addRow("ADM second field") << QByteArray("ADM#01234567#GPRS") << "2345";
    QTest::addRow("ADM field to the end") << QByteArray("ADM#01234567") << "2345";
    QTest::addRow("ADM field too short") << QByteArray("ADM#01234#x") << "";
    QTest::addRow("ADM without hash") << QByteArray("ADM 01234567") << "";
    // With an SR and a later ADM in one message the result is 9999, not the SR's "1111".
    QTest::addRow("ADM after SR wins") << QByteArray("SR 0000 18 01 0011111 #009999##ADM") << "9999";
    QTest::addRow("no report") << QByteArray("hello module") << "";
    // A 'W' reply frame whose body holds an SR still yields the number.
    QTest::addRow("W reply with SR") << QByteArray("~\x01\x23WSR 00000000004444;") << "4444";
    // A 136-byte data reply, 8-byte header plus 128 data bytes, whose data holds report text; data
    // bytes are not searched for reports.
    QByteArray dataWithReport(136, '\0');
    dataWithReport.replace(0, 8, QByteArray("~\x01\x23R\x00\x00\x80\x00", 8));
    dataWithReport.replace(8, 30, "SR 0000 18 01 0015353 ADM#0012345678#");
    QTest::addRow("data reply bytes are no report") << dataWithReport << "";
}

void TestRemoteAccess::reports() {
    QFETCH(QByteArray, message);
    QFETCH(QString, number);
    RemoteFixture f;
    // A known number, so that an unchanged number proves no report was taken.
    f.link.setRemoteObjectNumber(u"7777");
    f.read(Bytes(message.begin(), message.end()));
    if (number.isEmpty()) {
        // With no report, the status keeps the connected text; with one, it names the object.
        QCOMPARE(f.link.remoteObjectNumber(), std::u16string(u"7777"));
        QCOMPARE(f.remoteHost.status[2], std::u16string(u"Удалённый доступ -Соединено-"));
    } else {
        QCOMPARE(QString::fromStdU16String(f.link.remoteObjectNumber()), number);
        QVERIFY(hasLine(f.memo1(), "ObjGet^ " + number.toStdString()));
        QCOMPARE(QString::fromStdU16String(f.remoteHost.status[2]), "Удалённый доступ. Объект " + number);
    }
}

void TestRemoteAccess::cutting_data() {
    // Deliveries of one connection, and what must come of them.
    QTest::addColumn<QList<QByteArray>>("deliveries");
    QTest::addColumn<QList<int>>("stored");  // block addresses stored whole
    QTest::addColumn<int>("messages");       // "Read^" lines
    QTest::addColumn<bool>("acknowledged");
    const Image memory = LinkFixture::moduleMemory();
    const auto q = [](const Bytes& b) {
        return QByteArray(reinterpret_cast<const char*>(b.data()), qsizetype(b.size()));
    };
    // Whole replies for blocks 0 and 128, cut in several ways below.
    const QByteArray r0 = q(dataReply(memory, 0));
    const QByteArray r128 = q(dataReply(memory, 128));
    // A 9-byte 'W' acknowledgement.
    const QByteArray w("~\x01\x23W\x00\x00\x40\x00;", 9);
    QTest::addRow("whole reply") << QList<QByteArray>{r0} << QList<int>{0} << 1 << false;
    // Cut at byte 60, inside the data; the pieces must join into one message.
    QTest::addRow("reply in two deliveries")
        << QList<QByteArray>{r0.left(60), r0.mid(60)} << QList<int>{0} << 1 << false;
    // Cut at bytes 2 and 7, inside the 8-byte header, before its address and length are complete.
    QTest::addRow("reply in three, cut in its header")
        << QList<QByteArray>{r0.left(2), r0.mid(2, 5), r0.mid(7)} << QList<int>{0} << 1 << false;
    // The second reply comes before its block is asked for: cut out, then dropped.
    QTest::addRow("two replies in one delivery") << QList<QByteArray>{r0 + r128} << QList<int>{0} << 2 << false;
    QTest::addRow("second reply cut across deliveries")
        << QList<QByteArray>{r0 + r128.left(100), r128.mid(100)} << QList<int>{0} << 2 << false;
    // The acknowledgement that follows a reply in the same delivery is cut out as a message of its
    // own.
    QTest::addRow("reply then acknowledgement") << QList<QByteArray>{r0 + w} << QList<int>{0} << 2 << true;
    QTest::addRow("acknowledgement alone") << QList<QByteArray>{w} << QList<int>{} << 1 << true;
    QTest::addRow("report in two deliveries stays two messages")
        << QList<QByteArray>{"SR 0000 18", " 01 0010123"} << QList<int>{} << 2 << false;
}

void TestRemoteAccess::cutting() {
    QFETCH(QList<QByteArray>, deliveries);
    QFETCH(QList<int>, stored);
    QFETCH(int, messages);
    QFETCH(bool, acknowledged);
    RemoteFixture f;
    const Image memory = LinkFixture::moduleMemory();
    f.remote.startRemoteRead();
    f.tick();  // block 0 asked for
    // A write frame on its way on the remote connection.
    f.host.active = true;
    AddWriteJob(f.jobs, 0, 8, &f.log);
    f.link.startWrite();
    f.link.engineTick();
    for (const QByteArray& d : deliveries) f.read(Bytes(d.begin(), d.end()));

    for (int a : stored) QVERIFY(std::equal(memory.begin() + a, memory.begin() + a + 128, f.received.begin() + a));
    // Each stored block moves the read on by 128, so the address is 128 times the number of blocks
    // stored.
    QCOMPARE(f.remote.RemoteReadAddress, int(stored.size()) * 128);
    const auto lines = f.memo1();
    // Messages are counted by their "Read^ " trace lines.
    QCOMPARE(
        int(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("Read^ ", 0) == 0; })),
        messages);
    QCOMPARE(f.link.state().writeStep == WriteStep::Acknowledged, acknowledged);
}

void TestRemoteAccess::shortReplyIsAskedAgain() {
    RemoteFixture f;
    const Image memory = LinkFixture::moduleMemory();
    f.remote.startRemoteRead();
    f.tick();
    // Only 40 data bytes of the 128 the header announces.
    f.read(dataReply(memory, 0, 40));
    f.tick();  // still waiting for the rest of the reply
    QCOMPARE(f.sockets.requestedAddresses().size(), std::size_t(1));
    f.tick();  // the rest never came: the reply is taken as it stands
    // On the second tick the partial reply is stored as it stands: 40 bytes, and byte 40 keeps
    // 0x5A.
    QVERIFY(std::equal(memory.begin(), memory.begin() + 40, f.received.begin()));
    QCOMPARE(f.received[40], std::uint8_t(0x5A));
    // The block is not counted as done, and its request repeats.
    QCOMPARE(f.remote.RemoteReadAddress, 0);
    QCOMPARE(f.sockets.requestedAddresses(), (std::vector<int>{0, 0}));
}

// Replies that no read asked for, some reaching past the image or cut short:
// nothing is stored anywhere.
void TestRemoteAccess::unrequestedRepliesNearTheEndStoreNothing() {
    RemoteFixture f;
    Image memory{};
    memory.fill(0x11);
    // Replies at 4050 and 0xFFFF arrive while no read is running.
    f.read(dataReply(memory, 4050));
    f.read(dataReply(memory, 0xFFFF));
    // Header only, and a header cut before the address.
    f.read(Bytes{'~', 1, 0x23, 'R', 0x00, 0x00, 0x80, 0x00});
    f.tick(2);
    // A header cut off after the high address byte, still pending when the connection closes.
    f.read(Bytes{'~', 1, 0x23, 'R', 0x00});
    f.remote.clientDisconnected(1);
    QVERIFY(std::all_of(f.received.begin(), f.received.end(), [](std::uint8_t b) { return b == 0x5A; }));
}

void TestRemoteAccess::floodingPeerIsDropped() {
    RemoteFixture f;
    f.sockets.open = {1, 2};
    // Four chunks of 4000 bytes, 16000 in one tick, stay within the limit.
    const Bytes chunk(4000, 'x');
    for (int i = 0; i < 4; ++i) f.read(chunk);
    QVERIFY(f.sockets.dropped.empty());
    f.tick();  // a new second: the count starts again
    for (int i = 0; i < 4; ++i) f.read(chunk);
    QVERIFY(f.sockets.dropped.empty());
    // A fifth chunk, 20000 bytes within one tick, drops connection 1.
    f.read(chunk);
    QCOMPARE(f.sockets.dropped, std::vector<int>{1});
    // After the drop, data from connection 1 writes no trace line and sets no object number.
    const std::size_t lines = f.log.lines.size();
    f.read(text("SR 0000 18 01 0019999"));
    QCOMPARE(f.log.lines.size(), lines);
    QVERIFY(f.link.remoteObjectNumber() != u"9999");
    // The other connection is still heard.
    f.read(text("SR 0000 18 01 0019999"), 2);
    QCOMPARE(f.link.remoteObjectNumber(), std::u16string(u"9999"));
}

void TestRemoteAccess::traceLinesAreBounded() {
    RemoteFixture f;
    // One 10000-byte delivery; no trace line may grow past 2100 characters.
    f.read(Bytes(10000, 'y'));
    const auto lines = f.memo1();
    QVERIFY(std::all_of(lines.begin(), lines.end(), [](const std::string& l) { return l.size() <= 2100; }));
    QVERIFY(hasLine(lines, "  L 10000"));
    // The byte dump stops at kDumpBytes lines plus one more.
    QCOMPARE(f.log.of(Memo::Memo6).size(), RemoteAccess::kDumpBytes + 1);
}

// Builds its own objects, so the server starts inactive instead of already connected.
void TestRemoteAccess::waitingBlinksUntilAModuleConnects() {
    LinkFixture base;
    RecordingRemoteHost host;
    FakeSockets sockets;
    RemoteAccess remote(base.received, base.link, host, sockets, base.log);
    host.status[1] = u"old";
    remote.tick();
    // The tick of an inactive server leaves status[2] at the value the recording host started
    // with.
    QCOMPARE(host.status[2], std::u16string(u"110313"));  // inactive: nothing blinks

    // Starting to listen clears both status texts.
    remote.startListening();
    QVERIFY(sockets.active);
    QCOMPARE(host.status[1], std::u16string());
    QCOMPARE(host.status[2], std::u16string());
    std::vector<std::u16string> shown;
    for (int i = 0; i < 4; ++i) {
        remote.tick();
        shown.push_back(host.status[2]);
    }
    const std::u16string w = u"Удалённый доступ -Ожидание-";
    // The waiting text blinks: shown on one tick, cleared on the next.
    QCOMPARE(shown, (std::vector<std::u16string>{w, u"", w, u""}));

    sockets.open = {1};
    remote.clientConnected(1, 1000);
    remote.tick();
    remote.tick();
    // Two ticks after a connection, the status shows the connected text, not the blink.
    QCOMPARE(host.status[2], std::u16string(u"Удалённый доступ -Соединено-"));

    // "Ожидание" again closes the connection and listens anew.
    remote.startListening();
    // Each startListening stops and starts the sockets, so two calls count two of each, and the
    // open connection is closed.
    QCOMPARE(sockets.stops, 2);
    QCOMPARE(sockets.starts, 2);
    QVERIFY(sockets.open.empty());
    QVERIFY(remote.WaitingBlink);
}

void TestRemoteAccess::portInUseIsReportedAndServerStaysInactive() {
    LinkFixture base;
    RecordingRemoteHost host;
    FakeSockets sockets;
    // The fake sockets fail to start, first as a port already in use.
    sockets.failure = true;
    RemoteAccess remote(base.received, base.link, host, sockets, base.log);
    remote.startListening();
    QVERIFY(!sockets.active);
    QVERIFY(!remote.WaitingBlink);
    // One message box, naming the port.
    QCOMPARE(host.boxes.size(), std::size_t(1));
    QVERIFY(QString::fromStdU16String(host.boxes[0].text).contains("8099 уже занят"));
    remote.tick();
    // A failed start leaves nothing blinking.
    QCOMPARE(host.status[2], std::u16string());

    // A failure that is not a port in use shows the system's error text in a second box.
    sockets.inUse = false;
    remote.startListening();
    QVERIFY(QString::fromStdU16String(host.boxes[1].text).contains("Permission denied"));
}

// An idle connection closing leaves the module connected; the module's closing does not.
void TestRemoteAccess::onlyTheModulesConnectionDisconnects() {
    RemoteFixture f;
    f.read(text("SR 0000 18 01 0010123 000\r\n"));
    f.sockets.open.push_back(2);
    f.remote.clientConnected(2, 40002);
    // Connection 2 never reported, so its closing leaves both the connected status and the module
    // connection as they were.
    f.remote.clientDisconnected(2);
    QCOMPARE(f.remoteHost.status[2], std::u16string(u"Удалённый доступ -Соединено-"));
    QCOMPARE(f.remote.moduleConnection(), 1);
    f.remote.clientDisconnected(1);
    QCOMPARE(f.remoteHost.status[2], std::u16string(u"Удалённый доступ. Разъеденён"));
}

void TestRemoteAccess::disconnects() {
    RemoteFixture f;
    // stopListening makes the sockets inactive and shows the disconnected status.
    f.remote.stopListening();
    QVERIFY(!f.sockets.active);
    QCOMPARE(f.remoteHost.status[2], std::u16string(u"Удалённый доступ. Разъеденён"));
    // A read in progress pauses while the server is inactive.
    f.remote.startRemoteRead();
    // Three ticks with the server inactive send no request, yet the read stays active.
    f.tick(3);
    QVERIFY(f.sockets.sent.empty());
    QVERIFY(f.remote.RemoteReadActive);
}

QTEST_GUILESS_MAIN(TestRemoteAccess)
#include "tst_remoteaccess.moc"
