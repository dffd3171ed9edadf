// The module link end to end on the serial line: the engine, the real
// QSerialPort and the simulated module on a pseudo-terminal, with the module's
// failure modes. Tick numbers are those of the engine; the rig delivers each
// answer before the receive pass that follows the tick that asked for it.

#include <QTest>

#include "SimSerialRig.h"
#include "image/Decoder.h"
#include "image/Encoder.h"
#include "image/MemoryMap.h"
#include "image/PageValues.h"
#include "image/PageWrites.h"

namespace {

enum class Outcome { Completes, ReadBox };

const std::u16string kNoAnswer =
    u" Модуль не отвечает.\n Проверьте соединение и настройки порта.\n Перегрузите модуль.";

// A module memory unlike the simulator's default: every byte differs from its
// neighbours, and no ";" is followed by a CR, which would end a block early.
QByteArray patternMemory(std::uint16_t password, std::uint8_t version) {
    QByteArray m(int(kImageSize), 0);
    for (int i = 0; i < m.size(); ++i) m[i] = char(i * 7 + 3);
    m[mem::ReadPassword.address] = char(password >> 8);
    m[mem::ReadPassword.address + 1] = char(password & 0xFF);
    m[mem::ModuleVersion.address] = char(version);
    return m;
}

bool insideWriteEverything(int address) {
    // 0..245 in four jobs, then sixteen jobs of 64 bytes from 750 to 1773.
    return address < mem::ReadPassword.end() || (address >= mem::GsmFunctions.address && address < 750 + 16 * 64);
}

}  // namespace

Q_DECLARE_METATYPE(Outcome)

class TestSerialLink : public QObject {
    Q_OBJECT
private slots:
    void readThenWriteEverything();
    void firstBlockChecks_data();
    void firstBlockChecks();
    void readFailureModes_data();
    void readFailureModes();
    void writeFailureModes_data();
    void writeFailureModes();
    void passwordChangeAndFactoryReset();
    void answersCutAtEveryByte();
    void moduleGoneDuringRead();
};

void TestSerialLink::readThenWriteEverything() {
    SimSerialRig rig;
    QVERIFY(rig.start());  // the simulator's default module
    const QByteArray before = rig.moduleMemory();
    QCOMPARE(before.size(), int(kImageSize));

    QVERIFY(rig.startRead(0xFFFF));  // an empty password field
    QVERIFY(rig.runUntil([&] { return !rig.link.state().readActive; }, 200));
    QCOMPARE(rig.host.completions, 1);
    QCOMPARE(rig.host.progress(), std::u16string(u" Чтение данных завершено"));
    QVERIFY(rig.host.boxes.empty());
    QCOMPARE(rig.ticks, 9);  // one block per tick, the completion on the ninth
    QCOMPARE(bytesOf(rig.received, 0, 2000), before.left(2000));
    QCOMPARE(rig.received[2000], std::uint8_t(';'));  // the last block's terminator
    QCOMPARE(bytesOf(rig.received, 2001, int(kImageSize) - 2001), QByteArray(int(kImageSize) - 2001, char(0xFF)));

    PageValues pages;
    DecodeImage(DecodeVariant::SerialRead, rig.received, rig.config, pages, DecodeContext{});
    QCOMPARE(rig.config, rig.received);

    // An installer's edits on three pages, then "Записать / Настройки модуля".
    pages.object.objectNumber = u"4321";
    pages.sms.texts[1] = u"Открыто";
    pages.zones.entryDelay = 33;
    EncodeAllForModule(pages, rig.received, rig.config);
    QVERIFY(rig.link.OpenModulePort());
    QueueWriteEverything({rig.config, rig.jobs, &rig.log});
    QCOMPARE(rig.jobs.count(), 20);
    rig.link.startWrite();
    const int writeStart = rig.ticks;
    QVERIFY(rig.runUntil([&] { return rig.jobs.empty(); }, 200));
    QCOMPARE(rig.host.progress(), std::u16string(u" Запись данных завершена"));
    QVERIFY(rig.host.boxes.empty());
    QCOMPARE(rig.requests("BLWR"), 20);
    QVERIFY2(rig.ticks - writeStart <= 3 * 20, qPrintable(QString::number(rig.ticks - writeStart)));

    const QByteArray after = rig.moduleMemory();
    QCOMPARE(after.size(), int(kImageSize));
    for (int a = 0; a < int(kImageSize); ++a) {
        const char expected = insideWriteEverything(a) ? char(rig.config[std::size_t(a)]) : before[a];
        if (after[a] != expected)
            QFAIL(qPrintable(QStringLiteral("module byte %1 is %2, expected %3")
                                 .arg(a)
                                 .arg(quint8(after[a]))
                                 .arg(quint8(expected))));
    }
    QCOMPARE(after.left(4), QByteArray("4321"));
    QCOMPARE(quint8(after[mem::EntryDelay.address]), quint8(33));
}

