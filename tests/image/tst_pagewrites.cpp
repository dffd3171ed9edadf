/*
 * Tests the page-store functions that encode edited page values into a configuration image and
 * queue write jobs for the bytes to send. Each test builds a Fixture, calls one store or queue
 * function through its WriteTarget, then checks the bytes left in the config image, the job list
 * as address/length pairs, and the Memo3 log entries. The config image starts at 0xA5 and the
 * received image holds a counting pattern, so a byte copied from the wrong image or written
 * outside a field shows up. A data-driven test also checks that every changed byte lies inside a
 * queued job, apart from two listed exceptions.
 */
#include <QtTest>

#include <functional>

#include "image/Encoder.h"
#include "image/MemoryMap.h"
#include "image/PageWrites.h"
#include "support/ImageBytes.h"
#include "support/TestLog.h"

namespace {

// ConfigImage and ReceivedImage start with distinct patterns, so a byte taken
// from the wrong image, or written where no field lies, shows.
struct Fixture {
    // Image the store functions write into; every byte starts as 0xA5, so any byte a test expects
    // to be kept reads back as a5.
    Image config;
    // Read image passed to the functions that copy fields from it; i*7+3 is truncated to a byte,
    // so neighbouring bytes differ and differ from 0xA5 in most places.
    Image received;
    WriteJobList jobs;
    TestLog log;
    Fixture() {
        config.fill(0xA5);
        for (std::size_t i = 0; i < received.size(); ++i) received[i] = std::uint8_t(i * 7 + 3);
    }
    // Every store and queue call writes through this target, so bytes land in config, jobs go to
    // jobs and log entries go to log.
    WriteTarget target() { return {config, jobs, &log}; }
    // Reads from config, never from received; address plus length must stay inside the image.
    QByteArray at(std::uint16_t address, int length) const {
        return QByteArray(reinterpret_cast<const char*>(config.data() + address), length);
    }
    QByteArray at(mem::Field f) const { return at(f.address, f.size); }
    QByteArray receivedAt(mem::Field f) const {
        return QByteArray(reinterpret_cast<const char*>(received.data() + f.address), f.size);
    }
    // Joins jobs as "address/length" with single spaces, so an empty list gives an empty string,
    // as the table-flag-only row expects.
    QString jobText() const {
        QStringList parts;
        for (int i = 0; i < jobs.count(); ++i)
            parts << QStringLiteral("%1/%2").arg(jobs.at(i).address).arg(jobs.at(i).length);
        return parts.join(' ');
    }
};

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }
QByteArray filled(int n, char byte) { return QByteArray(n, byte); }

// EventsAll through EventsLed must stay next to each other in this order, because
// jobsAndTheirReach finds the events commands by comparing against these two ends.
enum class Command {
    Object,
    Gsm,
    Codes,
    Sms,
    OperatingMode,
    ZoneTable,
    Devices,
    DateTime,
    EventsAll,
    EventsRow12,
    EventsRows0And29,
    EventsTableFlagOnly,
    EventsLed,
    ClearLog,
    Everything,
    PartitionReset
};

// Runs each command on default page values. The only value that differs between the events cases
// is the flag list; Object passes 0 and DateTime passes 1 as their numeric arguments.
void run(Command command, Fixture& f) {
    switch (command) {
    case Command::Object: StoreObjectPage(ObjectPageValues{}, 0, f.target()); break;
    case Command::Gsm: StoreGsmPage(GsmPageValues{}, f.target()); break;
    case Command::Codes: StoreCodesPage(PageValues{}, f.received, f.target()); break;
    case Command::Sms: StoreSmsPage(SmsPageValues{}, f.received, f.target()); break;
    case Command::OperatingMode: StoreOperatingMode(ZonesPageValues{}, f.target()); break;
    case Command::ZoneTable: StoreZoneTable(f.received, f.target()); break;
    case Command::Devices: StoreDevicesPage(DevicesPageValues{}, f.target()); break;
    case Command::DateTime: StoreDateTimePage(DateTimePageValues{}, 1, f.target()); break;
    case Command::EventsAll:
        StoreEventsPage(EventsPageValues{}, {true, true, true, true, true, true}, f.target());
        break;
    case Command::EventsRow12: StoreEventsPage(EventsPageValues{}, {true, false, true, false}, f.target()); break;
    case Command::EventsRows0And29: StoreEventsPage(EventsPageValues{}, {true, true, false, true}, f.target()); break;
    case Command::EventsTableFlagOnly: StoreEventsPage(EventsPageValues{}, {true}, f.target()); break;
    case Command::EventsLed:
        StoreEventsPage(EventsPageValues{}, {false, false, false, false, true, true}, f.target());
        break;
    case Command::ClearLog: ClearEventLog(f.target()); break;
    case Command::Everything: QueueWriteEverything(f.target()); break;
    case Command::PartitionReset: QueuePartitionStateReset(f.target()); break;
    }
}

