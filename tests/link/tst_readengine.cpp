/*
 * Tests the link's serial read through LinkFixture. A read is started with a password, then each
 * tick calls engineTick, which sends at most one block request, and receivePass, which stores what
 * the fake serial port has been fed. The run helper drives those ticks and feeds each request's
 * answer at once. The tests check which frames went out on which tick, the status texts and
 * message boxes the host recorded, and the bytes left in the received image, the config image or a
 * scratch target. The cases include a complete eight-block read, a failed port open, first-block
 * family and password checks, and silent, slow, noisy or disconnected modules.
 */
#include <QtTest>

#include "link/Frames.h"
#include "support/LinkFixture.h"

namespace {

// Text of the box shown when the module never answers the first request; the caption is compared
// separately.
const std::u16string kNoAnswer =
    u" Модуль не отвечает.\n Проверьте соединение и настройки порта.\n Перегрузите модуль.";

// Ticks at which a frame went out, and the frames.
struct Trace {
    // Tick numbers, one per frame, in send order; sendTicks[i] is the tick on which frames[i] went
    // out.
    std::vector<int> sendTicks;
    std::vector<Frame> frames;
};

// Runs ticks 1..n, one receive pass after each; `answer(block)` gives what the
// module sends back to a request of that block (empty: silence).
template <typename Answer>
Trace run(LinkFixture& f, int n, Answer answer) {
    // A send is detected when the fake port's written list grows during engineTick, so a tick that
    // sends nothing adds nothing to the trace.
    Trace t;
    for (int tick = 1; tick <= n; ++tick) {
        const std::size_t before = f.serial.written.size();
        f.link.engineTick();
        if (f.serial.written.size() > before) {
            const Frame& frame = f.serial.written.back();
            t.sendTicks.push_back(tick);
            t.frames.push_back(frame);
            // Bytes 8 and 9 of the request hold the start address high byte first; dividing by 250
            // gives the block. Example: 0x01, 0xF4 is 1*256 + 244 = 500, so block 2.
            const int block = (frame[8] * 256 + frame[9]) / 250;
            // Feeding right after the send lets the receivePass of the same tick see the answer;
            // the lambda also gets the tick, which some tests ignore.
            f.serial.feed(answer(block, tick));
        }
        // The receive pass runs on every tick, including ticks that sent nothing.
        f.link.receivePass();
    }
    return t;
}

// Read progress text; the tests expect no stars for block 0 and fourteen for block 7, two per
// block.
std::u16string stars(int n) { return u" Чтение данных " + std::u16string(std::size_t(n), u'*'); }

}  // namespace

class TestReadEngine : public QObject {
    Q_OBJECT

    static void start(LinkFixture& f, std::uint16_t password) {
        // The password is put in the link state before the read starts; the read fails the test if
        // startSerialRead returns false.
        f.link.state().ReadPassword = password;
        QVERIFY(f.link.startSerialRead());
    }

private slots:
    void wholeReadBlockByBlock() {
        LinkFixture f;
        f.config.fill(0x11);
        Image module = LinkFixture::moduleMemory(1234);
        // An entry delay of 59 s and an exit delay of 13 s: ";" CR inside block 4.
        module[mem::EntryDelay.address] = ';';
        module[mem::ExitDelay.address] = '\r';
        start(f, 1234);
        QCOMPARE(f.host.readStarts, 1);
        const Trace t = run(f, 9, [&](int block, int) { return LinkFixture::blockAnswer(module, block); });

        // Each answer arrives on its request's tick, so blocks 0 to 7 go out on ticks 1 to 8 and
        // tick 9 sends nothing: 8 × 250 = 2000 bytes have been read.
        QCOMPARE(t.sendTicks, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));
        // Request k asks for 250 bytes at address 250 * k, e.g. k = 3 asks at 750.
        for (int k = 0; k < 8; ++k) QCOMPARE(t.frames[std::size_t(k)], ReadRequestFrame(std::uint16_t(250 * k), 250));
        QCOMPARE(f.host.completions, 1);
        QCOMPARE(f.host.progress(), std::u16string(u" Чтение данных завершено"));
        // One request text per block: none for the first, fourteen for the eighth.
        const auto& history = f.host.statusHistory[1];
        QCOMPARE(history.front(), stars(0));
        QCOMPARE(history[7], stars(14));
        QVERIFY(!f.link.state().readActive);

