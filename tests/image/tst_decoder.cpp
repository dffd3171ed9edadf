/*
 * Checks DecodeImage, which reads a received module image into the values the pages show
 * (PageValues) and leaves the config image equal to the received one. Its three variants, serial
 * read, file load and remote read, differ in which earlier page values they keep and how they
 * clean text. Many tests therefore pass a prefilled PageValues to see which values get
 * overwritten. Further tests cover the helpers that DecodeImage relies on: text fields, zone-type
 * matching, system-event recipient masks, status lines and event route rows.
 */
#include <QtTest>

#include <random>

#include "image/Decoder.h"
#include "image/DeviceStatus.h"
#include "image/EventRoutes.h"
#include "image/MemoryMap.h"
#include "image/SystemEvents.h"
#include "image/ZoneTypes.h"
#include "support/ImageBuilder.h"

namespace {

QString q(const std::u16string& s) { return QString::fromStdU16String(s); }
std::u16string u(const QString& s) { return s.toStdU16String(); }

// Each line is a name, a code and a zone type number, separated by tabs; MatchZoneType compares
// the type number with the image byte.
const std::vector<std::u16string> kZoneTypes = {
    u"Периметр\t130\t1",
    u"Вход/Выход\t134\t2",
    u"Пожарная\t110\t8",
    u"24х часовая\t000\t35",
};

QStringList zoneTypeLines() {
    QStringList lines;
    for (const auto& l : kZoneTypes) lines << q(l);
    return lines;
}

// Runs DecodeImage with a zeroed config image and the test zone-type list, then returns the page
// values. It starts from pages so a test can see which earlier values a variant keeps.
PageValues decode(const Image& received, DecodeVariant variant = DecodeVariant::SerialRead,
                  PageValues pages = PageValues(), int zoneOffsetHours = 0) {
    Image config{};
    DecodeContext context;
    context.zoneTypeList = &kZoneTypes;
    context.zoneOffsetHours = zoneOffsetHours;
    DecodeImage(variant, received, config, pages, context);
    return pages;
}

}  // namespace

// Lets DecodeVariant be a QTest data column fetched with QFETCH.
Q_DECLARE_METATYPE(DecodeVariant)