using ObjectEdit = std::function<void(ObjectPageValues&)>;

}  // namespace

Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(ObjectEdit)

class TestPageWrites : public QObject {
    Q_OBJECT
private slots:
    // Every command's job list, in order; and no byte changes outside the
    // bytes its jobs send (the first-zone byte and the event table are the
    // documented exceptions).
    void jobsAndTheirReach_data() {
        QTest::addColumn<Command>("command");
        QTest::addColumn<QString>("jobs");
        QTest::addRow("object") << Command::Object
                                << "0/14 115/19 134/41 175/42 768/19 760/1 1508/1 1579/2 763/3 1022/5";
        QTest::addRow("gsm") << Command::Gsm << "14/20 34/20 54/20 74/20 94/21 750/10 1028/20 733/2 745/2";
        QTest::addRow("codes") << Command::Codes << "1195/48 1642/24 1163/32 243/1 990/32 1159/2 1162/1 1508/1";
        QTest::addRow("sms") << Command::Sms
                             << "1583/4 1699/8 788/40 828/40 868/40 908/40 948/40 "
                                "1307/40 1347/40 1387/40 1427/40 1467/40 1603/2";
        QTest::addRow("operating mode") << Command::OperatingMode << "1508/1 1083/6 1577/2 1641/1";
        QTest::addRow("zone table") << Command::ZoneTable
                                    << "1051/32 1243/32 1578/1 1089/32 1121/32 1609/32 1545/32 1667/32 1275/32";
        QTest::addRow("devices") << Command::Devices << "1509/16";
        QTest::addRow("date and time") << Command::DateTime << "1525/20 1588/15";
        // Eight jobs of 48 bytes cover 384 bytes, that is the 360-byte route table plus the 24
        // bytes after it, from 246 up to 630.
        QTest::addRow("events, every flag")
            << Command::EventsAll << "246/48 294/48 342/48 390/48 438/48 486/48 534/48 582/48 766/1 989/1";
        // Flag 1 sends the first three 48-byte jobs, flag 2 the middle three and flag 3 the last
        // two; a row group is sent only while flag 0 is also set.
        QTest::addRow("events, row 12") << Command::EventsRow12 << "390/48 438/48 486/48";
        QTest::addRow("events, rows 0 and 29") << Command::EventsRows0And29 << "246/48 294/48 342/48 534/48 582/48";
        // The table flag alone stores the table but queues nothing, because no row group is
        // chosen.
        QTest::addRow("events, table flag without a row group") << Command::EventsTableFlagOnly << "";
        // Flags 4 and 5 each queue one single byte, at 766 and 989.
        QTest::addRow("events, indication only") << Command::EventsLed << "766/1 989/1";
        // Nine jobs of 50 bytes cover the 450-byte journal.
        QTest::addRow("clear journal") << Command::ClearLog
                                       << "246/50 296/50 346/50 396/50 446/50 496/50 546/50 596/50 646/50";
        // The image is sent in jobs of at most 64 bytes. 192/54 ends at 246, and the next job
        // starts at 750, so the event and journal area in between is not sent.
        QTest::addRow("write everything") << Command::Everything
                                          << "0/64 64/64 128/64 192/54 750/64 814/64 878/64 942/64 1006/64 "
                                             "1070/64 1134/64 1198/64 1262/64 1326/64 1390/64 1454/64 1518/64 "
                                             "1582/64 1646/64 1710/64";
        QTest::addRow("partition state reset") << Command::PartitionReset << "1161/1";
    }
    void jobsAndTheirReach() {
        QFETCH(Command, command);
        QFETCH(QString, jobs);
        Fixture f;
        const Image before = f.config;
        run(command, f);
        QCOMPARE(f.jobText(), jobs);
        // Each queued job must add exactly one Memo3 entry.
        QCOMPARE(int(f.log.of(Memo::Memo3).size()), f.jobs.count());
        if (f.jobs.count() > 0)
            QCOMPARE(QString::fromStdString(f.log.of(Memo::Memo3).front()),
                     QStringLiteral("Wr_ADD %1").arg(f.jobs.at(0).address));

        // Marks every byte that some job sends, so a changed byte outside all jobs can be found.
        std::vector<bool> sent(kImageSize, false);
        for (int i = 0; i < f.jobs.count(); ++i)
            for (int k = 0; k < f.jobs.at(i).length; ++k) sent[f.jobs.at(i).address + k] = true;
        for (std::size_t a = 0; a < kImageSize; ++a) {
            if (before[a] == f.config[a] || sent[a]) continue;
            // The operating-mode page stores the first-zone byte but does not send it.
            if (command == Command::OperatingMode && a == mem::FirstZoneNumber.address) continue;
            // The events page stores its whole table but sends only the edited row groups.
            const bool eventsCommand = command >= Command::EventsAll && command <= Command::EventsLed;
            // The table bounds come from mem::EventRouteTable, so a byte stored but left out of
            // the chosen row groups is allowed only inside it.
            if (eventsCommand && a >= mem::EventRouteTable.address && a < mem::EventRouteTable.end()) continue;
            QFAIL(qPrintable(QStringLiteral("byte %1 changed but no job sends it").arg(a)));
        }
    }