void TestSerialLink::firstBlockChecks_data() {
    QTest::addColumn<int>("modulePassword");
    QTest::addColumn<int>("version");
    QTest::addColumn<int>("enteredPassword");
    QTest::addColumn<QString>("status");
    QTest::addRow("password and family 0x41 match")
        << 12345 << 0x41 << 12345 << QStringLiteral(" Чтение данных завершено");
    QTest::addRow("family 0x4F is still family 4") << 0 << 0x4F << 0 << QStringLiteral(" Чтение данных завершено");
    QTest::addRow("wrong password") << 12345 << 0x41 << 0xFFFF
                                    << QStringLiteral("!!! ОШИБКА чтение данных - Пароль не совпал!");
    QTest::addRow("family 5") << 0xFFFF << 0x51 << 0xFFFF
                              << QStringLiteral("!!! ОШИБКА Программер не совместим с данным модулем!");
    QTest::addRow("family 3") << 0xFFFF << 0x3F << 0xFFFF
                              << QStringLiteral("!!! ОШИБКА Программер не совместим с данным модулем!");
}

void TestSerialLink::firstBlockChecks() {
    QFETCH(int, modulePassword);
    QFETCH(int, version);
    QFETCH(int, enteredPassword);
    QFETCH(QString, status);
    const QByteArray memory = patternMemory(std::uint16_t(modulePassword), std::uint8_t(version));
    SimSerialRig rig;
    QVERIFY(rig.start({}, memory));
    QVERIFY(rig.startRead(std::uint16_t(enteredPassword)));
    QVERIFY(rig.runUntil([&] { return !rig.link.state().readActive; }, 200));
    QCOMPARE(QString::fromStdU16String(rig.host.progress()), status);
    QVERIFY(rig.host.boxes.empty());

    const bool completes = status == QStringLiteral(" Чтение данных завершено");
    QCOMPARE(rig.host.completions, completes ? 1 : 0);
    if (completes) {
        QCOMPARE(bytesOf(rig.received, 0, 2000), memory.left(2000));
        return;
    }
    // Stopped on the tick after block 0 arrived, before block 1 was asked for.
    QCOMPARE(rig.ticks, 2);
    QCOMPARE(rig.requests("BLRD"), 1);
    const bool wrongPassword = modulePassword != enteredPassword;
    QCOMPARE(bytesOf(rig.received, 0, 250), wrongPassword ? QByteArray(250, char(0xFF)) : memory.left(250));
    QCOMPARE(rig.config, Image{});  // nothing reaches the pages
}

void TestSerialLink::readFailureModes_data() {
    QTest::addColumn<QStringList>("simArguments");
    QTest::addColumn<Outcome>("outcome");
    QTest::addColumn<int>("blockRequests");
    QTest::addColumn<int>("ticks");  // of the completion or of the message box
    // Repetitions at ticks 22, 43, 64 and 85, the box at 105.
    QTest::addRow("silent") << QStringList{"--silent"} << Outcome::ReadBox << 5 << 105;
    QTest::addRow("answers from the third frame on")
        << QStringList{"--wake-after", "3"} << Outcome::Completes << 10 << 51;
    // Every block needs two repetitions, but the five time-outs are for the whole read.
    QTest::addRow("answers each request the third time")
        << QStringList{"--answer-from", "3"} << Outcome::ReadBox << 7 << 105;
    QTest::addRow("garbage between answers") << QStringList{"--garbage"} << Outcome::Completes << 8 << 9;
    // ";" in one pass, CR in the next: the block does not end and is asked again.
    QTest::addRow("terminator split once")
        << QStringList{"--split-terminator", "--split-count", "1"} << Outcome::Completes << 9 << 30;
    QTest::addRow("terminator always split") << QStringList{"--split-terminator"} << Outcome::ReadBox << 5 << 105;
    QTest::addRow("three bytes more than asked") << QStringList{"--extra-bytes", "3"} << Outcome::Completes << 8 << 9;
    QTest::addRow("9600 baud") << QStringList{"--pace"} << Outcome::Completes << 8 << 9;
    QTest::addRow("9600 baud with garbage") << QStringList{"--pace", "--garbage"} << Outcome::Completes << 8 << 9;
}