class TestDecoder : public QObject {
    Q_OBJECT
private slots:
    void textFields_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("terminated");
        QTest::addColumn<QString>("expected");
        // ReadTextField drops zero bytes wherever they are, and bytes of 0x80 and above, so a
        // field of only zeros reads as empty.
        QTest::addRow("zero bytes") << QByteArray(41, 0) << false << "";
        QTest::addRow("inner zeros skipped") << QByteArray("12\0\0"
                                                           "34",
                                                           6)
                                             << false << "1234";
        QTest::addRow("cp1251 letters dropped") << QByteArray("ab\xC0\xFF"
                                                              "c")
                                                << false << "abc";
        // ReadTerminatedText stops at the first ';' and reads the whole 41-byte field when none is
        // present.
        QTest::addRow("terminator only") << QByteArray(";") << true << "";
        QTest::addRow("name before terminator") << QByteArray("internet;xyz") << true << "internet";
        QTest::addRow("full field, no terminator") << QByteArray(41, 'a') << true << QString(41, 'a');
    }
    void textFields() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, terminated);
        QFETCH(QString, expected);
        const Image img = ImageBuilder().bytes(mem::ApnName, bytes.toStdString()).image();
        QCOMPARE(q(terminated ? ReadTerminatedText(img, mem::ApnName) : ReadTextField(img, mem::ApnName)), expected);
    }

    void userCodesFollowTheCodeLength_data() {
        QTest::addColumn<int>("options");
        QTest::addColumn<QByteArray>("code");
        QTest::addColumn<int>("codeLength");
        QTest::addColumn<QString>("shown");
        QTest::addRow("four digits") << 0x00 << QByteArray("\x21\x43\x65") << 0 << "1234";
        QTest::addRow("six digits") << 0x02 << QByteArray("\x21\x43\x65") << 1 << "123456";
        QTest::addRow("erased, four") << 0xFD << QByteArray("\xFF\xFF\xFF") << 0 << "????";
        QTest::addRow("nibbles A..F") << 0x02 << QByteArray("\xBA\xDC\xFE") << 1 << ":;<=>?";
    }
    // userCode(17) lands in userCodes[16], and all three variants read codes the same way. Slot 0
    // stays zero, shown as zeros of the chosen length.
    void userCodesFollowTheCodeLength() {
        QFETCH(int, options);
        QFETCH(QByteArray, code);
        QFETCH(int, codeLength);
        QFETCH(QString, shown);
        for (DecodeVariant v : {DecodeVariant::SerialRead, DecodeVariant::FileLoad, DecodeVariant::RemoteRead}) {
            const Image img = ImageBuilder()
                                  .byte(mem::OptionFlags, std::uint8_t(options))
                                  .bytes(mem::userCode(17), code.toStdString())
                                  .image();
            const PageValues pages = decode(img, v);
            QCOMPARE(pages.codes.codeLength, codeLength);
            QCOMPARE(q(pages.codes.userCodes[16]), shown);
            QCOMPARE(q(pages.codes.userCodes[0]), QString(shown.size(), '0'));
        }
        // The hidden re-arm codes always show all six characters.
        const Image img = ImageBuilder().bytes(mem::rearmCode(8), code.toStdString()).image();
        QCOMPARE(decode(img).codes.rearmCodes[7].size(), std::size_t(6));
    }

    void partitionObjects_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        // Partition objects read high nibble first, unlike user codes. 0xFF in the first byte
        // alone marks an empty entry, which replaces the earlier 9999 with an empty string.
        QTest::addRow("digits high nibble first") << QByteArray("\x01\x23") << "0123";
        QTest::addRow("empty") << QByteArray("\xFF\x00", 2) << "";
        QTest::addRow("only the first byte marks empty") << QByteArray("\x00\xFF", 2) << "00??";
    }
    void partitionObjects() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        PageValues before;
        before.codes.partitionObjects[2] = u"9999";
        const Image img = ImageBuilder().bytes(mem::partitionObject(3), bytes.toStdString()).image();
        QCOMPARE(q(decode(img, DecodeVariant::SerialRead, before).codes.partitionObjects[2]), shown);
    }

    void pin_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("pin");
        // Only four ASCII digits turn the PIN on. A letter, 0xFF or a zero byte turns it off and
        // empties the PIN, replacing the earlier 5555.
        QTest::addRow("four digits") << QByteArray("0917") << true << "0917";
        QTest::addRow("a letter") << QByteArray("12a4") << false << "";
        QTest::addRow("off marker") << QByteArray("\xFF"
                                                  "234")
                                    << false << "";
        QTest::addRow("zero byte") << QByteArray("12\0"
                                                 "4",
                                                 4)
                                   << false << "";
    }
    void pin() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, on);
        QFETCH(QString, pin);
        PageValues before;
        before.object.pin = u"5555";
        before.object.pinOn = true;
        const PageValues pages =
            decode(ImageBuilder().bytes(mem::SimPin, bytes.toStdString()), DecodeVariant::SerialRead, before);
        QCOMPARE(pages.object.pinOn, on);
        QCOMPARE(q(pages.object.pin), pin);
    }

    // A value outside a control's range: combos show no item, up-downs the nearest end.
    void valuesOutsideTheControls_data() {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("shown");
        // Each row writes one byte at an address and gives what the control should show: -1 for a
        // combo with no item, or the clamped value for an up-down. ComboBox19 and ComboBox1 show
        // 10 as their last item, and 11 is beyond.
        QTest::addRow("ComboBox19 last item") << int(mem::SmsBackupNumber.address) << 10 << "ComboBox19" << 10;
        QTest::addRow("ComboBox19 beyond") << int(mem::SmsBackupNumber.address) << 11 << "ComboBox19" << -1;
        QTest::addRow("RadioGroup2 beyond") << int(mem::SecondIpMode.address) << 3 << "RadioGroup2" << -1;
        QTest::addRow("ComboBox5 beyond") << int(mem::FirstZoneNumber.address) << 3 << "ComboBox5" << -1;
        QTest::addRow("ComboBox1 last item") << int(mem::InputAlarmGsm1.address) << 10 << "ComboBox1" << 10;
        QTest::addRow("ComboBox2 beyond") << int(mem::InputAlarmGsm2.address) << 11 << "ComboBox2" << -1;
        QTest::addRow("ComboBox6 beyond") << int(mem::outputMode(1).address) << 5 << "ComboBox6" << -1;
        // 0x21 leaves no item although 0x11 gives mode 1 in outputModes, so the high nibble takes
        // part in the check.
        QTest::addRow("ComboBox8 high bits") << int(mem::outputMode(2).address) << 0x21 << "ComboBox8" << -1;
        // LedMode shows any non-zero byte as item 1.
        QTest::addRow("ComboBox3 any non-zero") << int(mem::LedMode.address) << 0xFF << "ComboBox3" << 1;
        QTest::addRow("UpDown1 below") << int(mem::InputAlarmKey1.address) << 0 << "UpDown1" << 1;
        QTest::addRow("UpDown2 above") << int(mem::InputAlarmKey2.address) << 9 << "UpDown2" << 2;
        // UpDown7 clamps to 10..100.
        QTest::addRow("UpDown7 below") << int(mem::IpAttemptTime.address) << 5 << "UpDown7" << 10;
        QTest::addRow("UpDown7 above") << int(mem::IpAttemptTime.address) << 200 << "UpDown7" << 100;
        // IpAttempts holds two nibbles: the low one feeds UpDown8 and the high one UpDown9.
        // UpDown9 raises nibble 0 to 1.
        QTest::addRow("UpDown8 nibble 15") << int(mem::IpAttempts.address) << 0x0F << "UpDown8" << 15;
        QTest::addRow("UpDown8 nibble 14") << int(mem::IpAttempts.address) << 0x0E << "UpDown8" << 15;
        QTest::addRow("UpDown9 nibble 0") << int(mem::IpAttempts.address) << 0x0F << "UpDown9" << 1;
        QTest::addRow("UpDown9 nibble 15") << int(mem::IpAttempts.address) << 0xF0 << "UpDown9" << 15;
        QTest::addRow("UpDown12 above") << int(mem::ZoneDebounce.address) << 200 << "UpDown12" << 100;
        // Setting the second byte of the two-byte poll time to 0xFF gives a value past the top,
        // shown as 32767.
        QTest::addRow("UpDown4 above") << int(mem::PollTime.address + 1) << 0xFF << "UpDown4" << 32767;
        QTest::addRow("UpDown5 top") << int(mem::EntryDelay.address) << 255 << "UpDown5" << 255;
    }
    void valuesOutsideTheControls() {
        QFETCH(int, address);
        QFETCH(int, value);
        QFETCH(QString, control);
        QFETCH(int, shown);
        // Every other byte is zero, so only the control at the written address is compared.
        Image img{};
        img[std::size_t(address)] = std::uint8_t(value);
        const PageValues p = decode(img);
        const std::map<QString, int> values = {
            {"ComboBox19", p.sms.smsBackupNumber},  {"RadioGroup2", p.object.secondIpMode},
            {"ComboBox5", p.zones.firstZoneNumber}, {"ComboBox1", p.gsm.inputAlarmGsm1},
            {"ComboBox2", p.gsm.inputAlarmGsm2},    {"ComboBox6", p.zones.outputs[0].mode},
            {"ComboBox8", p.zones.outputs[1].mode}, {"ComboBox3", p.events.ledMode},
            {"UpDown1", p.gsm.inputAlarmKey1},      {"UpDown2", p.gsm.inputAlarmKey2},
            {"UpDown7", p.object.ipAttemptTime},    {"UpDown8", p.object.ipAttempts1},
            {"UpDown9", p.object.ipAttempts2},      {"UpDown12", p.zones.debounce},
            {"UpDown4", p.object.pollTime},         {"UpDown5", p.zones.entryDelay},
        };
        QCOMPARE(values.at(control), shown);
    }

    // After a serial or remote read the siren modes clear the partitions they
    // have just set; after a file load the handlers run first, so the loaded
    // checks stay (in a disabled list).
    void outputModes_data() {
        QTest::addColumn<DecodeVariant>("variant");
        QTest::addColumn<int>("modeByte");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("pattern");
        QTest::addColumn<bool>("sirenShown");
        QTest::addColumn<int>("partitions");
        QTest::addColumn<bool>("enabled");
        // Byte 0x13 gives mode 3 from the low nibble and siren pattern 1 from the high nibble.
        // Modes 3 and 4 show the pattern, while modes 1 and 2 hide it and keep their partition
        // list enabled.
        QTest::addRow("serial, siren intermittent")
            << DecodeVariant::SerialRead << 0x13 << 3 << 1 << true << 0 << false;
        QTest::addRow("remote, siren steady") << DecodeVariant::RemoteRead << 0x04 << 4 << 0 << true << 0 << false;
        QTest::addRow("file, siren keeps checks") << DecodeVariant::FileLoad << 0x13 << 3 << 1 << true << 0x05 << false;
        QTest::addRow("serial, indication") << DecodeVariant::SerialRead << 0x11 << 1 << 1 << false << 0x05 << true;
        QTest::addRow("file, indication") << DecodeVariant::FileLoad << 0x02 << 2 << 0 << false << 0x05 << true;
        QTest::addRow("serial, no item") << DecodeVariant::SerialRead << 0x07 << -1 << 0 << false << 0x05 << true;
    }
    void outputModes() {
        QFETCH(DecodeVariant, variant);
        QFETCH(int, modeByte);
        QFETCH(int, mode);
        QFETCH(int, pattern);
        QFETCH(bool, sirenShown);
        QFETCH(int, partitions);
        QFETCH(bool, enabled);
        PageValues before;
        // These earlier values mark output 2 as a siren with a disabled partition list, so the
        // indication rows prove that decoding resets both.
        before.zones.outputs[1].sirenPatternVisible = true;  // a previous siren mode
        before.zones.outputs[1].partitionsEnabled = false;
        const Image img = ImageBuilder()
                              .byte(mem::outputMode(2), std::uint8_t(modeByte))
                              .byte(mem::outputPartitions(2), 0x05)
                              .image();
        const OutputValues out = decode(img, variant, before).zones.outputs[1];
        QCOMPARE(out.mode, mode);
        QCOMPARE(out.sirenPattern, pattern);
        QCOMPARE(out.sirenPatternVisible, sirenShown);
        QCOMPARE(int(out.partitions), partitions);
        QCOMPARE(out.partitionsEnabled, enabled);
    }

    void smsTexts_data() {
        QTest::addColumn<DecodeVariant>("variant");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // The padding is never shown: blanks would go back to the module as spaces.
        QTest::addRow("serial drops the padding") << DecodeVariant::SerialRead << "abc"
                                                  << "abc";
        QTest::addRow("file drops the padding") << DecodeVariant::FileLoad << "abc"
                                                << "abc";
        QTest::addRow("remote drops the padding") << DecodeVariant::RemoteRead << "abc"
                                                  << "abc";
        // A serial read turns each '?' into a blank; a file load removes it.
        QTest::addRow("serial blanks a question mark") << DecodeVariant::SerialRead << "Да?нет?12a"
                                                       << "Да нет 12a";
        QTest::addRow("file removes a question mark") << DecodeVariant::FileLoad << "Да?нет"
                                                      << "Данет";
        QTest::addRow("Cyrillic survives") << DecodeVariant::FileLoad << "Тревога"
                                           << "Тревога";
        QTest::addRow("empty, serial") << DecodeVariant::SerialRead << ""
                                       << "";
        // A padding unit between characters becomes a blank rather than ending the text.
        QTest::addRow("padding inside stays a blank") << DecodeVariant::SerialRead << QString("a") + QChar(0xFFFF) + "b"
                                                      << "a b";
        QTest::addRow("empty, file") << DecodeVariant::FileLoad << ""
                                     << "";
    }
    void smsTexts() {
        QFETCH(DecodeVariant, variant);
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        // sms(20, ...) writes text slot 20 of an image otherwise 0xFF, read back as texts[19].
        const PageValues p = decode(ImageBuilder(0xFF).sms(20, u(stored)), variant);
        QCOMPARE(q(p.sms.texts[19]), shown);
    }
    void smsUnitsThatAreNoCharacters() {
        // A lone surrogate counts as '?'; a zero unit ends the text.
        const Image img = ImageBuilder(0xFF).sms(1, std::u16string{u'a', char16_t(0xD800), u'b', 0, u'c'}).image();
        // The file load drops the surrogate's '?' and the serial read blanks it. In both variants
        // the 'c' after the zero unit is never shown.
        QCOMPARE(q(decode(img, DecodeVariant::FileLoad).sms.texts[0]), QString("ab"));
        QCOMPARE(q(decode(img, DecodeVariant::SerialRead).sms.texts[0]), QString("a b"));
    }

    void zoneTypes_data() {
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<int>("typeByte");
        QTest::addColumn<int>("line");
        // Bits 2 and 3 of the type byte are ignored: 0x0D becomes 0x01, the first line's type, and
        // 0x2F becomes 0x23 = 35, the fourth line's type.
        QTest::addRow("bits 2 and 3 ignored") << zoneTypeLines() << 0x0D << 0;
        QTest::addRow("type 35 with siren and restore") << zoneTypeLines() << 0x2F << 3;
        QTest::addRow("no match") << zoneTypeLines() << 0x40 << -1;
        // A third field of FALSE, or no third field, counts as type 2.
        QTest::addRow("first line FALSE counts as 2")
            << QStringList{"Первая\t130\tFALSE", "Вторая\t134\t2"} << 0x02 << 0;
        QTest::addRow("missing field counts as 2") << QStringList{"Первая\t130", "Вторая\t134\t2"} << 0x02 << 0;
        // Line B's non-number field does not match ahead of line A, and in the next row line D
        // after it still matches type 17 (0x11).
        QTest::addRow("a non-number line is shadowed by the one before")
            << QStringList{"A\t1\t1", "B\t1\tx", "C\t1\t"} << 0x01 << 0;
        QTest::addRow("a line after it still matches") << QStringList{"A\t1\t1", "B\t1\tx", "D\t1\t17"} << 0x11 << 2;
        // A negative or overflowing type never matches, and an empty list gives -1.
        QTest::addRow("negative and huge codes") << QStringList{"A\t1\t-3", "B\t1\t99999999999999999999"} << 0x02 << -1;
        QTest::addRow("empty list") << QStringList{} << 0x02 << -1;
    }
    void zoneTypes() {
        QFETCH(QStringList, list);
        QFETCH(int, typeByte);
        QFETCH(int, line);
        std::vector<std::u16string> lines;
        for (const QString& l : list) lines.push_back(u(l));
        QCOMPARE(MatchZoneType(lines, std::uint8_t(typeByte)), line);
    }
    void zoneGridKeepsUnmatchedRows() {
        PageValues before;
        before.zones.zoneTypeNames[1] = u"Старое";
        // zoneType(1) fills row 0. The type byte 0x40 in zoneType(2) matches no line, so row 1
        // keeps its earlier name.
        const Image img = ImageBuilder().byte(mem::zoneType(1), 0x2F).byte(mem::zoneType(2), 0x40).image();
        const PageValues p = decode(img, DecodeVariant::FileLoad, before);
        QCOMPARE(q(p.zones.zoneTypeNames[0]), QString("24х часовая"));
        QCOMPARE(q(p.zones.zoneTypeNames[1]), QString("Старое"));
        QCOMPARE(q(p.zones.zoneTypeNames[2]), QString("Периметр"));  // type 0: no line
    }

    void deviceList_data() {
        QTest::addColumn<DecodeVariant>("variant");
        QTest::addColumn<QStringList>("onBus");
        QTest::addRow("serial") << DecodeVariant::SerialRead << QStringList{"Нет", "Да"};
        QTest::addRow("remote") << DecodeVariant::RemoteRead << QStringList{"Нет", "Да"};
        QTest::addRow("file") << DecodeVariant::FileLoad << QStringList{"", ""};
    }
    void deviceList() {
        QFETCH(DecodeVariant, variant);
        QFETCH(QStringList, onBus);
        PageValues before;
        // Five earlier rows with a name are all replaced, and names come back empty.
        before.devices.rows.resize(5, DeviceRow{u"1", u"Клавиатура", u" ", false});
        const Image img =
            ImageBuilder(0xFF).bytes(mem::DeviceAddresses, {5, 7, 0xFF, 9}).u16le(mem::DeviceOnBusMask, 0x0002).image();
        const auto rows = decode(img, variant, before).devices.rows;
        QCOMPARE(int(rows.size()), 2);
        QCOMPARE(q(rows[0].address), QString("5"));
        QCOMPARE(q(rows[1].address), QString("7"));
        for (int i = 0; i < 2; ++i) {
            QVERIFY(rows[std::size_t(i)].name.empty());
            QCOMPARE(q(rows[std::size_t(i)].onBus), onBus[i]);
            QCOMPARE(rows[std::size_t(i)].onBusImage, onBus[i] == "Да");
        }
        // With no 0xFF in the list, sixteen rows are read.
        const Image full = ImageBuilder(0x01).image();
        QCOMPARE(int(decode(full, variant).devices.rows.size()), 16);
    }

    void ntpInterval_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("interval");
        // A stored 0 turns NTP off and keeps the earlier interval of 7. Any other value turns it
        // on with that interval, up to 255.
        QTest::addRow("off keeps the interval") << 0 << false << 7;
        QTest::addRow("on") << 12 << true << 12;
        QTest::addRow("top") << 255 << true << 255;
    }
    void ntpInterval() {
        QFETCH(int, stored);
        QFETCH(bool, on);
        QFETCH(int, interval);
        PageValues before;
        before.dateTime.ntpInterval = 7;
        before.dateTime.ntpOn = true;
        const PageValues p =
            decode(ImageBuilder().byte(mem::NtpInterval, std::uint8_t(stored)), DecodeVariant::SerialRead, before);
        QCOMPARE(p.dateTime.ntpOn, on);
        QCOMPARE(p.dateTime.ntpInterval, interval);
    }

    // A file load keeps the earlier expander fault mask and status lines. Serial and remote reads
    // take 0xC5 as 0x05, dropping the top two bits, and rebuild the status lines from the module
    // version, shown in hex.
    void variantDifferences() {
        PageValues before;
        before.zones.expanderFaultMask = 0x3F;
        before.deviceStatus = {u"previous"};
        const Image img = ImageBuilder().byte(mem::ExpanderFaultMask, 0xC5).byte(mem::ModuleVersion, 0x41).image();
        const PageValues file = decode(img, DecodeVariant::FileLoad, before);
        QCOMPARE(int(file.zones.expanderFaultMask), 0x3F);
        QCOMPARE(int(file.deviceStatus.size()), 1);
        for (DecodeVariant v : {DecodeVariant::SerialRead, DecodeVariant::RemoteRead}) {
            const PageValues live = decode(img, v, before);
            QCOMPARE(int(live.zones.expanderFaultMask), 0x05);
            QCOMPARE(q(live.deviceStatus.at(0)), QString("Версия: 41"));
        }
    }

    void remainingFields() {
        const Image img = RealisticImage();
        // The zone offset of 3 hours moves the UTC clock time 09:47:52 to 12:47:52.
        const PageValues p = decode(img, DecodeVariant::SerialRead, PageValues(), 3);
        QCOMPARE(q(p.object.objectNumber), QString("004512"));
        // IP addresses show each part as three digits.
        QCOMPARE(q(p.object.ipAddress1), QString("192.168.001.020"));
        QCOMPARE(q(p.object.ipPort2), QString("8100"));
        QCOMPARE(q(p.object.apn), QString("internet.mts.ru"));
        QCOMPARE(q(p.object.gprsPassword), QString(""));
        QCOMPARE(q(p.gsm.numbers[9]), QString("+7495"));
        QCOMPARE(q(p.gsm.countryCode), QString("7"));
        QCOMPARE(int(p.gsm.functions[0]), 7);  // slot 0 is GSM number 10
        QCOMPARE(p.object.pollTime, 300);
        QCOMPARE(p.object.ipAttempts1, 2);
        QCOMPARE(p.object.ipAttempts2, 3);
        QVERIFY(p.object.gprsOff && p.object.reportProgramming && p.zones.buzzerOff);
        QCOMPARE(int(p.codes.rearmCodeIndex), 2);
        QCOMPARE(int(p.codes.code99Partitions), 0x04);
        QCOMPARE(int(p.events.ledPartitions), 0x03);
        QCOMPARE(p.events.ledMode, 1);
        QCOMPARE(p.sms.smsBackupNumber, 2);
        QCOMPARE(int(p.sms.reserveFlags), 0x81);
        QCOMPARE(q(p.dateTime.ntpServer), QString("192.168.001.001"));
        QCOMPARE(q(p.dateTime.progServer), QString("212.000.000.001"));
        // 0xD3312348 is 2012-04-12 09:47:52 UTC.
        QCOMPARE(p.dateTime.clock, (LocalDateTime{2012, 4, 12, 12, 47, 52}));
        QCOMPARE(int(p.eventLog.size()), 50);
        QCOMPARE(p.codes.codeDigitCount, 4);
    }

    void eventRouteRows_data() {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tclip");
        QTest::addColumn<QString>("sms");
        // Each twelve-byte entry starts with a code text that ends at a zero byte and becomes the
        // caption; the following bytes decide the Да/Нет cells. 0xFF in the SMS bytes counts as no
        // SMS. An entry with an empty caption shows empty cells even with route bytes set.
        QTest::addRow("restore TCLIP only") << QByteArray("130\0\0\0\0\0\0\3\0\0", 12) << "130"
                                            << "Да"
                                            << "Нет";
        QTest::addRow("SMS to GSM 2") << QByteArray("131\2\0\0\0\0\0\0\0\0", 12) << "131"
                                      << "Нет"
                                      << "Да";
        QTest::addRow("0xFF is no SMS") << QByteArray("132\xFF\xFF\0\0\0\0\0\0\0", 12) << "132"
                                        << "Нет"
                                        << "Нет";
        QTest::addRow("restore SMS") << QByteArray("133\0\1\0\0\0\0\0\0\0", 12) << "133"
                                     << "Нет"
                                     << "Да";
        QTest::addRow("short code") << QByteArray("13\0\0\0\0\0\1\0\0\0\0", 12) << "13"
                                    << "Да"
                                    << "Нет";
        QTest::addRow("empty caption, empty cells") << QByteArray("\0\0\0\1\0\0\0\1\0\0\0\0", 12) << ""
                                                    << ""
                                                    << "";
    }
    void eventRouteRows() {
        QFETCH(QByteArray, entry);
        QFETCH(QString, caption);
        QFETCH(QString, tclip);
        QFETCH(QString, sms);
        // eventRouteEntry(29) maps to rows[29], and routeTable must be a byte-for-byte copy of the
        // raw table.
        const Image img = ImageBuilder().bytes(mem::eventRouteEntry(29), entry.toStdString()).image();
        const PageValues p = decode(img, DecodeVariant::FileLoad);
        const EventRouteRow row = p.events.rows[29];
        QCOMPARE(q(row.caption), caption);
        QCOMPARE(q(row.tclip), tclip);
        QCOMPARE(q(row.sms), sms);
        QVERIFY(std::equal(p.events.routeTable.begin(), p.events.routeTable.end(),
                           img.begin() + mem::EventRouteTable.address));
    }

    void systemEvents_data() {
        QTest::addColumn<int>("k");
        QTest::addColumn<int>("mask");
        QTest::addColumn<int>("lowByte");
        QTest::addColumn<int>("sharedByte");
        QTest::addColumn<QString>("text");
        // Each event's ten-bit mask keeps GSM 1..8 in its own byte and GSM 9..10 in one nibble of
        // a byte it shares with another event. In these rows even k uses the low nibble and odd k
        // the high one. For example, k 1 with 0x202 stores 0x02 and makes the shared byte 0x2A,
        // keeping the neighbour's A.
        QTest::addRow("Взятие: GSM 2 and 10") << 1 << 0x202 << 0x02 << 0x2A << "GSM2 GSM10";
        QTest::addRow("Снятие: 1, 3, 10") << 0 << 0x205 << 0x05 << 0xA2 << "GSM1 GSM3 GSM10";
        QTest::addRow("Прибор Откр.: GSM 9") << 6 << 0x100 << 0x00 << 0xA1 << "GSM9 ";
        QTest::addRow("Прибор Закр.: none") << 7 << 0x000 << 0x00 << 0x0A << "";
    }
    void systemEvents() {
        QFETCH(int, k);
        QFETCH(int, mask);
        QFETCH(int, lowByte);
        QFETCH(int, sharedByte);
        QFETCH(QString, text);
        // The neighbour's nibble of the shared byte starts as 0xA.
        Image img = ImageBuilder().fill(mem::SystemSmsHigh, 0xAA).image();
        // Setting the selection must leave the neighbour's nibble unchanged, and reading it back
        // must give the same mask; the decoded page text must match RecipientsText.
        SetSystemEventSelection(img, k, std::uint16_t(mask));
        QCOMPARE(int(img[mem::systemSmsMask(k).address]), lowByte);
        QCOMPARE(int(img[mem::systemSmsHigh(k).address]), sharedByte);
        QCOMPARE(int(SystemEventSelection(img, k)), mask);
        QCOMPARE(q(RecipientsText(std::uint16_t(mask))), text);
        QCOMPARE(q(decode(img).sms.systemEventRecipients[std::size_t(k)]), text);
    }
    void systemEventSpareBitsIgnored() {
        const Image img = ImageBuilder(0xFF).image();
        // Erased bytes read as 0x3FF: the spare high bits are masked off, leaving all ten numbers.
        QCOMPARE(int(SystemEventSelection(img, 3)), 0x3FF);
        QCOMPARE(q(decode(img).sms.systemEventRecipients[3]),
                 QString("GSM1 GSM2 GSM3 GSM4 GSM5 GSM6 GSM7 GSM8 GSM9 GSM10"));
    }

    // DeviceStatusLines gives fourteen lines: the module version in hex, the last code read low
    // nibble first with F shown as ?, and one line per partition. The partition lines come from
    // the bits of PartitionStates, so 0x05 arms partitions 1 and 3.
    void statusPanel() {
        const Image img = ImageBuilder()
                              .byte(mem::ModuleVersion, 0x4A)
                              .bytes(mem::LastCode, {0x21, 0x43, 0xF5})
                              .byte(mem::PartitionStates, 0x05)
                              .image();
        const std::vector<std::u16string> expected = {u"Версия: 4A",
                                                      u"---",
                                                      u"Последний код:",
                                                      u"12345?",
                                                      u"---",
                                                      u"Раздел1: Охране",
                                                      u"Раздел2: Снят",
                                                      u"Раздел3: Охране",
                                                      u"Раздел4: Снят",
                                                      u"Раздел5: Снят",
                                                      u"Раздел6: Снят",
                                                      u"Раздел7: Снят",
                                                      u"Раздел8: Снят",
                                                      u"---"};
        const auto lines = DeviceStatusLines(img);
        QCOMPARE(int(lines.size()), 14);
        for (std::size_t i = 0; i < expected.size(); ++i) QCOMPARE(q(lines[i]), q(expected[i]));
        const auto erased = DeviceStatusLines(ImageBuilder(0xFF).image());
        QCOMPARE(q(erased[0]), QString("Версия: FF"));
        QCOMPARE(q(erased[3]), QString("??????"));
    }

    // Decodes three fixed images and 300 random ones from a fixed seed, under each variant, with
    // odd zone-type lines and a zone offset of 13. Each time the config image, prefilled with
    // 0x5A, must end equal to the received one, and the event log must still hold fifty rows.
    void configBecomesReceivedWithoutOverrun() {
        std::mt19937 random(20261212);
        std::vector<Image> images = {ImageBuilder(0xFF).image(), ImageBuilder(0x00).image(), RealisticImage()};
        for (int i = 0; i < 300; ++i) {
            Image img;
            for (auto& b : img) b = std::uint8_t(random());
            images.push_back(img);
        }
        std::vector<std::u16string> oddZoneTypes = {u"", u"\t\t", u"x\t1\t-5", u"y\t\t99999999999999999999"};
        for (const Image& img : images) {
            for (DecodeVariant v : {DecodeVariant::SerialRead, DecodeVariant::FileLoad, DecodeVariant::RemoteRead}) {
                Image config;
                config.fill(0x5A);
                PageValues pages;
                DecodeContext context;
                context.zoneTypeList = &oddZoneTypes;
                context.zoneOffsetHours = 13;
                DecodeImage(v, img, config, pages, context);
                QVERIFY(config == img);
                QCOMPARE(int(pages.eventLog.size()), 50);
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestDecoder)
#include "tst_decoder.moc"