    void objectPage_data() {
        QTest::addColumn<ObjectEdit>("edit");
        QTest::addColumn<int>("address");
        QTest::addColumn<QByteArray>("bytes");
        // With no edit, default values show how empty fields are encoded.
        const auto none = ObjectEdit([](ObjectPageValues&) {});
        QTest::addRow("empty fixed-width fields are zeros") << none << 0 << filled(14, 0);
        QTest::addRow("four-character object number")
            << ObjectEdit([](auto& p) { p.objectNumber = u"1234"; }) << 0 << QByteArray("1234\0\0", 6);
        QTest::addRow("receiver and line") << ObjectEdit([](auto& p) {
            p.receiverNumber = u"AB12";
            p.lineNumber = u"7";
        }) << 6 << QByteArray("AB127\0\0\0", 8);
        // The APN is followed by ';' and zero fill, so an empty APN reads as ';' plus 40 zeros.
        QTest::addRow("empty APN is ; and zeros") << none << 134 << QByteArray(";") + filled(40, 0);
        QTest::addRow("empty user and password")
            << none << 175 << QByteArray(";") + filled(20, 0) + ";" + filled(20, 0);
        // The APN is cut to 40 characters so that its ';' still falls inside the 41-byte job at
        // 134; the user name and its ';' follow right after.
        QTest::addRow("APN over 40 characters is cut, ; stays inside") << ObjectEdit([](auto& p) {
            p.apn = std::u16string(45, u'x');
            p.gprsUser = u"u";
        }) << 134 << filled(40, 'x') + ";" + QByteArray("u;");
        // И and в become C8 and E2 in Windows-1251, then come ';' and a zero.
        QTest::addRow("Cyrillic user in Windows-1251")
            << ObjectEdit([](auto& p) { p.gprsUser = u"Ив"; }) << 175 << hex("c8e23b00");
        QTest::addRow("IP address and port") << ObjectEdit([](auto& p) {
            p.ipPort1 = u"8099";
            p.ipAddress1 = u"192.168.001.010";
        }) << 115 << QByteArray("8099192.168.001.010");
        QTest::addRow("second address") << ObjectEdit([](auto& p) {
            p.ipPort2 = u"0080";
            p.ipAddress2 = u"010.000.000.001";
        }) << 768 << QByteArray("0080010.000.000.001");
        // 300 is 0x012C, so 2C is stored first and then 01.
        QTest::addRow("poll time 300 low byte first")
            << ObjectEdit([](auto& p) { p.pollTime = 300; }) << 1579 << hex("2c01");
        // The expected bytes hold each value minus one in its own nibble: ipAttempts1 15 gives low
        // nibble E, and ipAttempts2 1 gives high nibble 0, so the byte is 0x0E.
        QTest::addRow("attempts 15 and 1") << ObjectEdit([](auto& p) {
            p.ipAttempts1 = 15;
            p.ipAttempts2 = 1;
        }) << 763 << hex("0e");
        // Attempts give 0xE0 at 763; 764 keeps its 0xA5 even though the 763/3 job sends it, and
        // 765 gets 100, which is 0x64.
        QTest::addRow("attempts 1 and 15, attempt time 100, byte 764 kept") << ObjectEdit([](auto& p) {
            p.ipAttempts1 = 1;
            p.ipAttempts2 = 15;
            p.ipAttemptTime = 100;
        }) << 763 << hex("e0a564");
        // Values 0 and 99 are expected to give 0xF0 without spilling into the other nibble.
        QTest::addRow("attempts out of range stay in their nibble") << ObjectEdit([](auto& p) {
            p.ipAttempts1 = 0;
            p.ipAttempts2 = 99;
        }) << 763 << hex("f0");
        QTest::addRow("PIN on with four digits") << ObjectEdit([](auto& p) {
            p.pinOn = true;
            p.pin = u"1234";
        }) << 1022 << QByteArray("1234\0", 5);
        // A PIN shorter than four characters is stored as off: the first byte becomes 0xFF, the
        // remaining character '2' follows and zeros pad the rest.
        QTest::addRow("PIN of two characters is written as off") << ObjectEdit([](auto& p) {
            p.pinOn = true;
            p.pin = u"12";
        }) << 1022 << hex("ff32000000");
        // With the PIN off, 0xFF replaces the first digit and the other three stay; the mode value
        // 2 lands in the fifth byte, at 1026.
        QTest::addRow("PIN off keeps its digits after 0xFF") << ObjectEdit([](auto& p) {
            p.pinOn = false;
            p.pin = u"1234";
            p.secondIpMode = 2;
        }) << 1022 << hex("ff32333402");
        // Four characters are enough to store the PIN as it is typed, even when they are not
        // digits.
        QTest::addRow("PIN of four non-digits is written as typed") << ObjectEdit([](auto& p) {
            p.pinOn = true;
            p.pin = u"abcd";
            p.secondIpMode = 1;
        }) << 1022 << QByteArray("abcd\1", 5);
        QTest::addRow("no second-address choice is 0xFF")
            << ObjectEdit([](auto& p) { p.secondIpMode = -1; }) << 1026 << hex("ff");
        // ConfigImage holds 0xA5 at 1508: bits 0 and 2 are this page's.
        QTest::addRow("option bits 1, 3..7 kept, both switches off") << none << 1508 << hex("a0");
        // Both switches on give back 0xA5; GPRS off alone below gives 0xA1, so gprsOff is bit 0
        // and reportProgramming is bit 2.
        QTest::addRow("both switches on") << ObjectEdit([](auto& p) {
            p.gprsOff = true;
            p.reportProgramming = true;
        }) << 1508 << hex("a5");
        QTest::addRow("GPRS off only") << ObjectEdit([](auto& p) { p.gprsOff = true; }) << 1508 << hex("a1");
    }
    void objectPage() {
        QFETCH(ObjectEdit, edit);
        QFETCH(int, address);
        QFETCH(QByteArray, bytes);
        Fixture f;
        ObjectPageValues page;
        edit(page);
        StoreObjectPage(page, 0, f.target());
        QCOMPARE(f.at(std::uint16_t(address), int(bytes.size())).toHex(), bytes.toHex());
    }
    // The numeric argument of StoreObjectPage is stored at CodeDigitCount: 200 is 0xC8.
    void objectPageCodeDigitCount() {
        Fixture f;
        StoreObjectPage(ObjectPageValues{}, 200, f.target());
        QCOMPARE(f.at(mem::CodeDigitCount), hex("c8"));
    }