void TestSerialLink::readFailureModes() {
    QFETCH(QStringList, simArguments);
    QFETCH(Outcome, outcome);
    QFETCH(int, blockRequests);
    QFETCH(int, ticks);
    const QByteArray memory = patternMemory(0xFFFF, 0x42);
    SimSerialRig rig;
    QVERIFY(rig.start(simArguments, memory));
    QVERIFY(rig.startRead(0xFFFF));
    QVERIFY(rig.runUntil([&] { return !rig.link.state().readActive; }, 200));
    QCOMPARE(rig.ticks, ticks);
    QCOMPARE(rig.requests("BLRD"), blockRequests);

    if (outcome == Outcome::ReadBox) {
        QCOMPARE(rig.host.completions, 0);
        QCOMPARE(rig.host.boxes.size(), std::size_t(1));
        QCOMPARE(rig.host.boxes[0], (RecordingHost::Box{kNoAnswer, u" Ошибка чтения данных"}));
        return;
    }
    QCOMPARE(rig.host.completions, 1);
    QVERIFY(rig.host.boxes.empty());
    QCOMPARE(bytesOf(rig.received, 0, 2000), memory.left(2000));
    if (simArguments.contains(QLatin1String("--extra-bytes"))) {
        // The surplus of the last block lands after it, then its ";".
        QCOMPARE(bytesOf(rig.received, 2000, 3), memory.mid(2000, 3));
        QCOMPARE(rig.received[2003], std::uint8_t(';'));
    } else {
        QCOMPARE(rig.received[2000], std::uint8_t(';'));
    }
}

void TestSerialLink::writeFailureModes_data() {
    QTest::addColumn<QStringList>("simArguments");
    QTest::addColumn<bool>("completes");
    QTest::addColumn<int>("writeFrames");
    QTest::addColumn<int>("ticks");
    // Each job: sent at 1, 31 and 61 of its own ticks, completed on the 62nd.
    QTest::addRow("each frame answered the third time") << QStringList{"--answer-from", "3"} << true << 60 << 20 * 62;
    // Sent at ticks 1, 31, 61 and 91; the failure at 120.
    QTest::addRow("silent") << QStringList{"--silent"} << false << 4 << 120;
    QTest::addRow("garbage between answers") << QStringList{"--garbage"} << true << 20 << 20 * 2;
    QTest::addRow("9600 baud") << QStringList{"--pace"} << true << 20 << 20 * 2;
}

void TestSerialLink::writeFailureModes() {
    QFETCH(QStringList, simArguments);
    QFETCH(bool, completes);
    QFETCH(int, writeFrames);
    QFETCH(int, ticks);
    const QByteArray memory = patternMemory(0xFFFF, 0x42);
    SimSerialRig rig;
    QVERIFY(rig.start(simArguments, memory));
    // ConfigImage: the module's bytes with changes in the first and the last job.
    std::copy(memory.begin(), memory.end(), rig.config.begin());
    for (int a : {0, 1, 2, 3, 1770, 1773}) rig.config[std::size_t(a)] = std::uint8_t('A' + a % 26);
    QVERIFY(rig.link.OpenModulePort());
    QueueWriteEverything({rig.config, rig.jobs, &rig.log});
    rig.link.startWrite();
    QVERIFY(rig.runUntil([&] { return rig.jobs.empty(); }, 2000));
    QCOMPARE(rig.ticks, ticks);
    QCOMPARE(rig.requests("BLWR"), writeFrames);

    const QByteArray after = rig.moduleMemory();
    if (completes) {
        QCOMPARE(rig.host.progress(), std::u16string(u" Запись данных завершена"));
        QVERIFY(rig.host.boxes.empty());
        QCOMPARE(after, bytesOf(rig.config, 0, int(kImageSize)));
    } else {
        QCOMPARE(rig.host.progress(), std::u16string(u" Ошибка записи данных"));
        QCOMPARE(rig.host.boxes.size(), std::size_t(1));
        QCOMPARE(rig.host.boxes[0], (RecordingHost::Box{kNoAnswer, u" Ошибка записи данных"}));
        QCOMPARE(after, memory);
    }
}