        QVERIFY(std::equal(module.begin(), module.begin() + 2000, f.received.begin()));
        // The ';' that ends block 7 is stored at the first byte after it, address 2000.
        QCOMPARE(f.received[2000], std::uint8_t(';'));
        // Bytes past 2000 stay 0xFF from the blanking at the start of the read.
        QVERIFY(std::all_of(f.received.begin() + 2001, f.received.end(), [](std::uint8_t b) { return b == 0xFF; }));
        // Handing the image to the decoder is the host's; the link copies nothing.
        QVERIFY(std::all_of(f.config.begin(), f.config.end(), [](std::uint8_t b) { return b == 0x11; }));

        // Memo2 ends up holding the dump of addresses 0 to 999 alone.
        const auto memo2 = f.log.of(Memo::Memo2);
        // One Memo2 line per stored byte of the first four blocks.
        QCOMPARE(memo2.size(), std::size_t(1000));
        char first[16];
        std::snprintf(first, sizeof first, "0000 : %02X", module[0]);
        QCOMPARE(memo2[memo2.size() - 1000], std::string(first));
        // 0x03E7 is 999, the last address kept in the dump.
        QCOMPARE(memo2.back().substr(0, 7), std::string("03E7 : "));
    }

    // A read that only compares fills its own image: ReceivedImage keeps what
    // it held, whether the read completes or the password check stops it.
    void readIntoAScratchImage_data() {
        QTest::addColumn<int>("password");
        QTest::addColumn<bool>("completes");
        QTest::addRow("completes") << 1234 << true;
        QTest::addRow("wrong password") << 4321 << false;
    }
    void readIntoAScratchImage() {
        QFETCH(int, password);
        QFETCH(bool, completes);
        LinkFixture f;
        // 0x22 marks the received image, so any byte written into it would show.
        f.received.fill(0x22);
        Image scratch{};
        const Image module = LinkFixture::moduleMemory(1234);
        // From here on the read stores into scratch instead of the received image.
        f.link.setReadTarget(&scratch);
        start(f, std::uint16_t(password));
        run(f, 12, [&](int block, int) { return LinkFixture::blockAnswer(module, block); });
        QCOMPARE(f.host.completions, completes ? 1 : 0);
        QVERIFY(std::all_of(f.received.begin(), f.received.end(), [](std::uint8_t b) { return b == 0x22; }));
        if (completes) {
            QVERIFY(std::equal(module.begin(), module.begin() + 2000, scratch.begin()));
        } else {
            // On a wrong password only the first block of the target is blanked to 0xFF.
            QVERIFY(std::all_of(scratch.begin(), scratch.begin() + 250, [](std::uint8_t b) { return b == 0xFF; }));
        }
        // Back to ReceivedImage for the next read.
        f.link.setReadTarget(nullptr);
        start(f, 1234);
        run(f, 10, [&](int block, int) { return LinkFixture::blockAnswer(module, block); });
        QVERIFY(std::equal(module.begin(), module.begin() + 2000, f.received.begin()));
    }

    void silentModule() {
        LinkFixture f;
        start(f, 0xFFFF);
        const Trace t = run(f, 104, [](int, int) { return std::string(); });
        // With no answers the request for block 0 repeats every 21 ticks, five times in all.
        QCOMPARE(t.sendTicks, (std::vector<int>{1, 22, 43, 64, 85}));
        for (const Frame& fr : t.frames) QCOMPARE(fr, ReadRequestFrame(0, 250));
        QVERIFY(f.host.boxes.empty());
        f.link.engineTick();  // tick 105
        // The failure box comes on tick 105, twenty ticks after the fifth send.
        QCOMPARE(f.host.boxes, (std::vector<RecordingHost::Box>{{kNoAnswer, u" Ошибка чтения данных"}}));
        QVERIFY(!f.link.state().readActive);
        QCOMPARE(f.host.progress(), stars(0));
        f.ticks(50);
        // After the failure no more requests go out.
        QCOMPARE(f.serial.written.size(), std::size_t(5));
        QCOMPARE(f.host.boxes.size(), std::size_t(1));
        QCOMPARE(f.host.completions, 0);
    }

    // The 20-tick budget covers the whole read: a slow module runs out of it
    // mid-read, and the block in hand is asked again and stored from its start.
    void slowReadRepeatsTheCurrentBlockFromItsStart() {
        LinkFixture f;
        const Image module = LinkFixture::moduleMemory();
        start(f, 0xFFFF);
        // Blocks arrive three ticks after their request; block 3's first
        // answer breaks off after 100 bytes of noise.
        bool brokeOff = false;
        std::vector<std::pair<int, std::string>> pending;
        std::vector<int> requestedBlocks;
        // Up to 60 ticks, stopping as soon as the read completes.
        for (int tick = 1; tick <= 60 && f.host.completions == 0; ++tick) {
            const std::size_t before = f.serial.written.size();
            f.link.engineTick();
            if (f.serial.written.size() > before) {
                const Frame& fr = f.serial.written.back();
                const int block = (fr[8] * 256 + fr[9]) / 250;
                requestedBlocks.push_back(block);
                if (block == 3 && !brokeOff) {
                    brokeOff = true;
                    // A comma and 100 noise bytes with no ';' CR, due one tick later, so block 3
                    // never ends on its first request.
                    pending.push_back({tick + 1, "," + std::string(100, char(0xEE))});
                } else {
                    pending.push_back({tick + 3, LinkFixture::blockAnswer(module, block)});
                }
            }
            // Pending entries are never removed, but each one's due tick comes only once.
            for (auto& [due, bytes] : pending)
                if (due == tick) f.serial.feed(bytes);
            f.link.receivePass();
        }
        // Block 3 is the only block asked twice; the other blocks are asked once each.
        QCOMPARE(requestedBlocks, (std::vector<int>{0, 1, 2, 3, 3, 4, 5, 6, 7}));
        QCOMPARE(f.host.completions, 1);
        QVERIFY(std::equal(module.begin(), module.begin() + 2000, f.received.begin()));
    }

    void firstBlockChecks_data() {
        QTest::addColumn<int>("family");
        QTest::addColumn<int>("modulePassword");
        QTest::addColumn<QString>("status");
        // The accepted module versions seen here run from 0x40 to 0x4F; 0x3F and 0x50 are refused.
        QTest::addRow("family 0x4F accepted") << 0x4F << 0xFFFF << QString();
        QTest::addRow("family 0x40 accepted") << 0x40 << 0xFFFF << QString();
        QTest::addRow("family 0x3F refused")
            << 0x3F << 0xFFFF << "!!! ОШИБКА Программер не совместим с данным модулем!";
        QTest::addRow("family 0x50 refused")
            << 0x50 << 0xFFFF << "!!! ОШИБКА Программер не совместим с данным модулем!";
        QTest::addRow("wrong password") << 0x42 << 0x00FF << "!!! ОШИБКА чтение данных - Пароль не совпал!";
        // 0xFEFF differs from the requested 0xFFFF only in the high byte and is still refused.
        QTest::addRow("password one off in the high byte")
            << 0x42 << 0xFEFF << "!!! ОШИБКА чтение данных - Пароль не совпал!";
    }
    void firstBlockChecks() {
        QFETCH(int, family);
        QFETCH(int, modulePassword);
        QFETCH(QString, status);
        LinkFixture f;
        f.config.fill(0x22);
        Image module = LinkFixture::moduleMemory(std::uint16_t(modulePassword));
        module[mem::ModuleVersion.address] = std::uint8_t(family);
        start(f, 0xFFFF);
        const Trace t = run(f, 3, [&](int block, int) { return LinkFixture::blockAnswer(module, block); });
        // An accepted first block lets the read go on to blocks 1 and 2.
        if (status.isEmpty()) {
            QCOMPARE(t.sendTicks, (std::vector<int>{1, 2, 3}));
            QVERIFY(f.link.state().readActive);
            return;
        }
        QCOMPARE(t.sendTicks, (std::vector<int>{1}));
        QCOMPARE(QString::fromStdU16String(f.host.progress()), status);
        QVERIFY(!f.link.state().readActive);
        QVERIFY(!f.link.state().awaitingBlock);
        QCOMPARE(f.host.completions, 0);
        QVERIFY(f.host.boxes.empty());
        QVERIFY(std::all_of(f.config.begin(), f.config.end(), [](std::uint8_t b) { return b == 0x22; }));
        // The wrong-password rows are the ones whose status mentions the password.
        const bool wrongPassword = status.contains(QStringLiteral("Пароль"));
        const bool firstBlockBlanked =
            std::all_of(f.received.begin(), f.received.begin() + 250, [](std::uint8_t b) { return b == 0xFF; });
        // Only the wrong password blanks the first block; a refused version leaves it as it was.
        QCOMPARE(firstBlockBlanked, wrongPassword);
        f.ticks(30);
        // A stopped read sends no more requests in the following 30 ticks.
        QCOMPARE(f.serial.written.size(), std::size_t(1));
    }

    void portFailureStartsNothing_data() {
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("box");
        // Each open result gives its own box text; all three share the caption checked below.
        QTest::addRow("open") << int(PortOpenResult::InvalidHandle) << "Invalid Handle Value";
        QTest::addRow("get settings") << int(PortOpenResult::DcbGetError) << "DCB GET ERROR";
        QTest::addRow("set settings") << int(PortOpenResult::DcbSetError) << "DCB SET ERROR";
    }
    void portFailureStartsNothing() {
        QFETCH(int, result);
        QFETCH(QString, box);
        LinkFixture f;
        f.link.setPortNumber(12);
        f.serial.openResult = PortOpenResult(result);
        // A failed open makes startSerialRead return false and starts no read.
        QVERIFY(!f.link.startSerialRead());
        QCOMPARE(f.serial.openedPorts, (std::vector<int>{12}));
        QCOMPARE(f.host.boxes, (std::vector<RecordingHost::Box>{{box.toStdU16String(), u"Vevudor1"}}));
        QCOMPARE(f.log.of(Memo::Memo1), (std::vector<std::string>{"COM12 for Vevudor1 "}));
        QVERIFY(f.host.status[0].empty());
        QVERIFY(!f.link.state().readActive);
        QCOMPARE(f.host.readStarts, 0);
        // The image is not blanked when the port fails, so byte 0 keeps its zero.
        QCOMPARE(f.received[0], std::uint8_t(0));
        f.ticks(5);
        QVERIFY(f.serial.written.empty());
    }

    void openShowsThePortNumber() {
        LinkFixture f;
        f.link.setPortNumber(12);
        QVERIFY(f.link.OpenModulePort());
        QCOMPARE(f.host.status[0], std::u16string(u"COM12"));
        f.link.setPortNumber(0);
        // Port numbers are clamped to 1..99: 0 gives 1 and 150 gives 99.
        QCOMPARE(f.link.portNumber(), 1);
        f.link.setPortNumber(150);
        QCOMPARE(f.link.portNumber(), 99);
    }

    // The cable comes off after two blocks: the queue query fails from then on,
    // the read runs out of time and says so; nothing it already holds is lost.
    void cablePulledMidRead() {
        LinkFixture f;
        const Image module = LinkFixture::moduleMemory();
        start(f, 0xFFFF);
        run(f, 2, [&](int block, int) { return LinkFixture::blockAnswer(module, block); });
        // From here the queue query fails, so no answer can be read.
        f.serial.failQuery = true;
        const Trace t = run(f, 200, [&](int block, int) { return LinkFixture::blockAnswer(module, block); });
        QCOMPARE(f.host.boxes.size(), std::size_t(1));
        QCOMPARE(f.host.boxes[0].caption, std::u16string(u" Ошибка чтения данных"));
        QCOMPARE(f.host.completions, 0);
        // The second run starts by repeating block 2 at address 500, the block in hand when the
        // cable came off.
        QCOMPARE(t.frames.front(), ReadRequestFrame(500, 250));
        // The two blocks already read, 500 bytes, stay in the image.
        QVERIFY(std::equal(module.begin(), module.begin() + 500, f.received.begin()));
    }

    // Noise between the answers and a module that sends more than it was asked.
    void noisyModule() {
        LinkFixture f;
        const Image module = LinkFixture::moduleMemory();
        start(f, 0xFFFF);
        // These bytes come before any request and are not stored.
        f.serial.feed("\x05\x05garbage;\r");  // before any request: only logged
        f.link.receivePass();
        run(f, 20, [&](int block, int) {
            std::string a = LinkFixture::blockAnswer(module, block);
            a.insert(a.size() - 2, "EXTRA");  // five bytes too many before ";" CR
            // Line breaks and a junk ";" CR around each answer do not disturb the read.
            return "\r\n" + a + "\r\njunk;\r";
        });
        QCOMPARE(f.host.completions, 1);
        QVERIFY(std::equal(module.begin(), module.begin() + 2000, f.received.begin()));
        // The last block's five extra bytes and its ';' land past address 2000.
        QCOMPARE(std::string(f.received.begin() + 2000, f.received.begin() + 2006), std::string("EXTRA;"));
    }

    void newReadStartsOverFromBlockZero() {
        LinkFixture f;
        const Image module = LinkFixture::moduleMemory();
        start(f, 0xFFFF);
        run(f, 3, [&](int block, int) { return LinkFixture::blockAnswer(module, block); });
        QCOMPARE(f.link.state().blockIndex, 3);
        // Starting a read again resets the block index and blanks the image.
        start(f, 0xFFFF);
        QCOMPARE(f.link.state().blockIndex, 0);
        QCOMPARE(f.received[0], std::uint8_t(0xFF));
        const Trace t = run(f, 1, [](int, int) { return std::string(); });
        // A silent module is enough here, because only the first request's frame is checked.
        QCOMPARE(t.frames.front(), ReadRequestFrame(0, 250));
    }
};

// Qt Test entry point that runs the slots without a GUI application.
QTEST_GUILESS_MAIN(TestReadEngine)
#include "tst_readengine.moc"