    void gsmPage() {
        Fixture f;
        GsmPageValues page;
        page.numbers[0] = u"  +79001234567  ";  // longer than 10: cut
        page.numbers[1] = u" 89001, дом ";      // remark after the comma dropped
        page.numbers[9] = u"112";
        page.countryCode = u"7";
        page.functions[0] = 7;  // slot 0 is number 10
        page.functions[3] = 7;
        page.codeNumbers[0] = 5;
        page.partitions[3] = 2;
        page.codeNumbers[3] = 5;
        page.inputAlarmGsm1 = 3;
        page.inputAlarmGsm2 = -1;
        page.inputAlarmKey1 = 2;
        page.inputAlarmKey2 = 1;
        StoreGsmPage(page, f.target());
        // The number is trimmed first and then cut to its first ten characters.
        QCOMPARE(f.at(mem::gsmNumber(1)), QByteArray("+790012345"));
        QCOMPARE(f.at(mem::gsmNumber(2)), QByteArray("89001\0\0\0\0\0", 10));
        QCOMPARE(f.at(mem::gsmNumber(3)), filled(10, 0));
        QCOMPARE(f.at(mem::gsmNumber(10)), QByteArray("112\0\0\0\0\0\0\0", 10));
        QCOMPARE(f.at(mem::CountryCode), hex("37"));
        // Slot 0 is stored first in this field, and slot 3 is the fourth byte.
        QCOMPARE(f.at(mem::GsmFunctions), hex("07000007000000000000"));
        QCOMPARE(f.at(mem::GsmPartitions), hex("00000002000000000000"));
        QCOMPARE(f.at(mem::GsmCodeNumbers), hex("05000005000000000000"));
        // InputAlarmGsm1 and the byte after it hold 3 and the key value 2.
        QCOMPARE(f.at(mem::InputAlarmGsm1.address, 2), hex("0302"));
        // -1 is stored as 0xFF.
        QCOMPARE(f.at(mem::InputAlarmGsm2.address, 2), hex("ff01"));
    }
    void gsmCountryCodeTakesOneCharacter() {
        Fixture f;
        GsmPageValues page;
        page.countryCode = u"38";
        StoreGsmPage(page, f.target());
        // Only the first character '3' is kept (0x33), and an empty code gives a zero byte.
        QCOMPARE(f.at(mem::CountryCode), hex("33"));
        page.countryCode.clear();
        StoreGsmPage(page, f.target());
        QCOMPARE(f.at(mem::CountryCode), hex("00"));
    }