void TestSerialLink::passwordChangeAndFactoryReset() {
    SimSerialRig rig;
    QVERIFY(rig.start({}, patternMemory(0xFFFF, 0x41)));
    QVERIFY(rig.link.OpenModulePort());
    const auto password = [&] {
        const QByteArray m = rig.moduleMemory();
        return quint8(m[mem::ReadPassword.address]) << 8 | quint8(m[mem::ReadPassword.address + 1]);
    };

    // A wrong current password: the module refuses and says nothing the tool knows.
    rig.command([&] { rig.link.sendPasswordChange(u"00001", u"00042", u"00042"); });
    QCOMPARE(rig.host.progress(), std::u16string());
    QCOMPARE(password(), 0xFFFF);

    rig.command([&] { rig.link.sendPasswordChange(u"65535", u"00042", u"00042"); });
    QCOMPARE(rig.host.progress(), std::u16string(u" Пароль на чтение изменён"));
    QCOMPARE(password(), 42);

    // The new password reads the module; the old one no longer does.
    QVERIFY(rig.startRead(0xFFFF));
    QVERIFY(rig.runUntil([&] { return !rig.link.state().readActive; }, 200));
    QCOMPARE(rig.host.progress(), std::u16string(u"!!! ОШИБКА чтение данных - Пароль не совпал!"));
    QVERIFY(rig.startRead(42));
    QVERIFY(rig.runUntil([&] { return !rig.link.state().readActive; }, 200));
    QCOMPARE(rig.host.completions, 1);

    rig.command([&] { rig.link.sendFactoryReset(); });
    QCOMPARE(rig.host.progress(), std::u16string(u" Настройки модуля приведены к заводским"));
    QCOMPARE(password(), 0xFFFF);
    QCOMPARE(rig.moduleMemory().left(4), QByteArray("0000"));
}

// The module cuts every short answer in two, each at another byte, the second
// piece in a later receive pass: each job is acknowledged once and sent once,
// each status is shown.
void TestSerialLink::answersCutAtEveryByte() {
    const QByteArray memory = patternMemory(0xFFFF, 0x42);
    SimSerialRig rig;
    QVERIFY(rig.start({"--split-answers"}, memory));
    std::copy(memory.begin(), memory.end(), rig.config.begin());
    for (int a : {0, 1, 1770}) rig.config[std::size_t(a)] = std::uint8_t('A' + a % 26);
    // The second piece of an answer comes 600 ms after the first.
    const auto awaitAnswerEnd = [&] {
        SimProcess::pumpUntil(
            [&] {
                rig.serial.pull();
                return rig.serial.sinceLastWrite().endsWith('\r');
            },
            3000);
    };
    QVERIFY(rig.link.OpenModulePort());
    QueueWriteEverything({rig.config, rig.jobs, &rig.log});
    rig.link.startWrite();
    for (int t = 0; t < 200 && !rig.jobs.empty(); ++t) {
        rig.tick();
        awaitAnswerEnd();
    }
    QVERIFY(rig.jobs.empty());
    QCOMPARE(rig.host.progress(), std::u16string(u" Запись данных завершена"));
    QCOMPARE(rig.requests("BLWR"), 20);
    QCOMPARE(rig.moduleMemory(), bytesOf(rig.config, 0, int(kImageSize)));

    // Seven answers of eight bytes each: every cut once.
    const struct {
        std::function<void()> send;
        std::u16string status;
    } commands[] = {
        {[&] { rig.link.sendPasswordChange(u"65535", u"65535", u"65535"); }, u" Пароль на чтение изменён"},
        {[&] { rig.link.sendFactoryReset(); }, u" Настройки модуля приведены к заводским"},
    };
    for (const auto& c : commands) {
        for (int cut = 1; cut <= 7; ++cut) {
            rig.host.status[1].clear();
            rig.command(c.send);
            awaitAnswerEnd();
            rig.command([] {});
            QCOMPARE(rig.host.progress(), c.status);
        }
    }
}

void TestSerialLink::moduleGoneDuringRead() {
    SimSerialRig rig;
    QVERIFY(rig.start({}, patternMemory(0xFFFF, 0x41)));
    QVERIFY(rig.startRead(0xFFFF));
    QVERIFY(rig.runUntil([&] { return rig.link.state().blockIndex == 3; }, 50));
    rig.sim.stop();  // the cable is pulled: the terminal and its COMn link go away
    QVERIFY(rig.runUntil([&] { return !rig.link.state().readActive; }, 200));
    QCOMPARE(rig.host.completions, 0);
    QCOMPARE(rig.host.boxes, (std::vector<RecordingHost::Box>{{kNoAnswer, u" Ошибка чтения данных"}}));
    // The next command finds no port.
    QVERIFY(!rig.link.OpenModulePort());
    QCOMPARE(rig.host.boxes.back(), (RecordingHost::Box{u"Invalid Handle Value", u"Vevudor1"}));
}

QTEST_GUILESS_MAIN(TestSerialLink)
#include "tst_seriallink.moc"