    void codesPage() {
        Fixture f;
        PageValues pages;
        CodesPageValues& page = pages.codes;
        page.userCodes[0] = u"1234";
        page.userCodes[15] = u"123456";
        page.userCodes[16] = u"????";  // an erased code as shown after a read
        page.userCodes[23] = u"";
        page.partitionObjects[2] = u"0123";
        page.partitionObjects[3] = u"12";
        page.partitionObjects[4] = u" 4 5";
        page.partitionObjects[5] = u"   ";
        page.partitionObjects[6] = u"12345";
        page.codeLength = 1;
        f.received[mem::OptionFlags.address] = 0x10;
        StoreCodesPage(pages, f.received, f.target());
        // Digits are packed two to a byte with each pair swapped: "1234" gives 21 43, padded with
        // 00; six digits fill all three bytes.
        QCOMPARE(f.at(mem::userCode(1)), hex("214300"));
        QCOMPARE(f.at(mem::userCode(16)), hex("214365"));
        // Each '?' of an erased code becomes 0xFF.
        QCOMPARE(f.at(mem::userCode(17)), hex("ffff00"));
        QCOMPARE(f.at(mem::userCode(24)), hex("000000"));
        // partitionObject counts from 1, so index 2 of the array is object 3; the untouched index
        // 0 reads as ffff.
        QCOMPARE(f.at(mem::partitionObject(1)), hex("ffff"));
        QCOMPARE(f.at(mem::partitionObject(3)), hex("0123"));
        // Short numbers are right-aligned: "12" gives 00 12, and " 4 5" loses its blanks and gives
        // 00 45.
        QCOMPARE(f.at(mem::partitionObject(4)), hex("0012"));
        QCOMPARE(f.at(mem::partitionObject(5)), hex("0045"));
        // Text that is all blanks, or more than four digits, is stored as ffff.
        QCOMPARE(f.at(mem::partitionObject(6)), hex("ffff"));
        QCOMPARE(f.at(mem::partitionObject(7)), hex("1234"));
        // Partition, code 99 and bypass bytes come unchanged from the received image.
        QCOMPARE(f.at(mem::CodePartitions.address, 32),
                 QByteArray(reinterpret_cast<const char*>(f.received.data() + mem::CodePartitions.address), 32));
        QCOMPARE(f.at(mem::Code99Partitions), f.receivedAt(mem::Code99Partitions));
        QCOMPARE(f.at(mem::CodeBypassLow), f.receivedAt(mem::CodeBypassLow));
        QCOMPARE(f.at(mem::CodeBypassHigh), f.receivedAt(mem::CodeBypassHigh));
        // 0x12 is the high nibble 0x10 taken from the received byte plus bit 1 for codeLength 1;
        // the switches all default to off.
        QCOMPARE(f.at(mem::OptionFlags), hex("12"));
        QCOMPARE(f.at(mem::PartitionStates), hex("a5"));  // between the copied bypass bytes, not copied
    }

    // Byte 1508 of the codes page write: the switches of the other pages as
    // they stand now, not as the last read left them in ReceivedImage, and the
    // same byte as the write-all command stores.
    void codesPageOptionFlags_data() {
        QTest::addColumn<int>("received");
        QTest::addColumn<bool>("gprsOff");
        QTest::addColumn<bool>("report");
        QTest::addColumn<bool>("buzzerOff");
        QTest::addColumn<int>("codeLength");
        QTest::addColumn<int>("expected");
        // Expected values fit this layout: bit 0 GPRS off, bit 1 code length, bit 2 report, bit 3
        // buzzer off, and the high nibble taken from the received byte; for example 0x15 with only
        // the buzzer on gives 0x10 | 0x08 = 0x18.
        QTest::addRow("switches turned on since the read") << 0x00 << true << true << true << 1 << 0x0F;
        QTest::addRow("switches turned off since the read") << 0xFF << false << false << false << 0 << 0xF0;
        QTest::addRow("buzzer only, code 99 bypass kept") << 0x15 << false << false << true << 0 << 0x18;
        QTest::addRow("GPRS off, six digits") << 0x0C << true << false << false << 1 << 0x03;
    }
    void codesPageOptionFlags() {
        QFETCH(int, received);
        QFETCH(bool, gprsOff);
        QFETCH(bool, report);
        QFETCH(bool, buzzerOff);
        QFETCH(int, codeLength);
        QFETCH(int, expected);
        Fixture f;
        f.received[mem::OptionFlags.address] = std::uint8_t(received);
        PageValues pages;
        pages.object.gprsOff = gprsOff;
        pages.object.reportProgramming = report;
        pages.zones.buzzerOff = buzzerOff;
        pages.codes.codeLength = codeLength;
        StoreCodesPage(pages, f.received, f.target());
        QCOMPARE(int(f.config[mem::OptionFlags.address]), expected);
        // The option byte is queued as the last job of the codes page.
        QVERIFY(f.jobText().endsWith(QStringLiteral("1508/1")));

        // EncodeAllForModule, given the same pages and received image, must produce the same
        // option byte.
        Image everything{};
        EncodeAllForModule(pages, f.received, everything);
        QCOMPARE(int(everything[mem::OptionFlags.address]), expected);
    }

    void smsPage() {
        Fixture f;
        SmsPageValues page;
        page.texts[0] = u"Тревога";
        page.texts[1] = u"0123456789";
        page.texts[10] = u"abc";
        page.texts[11] = u"0123456789AB";         // cut to ten units
        page.texts[12] = u"012345678\U0001F600";  // the pair would be split: dropped
        page.reserveFlags = 0x81;
        page.smsBackupNumber = -1;
        StoreSmsPage(page, f.received, f.target());
        // Text is stored as UTF-16 with the low byte first; seven characters fill 14 bytes and
        // 0xFF pads the slot to 20.
        QCOMPARE(f.at(mem::smsText(1)).toHex(), (hex("2204400435043204 3e0433043004") + filled(6, char(0xFF))).toHex());
        QCOMPARE(f.at(mem::smsText(2)), utf16Bytes(QStringLiteral("0123456789")));
        QCOMPARE(f.at(mem::smsText(3)), filled(20, char(0xFF)));
        QCOMPARE(f.at(mem::smsText(11)), QByteArray("a\0b\0c\0", 6) + filled(14, char(0xFF)));
        // Twelve characters are cut to ten code units, giving the same bytes as text 2.
        QCOMPARE(f.at(mem::smsText(12)), f.at(mem::smsText(2)));
        // Keeping the high surrogate would fill the tenth unit with half a pair, so the pair is
        // dropped and 0xFF pads two bytes.
        QCOMPARE(f.at(mem::smsText(13)), utf16Bytes(QStringLiteral("012345678")) + filled(2, char(0xFF)));
        QCOMPARE(f.at(mem::SystemSmsHigh), f.receivedAt(mem::SystemSmsHigh));
        QCOMPARE(f.at(mem::SystemSmsMask), f.receivedAt(mem::SystemSmsMask));
        // Backup number -1 becomes 0xFF, and the next byte holds the reserve flags 0x81.
        QCOMPARE(f.at(mem::SmsBackupNumber.address, 2), hex("ff81"));
        page.smsBackupNumber = 10;
        StoreSmsPage(page, f.received, f.target());
        QCOMPARE(f.at(mem::SmsBackupNumber), hex("0a"));
    }

    void operatingMode() {
        Fixture f;
        ZonesPageValues page;
        page.outputs[0] = {3, 1, true, 0, false};     // siren mode, intermittent, shown
        page.outputs[1] = {4, 1, false, 0x81, true};  // choice hidden: bit 4 not set
        page.firstZoneNumber = 2;
        page.entryDelay = 30;
        page.exitDelay = 45;
        page.sirenTime = 255;
        page.debounce = 3;
        page.buzzerOff = true;
        f.config[mem::OptionFlags.address] = 0x17;
        StoreOperatingMode(page, f.target());
        // The last two bytes are the entry and exit delays: 30 is 0x1E and 45 is 0x2D.
        QCOMPARE(f.at(mem::OutputModes.address, 6), hex("1304 0081 1e2d"));
        QCOMPARE(f.at(mem::FirstZoneNumber), hex("02"));
        // Siren time 255 fills its byte, and the byte after it keeps 0xA5.
        QCOMPARE(f.at(mem::SirenTime.address, 2), hex("ffa5"));
        QCOMPARE(f.at(mem::ZoneDebounce), hex("03"));
        // Buzzer off sets bit 3: 0x17 | 0x08 = 0x1F; turning it off below gives 0x17 back.
        QCOMPARE(f.at(mem::OptionFlags), hex("1f"));

        page.outputs[0].mode = -1;
        page.firstZoneNumber = -1;
        page.buzzerOff = false;
        StoreOperatingMode(page, f.target());
        // -1 for a mode or a first-zone number is stored as 0xFF.
        QCOMPARE(f.at(mem::outputMode(1)), hex("ff"));
        QCOMPARE(f.at(mem::FirstZoneNumber), hex("ff"));
        QCOMPARE(f.at(mem::OptionFlags), hex("17"));
    }

    void zoneTableCopiesReceived() {
        Fixture f;
        StoreZoneTable(f.received, f.target());
        // Each zone-table field must equal the received image byte for byte.
        for (mem::Field field : {mem::ZoneTypes, mem::ZonePartitions, mem::ExpanderZoneMask, mem::ZoneEventCodes,
                                 mem::ZoneSmsFlags, mem::ZoneSmsHigh, mem::ZoneSmsMask, mem::ZoneTclip})
            QCOMPARE(f.at(field), f.receivedAt(field));
    }

    void devicesPage_data() {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QByteArray>("bytes");
        // Addresses are stored one byte each in list order, and 0xFF fills the rest of the 16
        // slots.
        QTest::addRow("two devices") << QStringList{"3", "10"} << true << hex("030a") + filled(14, char(0xFF));
        QTest::addRow("empty list") << QStringList{} << true << filled(16, char(0xFF));
        // Blanks are trimmed, and 300 keeps only its low byte, 0x2C.
        QTest::addRow("blanks around, low byte kept")
            << QStringList{" 7 ", "300", "255"} << true << hex("072cff") + filled(13, char(0xFF));
        QTest::addRow("three devices") << QStringList{"1", "2", "3"} << true << hex("010203") + filled(13, char(0xFF));
        // One bad address makes the call return false, leave all 16 bytes at 0xA5 and queue no
        // job.
        QTest::addRow("an address that is not a number refuses the list")
            << QStringList{"3", "x7"} << false << filled(16, char(0xA5));
        QTest::addRow("an empty address refuses the list") << QStringList{"3", ""} << false << filled(16, char(0xA5));
        QStringList seventeen;
        for (int i = 1; i <= 17; ++i) seventeen << QString::number(i);
        // Only the first 16 rows fit the 16 bytes; the seventeenth is ignored and the list is
        // still accepted.
        QTest::addRow("rows past 16 are not stored") << seventeen << true << hex("0102030405060708090a0b0c0d0e0f10");
    }
    void devicesPage() {
        QFETCH(QStringList, addresses);
        QFETCH(bool, accepted);
        QFETCH(QByteArray, bytes);
        Fixture f;
        DevicesPageValues page;
        for (const QString& a : addresses) page.rows.push_back({a.toStdU16String(), u"Клавиатура", u" "});
        // The return value says whether the list was accepted; an accepted list queues exactly one
        // job.
        QCOMPARE(StoreDevicesPage(page, f.target()), accepted);
        QCOMPARE(f.at(mem::DeviceAddresses).toHex(), bytes.toHex());
        QCOMPARE(f.jobs.count(), accepted ? 1 : 0);
    }

    void dateTimePage() {
        Fixture f;
        DateTimePageValues page;
        page.clock = {2012, 4, 12, 10, 47, 52};
        page.ntpServer = u"192.168.001.020";
        // Each blank-padded part becomes three zero-padded digits, as in the NTP server text.
        page.progServer = u"10 .0  .0  .1";
        page.ntpOn = false;
        page.ntpInterval = 5;
        StoreDateTimePage(page, 1, f.target());
        QCOMPARE(f.at(mem::DeviceClock), hex("482331d3"));
        QCOMPARE(f.at(mem::NtpServer), QByteArray("192.168.001.020"));
        // With NTP off the interval is stored as 0 whatever its value.
        QCOMPARE(f.at(mem::NtpInterval), hex("00"));
        // A complete programming server is stored zero-padded, as the NTP server is.
        QCOMPARE(f.at(mem::ProgServer), QByteArray("010.000.000.001"));

        page.ntpOn = true;
        StoreDateTimePage(page, 1, f.target());
        QCOMPARE(f.at(mem::NtpInterval), hex("05"));
        page.ntpInterval = 0;
        StoreDateTimePage(page, 1, f.target());
        QCOMPARE(f.at(mem::NtpInterval), hex("00"));
        // A date before the module's epoch is clamped, not wrapped.
        page.clock = {1899, 12, 31, 0, 0, 0};
        StoreDateTimePage(page, 1, f.target());
        QCOMPARE(f.at(mem::DeviceClock), hex("00000000"));
    }

    void eventsPage() {
        Fixture f;
        EventsPageValues page;
        // Byte i of the table holds i modulo 256, so any shift or reordering would show.
        for (int i = 0; i < 360; ++i) page.routeTable[i] = std::uint8_t(i);
        page.ledMode = -1;
        page.ledPartitions = 0x42;
        StoreEventsPage(page, {true, false, false, true, true, true}, f.target());
        QCOMPARE(f.at(mem::EventRouteTable), QByteArray(reinterpret_cast<const char*>(page.routeTable.data()), 360));
        // The 24 bytes after the table are sent by the last job but are not written.
        QCOMPARE(f.at(mem::EventRouteTable.end(), 24), filled(24, char(0xA5)));  // sent as they stand
        // LED mode -1 is stored as 0xFF.
        QCOMPARE(f.at(mem::LedMode), hex("ff"));
        QCOMPARE(f.at(mem::LedPartitions), hex("42"));

        // Without the table flag the table is neither stored nor sent.
        Fixture g;
        // With flag 0 off, the row-group flags are ignored: the table stays 0xA5 and no job is
        // queued.
        StoreEventsPage(page, {false, true, true, true}, g.target());
        QCOMPARE(g.at(mem::EventRouteTable), filled(360, char(0xA5)));
        QCOMPARE(g.jobs.count(), 0);
    }

    void clearEventLogZeroesTheJournal() {
        Fixture f;
        ClearEventLog(f.target());
        // The 450 journal bytes become zero, and the bytes just before and after keep 0xA5.
        QCOMPARE(f.at(mem::EventLog), filled(450, 0));
        QCOMPARE(f.at(mem::EventLog.end(), 1), hex("a5"));
        QCOMPARE(f.at(mem::EventLog.address - 1, 1), hex("a5"));
    }

    void partitionStateReset() {
        Fixture f;
        QueuePartitionStateReset(f.target());
        // The partition-state byte is set to zero and sent as the single 1161/1 job.
        QCOMPARE(f.at(mem::PartitionStates), hex("00"));
    }

    void writeEverythingQueuesOnly() {
        Fixture f;
        QueueWriteEverything(f.target());
        // Queuing everything leaves the config image exactly as a fresh Fixture builds it.
        QCOMPARE(f.config, Fixture().config);
        // The last job ends at 1773; nothing of the journal is sent.
        const WriteJob last = f.jobs.at(f.jobs.count() - 1);
        // 1710 + 64 = 1774, so the last job ends at byte 1773.
        QCOMPARE(last.address + last.length, 1774);
    }

    void jobsAppendAfterThoseAlreadyQueued() {
        Fixture f;
        QueuePartitionStateReset(f.target());
        StoreDevicesPage(DevicesPageValues{}, f.target());
        // A later call adds its jobs after those already in the list and keeps the earlier ones.
        QCOMPARE(f.jobText(), QStringLiteral("1161/1 1509/16"));
    }
};

// Runs the tests without a GUI application object, as no widgets are used.
QTEST_GUILESS_MAIN(TestPageWrites)
#include "tst_pagewrites.moc"
