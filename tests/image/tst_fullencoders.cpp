/*
 * Checks the two whole-image encoders, EncodeAllForFile and EncodeAllForModule, which write page
 * values into an output image given a received image. Most tests decode an image with DecodeImage
 * as a file load at a fixed zone, then encode it again. Encoding must reproduce the bytes except
 * where the widgets cannot show a value. writtenBy lists the address ranges each encoder owns, and
 * every byte outside them must keep the output image's earlier value. The other slots fill single
 * fields by hand and compare the hex stored at a field's address, covering text cuts, SMS units,
 * codes, PIN rules and control bits.
 */
#include <QtTest>

#include <set>

#include "image/Decoder.h"
#include "image/DeviceTime.h"
#include "image/Encoder.h"
#include "image/MemoryMap.h"
#include "support/ImageBuilder.h"
#include "support/ImageBytes.h"

namespace {

using Encoder = void (*)(const PageValues&, const Image&, Image&);

// Zone the clock is decoded with. It is also the offset behind timeZoneIndex, whose hours are
// index + 1.
constexpr int kZoneHours = 3;

// The index kZoneHours − 1 makes EncodeAllForModule convert the clock back with the same three
// hours it was decoded with, so the DeviceClock bytes reproduce.
PageValues decodeFile(const Image& received) {
    // Scratch output of DecodeImage; only the pages are kept.
    Image config{};
    PageValues pages;
    DecodeContext context;
    context.zoneOffsetHours = kZoneHours;
    DecodeImage(DecodeVariant::FileLoad, received, config, pages, context);
    pages.dateTime.timeZoneIndex = kZoneHours - 1;  // ComboBox18 showing the zone decoded with
    return pages;
}

// The addresses each full encoder writes.
std::set<int> writtenBy(bool file) {
    // Fields that both encoders write; the encoder-specific ones follow.
    std::vector<mem::Field> both = {mem::ObjectNumber,
                                    mem::ReceiverNumber,
                                    mem::LineNumber,
                                    mem::GsmNumbers,
                                    mem::IpAddress1,
                                    mem::IpPort1,
                                    mem::ApnName,
                                    mem::GprsUser,
                                    mem::GprsPassword,
                                    mem::IpAddress2,
                                    mem::IpPort2,
                                    mem::CodeDigitCount,
                                    mem::OptionFlags,
                                    mem::PollTime,
                                    mem::IpAttempts,
                                    mem::IpAttemptTime,
                                    mem::SecondIpMode,
                                    mem::GsmFunctions,
                                    mem::GsmPartitions,
                                    mem::GsmCodeNumbers,
                                    mem::InputAlarmGsm1,
                                    mem::InputAlarmGsm2,
                                    mem::InputAlarmKey1,
                                    mem::InputAlarmKey2,
                                    mem::ZoneDebounce,
                                    mem::SirenTime,
                                    mem::Code99Partitions,
                                    mem::SmsTexts1,
                                    mem::SmsTexts2,
                                    mem::SystemSmsHigh,
                                    mem::SystemSmsMask,
                                    mem::PartitionObjects,
                                    mem::FirstZoneNumber,
                                    mem::OutputModes,
                                    mem::OutputPartitions,
                                    mem::ZoneTypes,
                                    mem::ZoneEventCodes,
                                    mem::ZonePartitions,
                                    mem::ZoneTclip,
                                    mem::ZoneSmsHigh,
                                    mem::ExpanderZoneMask,
                                    mem::ZoneSmsFlags,
                                    mem::ZoneSmsMask,
                                    mem::CodeBypassLow,
                                    mem::CodeBypassHigh,
                                    mem::CodePartitions,
                                    mem::CodePartitionsReserved,
                                    mem::UserCodesLow,
                                    mem::UserCodesHigh,
                                    mem::SimPin};
    std::vector<mem::Field> fileOnly = {mem::RearmCodes, mem::RearmCodeIndex, mem::EventRouteTable, mem::LedMode,
                                        mem::LedPartitions};
    std::vector<mem::Field> moduleOnly = {mem::CountryCode, mem::EntryDelay, mem::ExitDelay,  mem::DeviceAddresses,
                                          mem::DeviceClock, mem::NtpServer,  mem::NtpInterval};
    std::set<int> addresses;
    // Each field covers address up to end(), exclusive. The set merges any overlap, so each
    // address counts once.
    for (const auto* list : {&both, file ? &fileOnly : &moduleOnly})
        for (mem::Field f : *list)
            for (int a = f.address; a < f.end(); ++a) addresses.insert(a);
    return addresses;
}

// Returns space-separated hex of length bytes from address, so a failed QCOMPARE shows the bytes.
// Callers keep the range inside the image.
QString hexAt(const Image& img, int address, int length) {
    return QByteArray(reinterpret_cast<const char*>(img.data() + address), length).toHex(' ');
}

}  // namespace

class TestFullEncoders : public QObject {
    Q_OBJECT
private slots:
    // Decoding a realistic image and encoding it again gives the same bytes:
    // with the decoded copy as ConfigImage (a load followed by a save), and
    // field by field into an image of other bytes, where every byte the encoder
    // does not own must stay as it was.
    void roundTripReproducesTheImage_data() {
        QTest::addColumn<bool>("file");
        QTest::addRow("EncodeAllForFile") << true;
        QTest::addRow("EncodeAllForModule") << false;
    }
    void roundTripReproducesTheImage() {
        QFETCH(bool, file);
        const Encoder encode = file ? EncodeAllForFile : EncodeAllForModule;
        const Image received = RealisticImage();
        const PageValues pages = decodeFile(received);

        // afterLoad starts as received, so any byte the encoder writes differently shows up as a
        // change.
        Image afterLoad = received;
        encode(pages, received, afterLoad);
        // Comparing byte by byte lets the failure name the first changed address and both values.
        for (int a = 0; a < int(kImageSize); ++a)
            if (afterLoad[std::size_t(a)] != received[std::size_t(a)])
                QFAIL(qPrintable(QString("byte %1 changed from %2 to %3")
                                     .arg(a)
                                     .arg(received[std::size_t(a)])
                                     .arg(afterLoad[std::size_t(a)])));

        Image blank;
        // 0x5A marks untouched bytes. Owned addresses must hold the received bytes, and every
        // other address must still read 0x5A.
        blank.fill(0x5A);
        encode(pages, received, blank);
        const std::set<int> owned = writtenBy(file);
        for (int a = 0; a < int(kImageSize); ++a) {
            const std::uint8_t expected = owned.count(a) ? received[std::size_t(a)] : 0x5A;
            if (blank[std::size_t(a)] != expected)
                QFAIL(
                    qPrintable(QString("byte %1 is %2, expected %3").arg(a).arg(blank[std::size_t(a)]).arg(expected)));
        }
    }

    // The bytes a load followed by a save may change: the decoder shows them
    // the way the widgets can, and the encoder stores what they show.
    void normalisations_data() {
        QTest::addColumn<int>("address");
        QTest::addColumn<QByteArray>("loaded");
        QTest::addColumn<QByteArray>("saved");
        // Adds a row at the field's start plus offset. loaded is copied into a realistic image
        // before decoding, and saved is what the file encoder must store there.
        auto row = [](const char* name, mem::Field f, QByteArray loaded, QByteArray saved, int offset = 0) {
            QTest::addRow("%s", name) << int(f.address) + offset << loaded << saved;
        };
        // The zero bytes and the non-ASCII byte drop out, the remaining digits close up, and the
        // six-byte field is zero-padded.
        row("text loses cp1251 bytes and inner zeros", mem::ObjectNumber,
            QByteArray("1\0"
                       "2\xC0"
                       "34",
                       6),
            QByteArray("1234\0\0", 6));
        // GprsUser holds 20 characters and a ';' terminator. An empty text still stores the ';'
        // first.
        row("empty terminated text gains its ';'", mem::GprsUser, QByteArray(21, 0),
            QByteArray(";") + QByteArray(20, 0));
        // Only the text before the first ';' is decoded, so "cd" is lost and zeros follow the ';'.
        row("text after the ';' is lost", mem::GprsUser, QByteArray("ab;cd") + QByteArray(16, 0),
            QByteArray("ab;") + QByteArray(18, 0));
        // SMS texts are 20 bytes of UTF-16 units, low byte first. The '?' unit is dropped and the
        // freed space is filled with 0xFF.
        row("SMS loses its question marks", mem::smsText(5), QByteArray("a\0?\0b\0", 6) + QByteArray(14, '\xFF'),
            QByteArray("a\0b\0", 4) + QByteArray(16, '\xFF'));
        // A zero unit ends the text, so the "b" after it is lost and the padding becomes 0xFF.
        row("SMS padding other than 0xFF", mem::smsText(6), QByteArray("a\0\0\0b\0", 6) + QByteArray(14, '\0'),
            QByteArray("a\0", 2) + QByteArray(18, '\xFF'));
        // A PIN that is not all digits is stored as off: first byte 0xFF, the other three
        // unchanged.
        row("PIN with a letter is switched off", mem::SimPin, QByteArray("12a4"),
            QByteArray("\xFF"
                       "2a4"));
        row("PIN off keeps its last three bytes", mem::SimPin,
            QByteArray("\xFF"
                       "xyz"),
            QByteArray("\xFF"
                       "xyz"));
        row("LED mode non-zero becomes 1", mem::LedMode, QByteArray("\x05"), QByteArray("\x01"));
        // Each nibble holds an attempt count; 15 in both comes back as 14.
        row("attempt nibbles 15 become 14", mem::IpAttempts, QByteArray("\xFF"), QByteArray("\xEE"));
        // The attempt time is raised to its minimum, 10.
        row("attempt time below 10", mem::IpAttemptTime, QByteArray("\x03"), QByteArray("\x0A"));
        // A debounce of 200 is lowered to 100.
        row("debounce above 100", mem::ZoneDebounce, QByteArray("\xC8"), QByteArray("\x64"));
        row("input key 0 becomes 1", mem::InputAlarmKey1, QByteArray("\x00", 1), QByteArray("\x01"));
        // Poll time is two bytes, low first, so 0xFFFF comes back as 32767.
        row("poll time above 32767", mem::PollTime, QByteArray("\xFF\xFF"), QByteArray("\xFF\x7F"));
        row("combo beyond its items: 0xFF", mem::SecondIpMode, QByteArray("\x07"), QByteArray("\xFF"));
        row("output mode with high bits: 0xFF", mem::outputMode(1), QByteArray("\x23"), QByteArray("\xFF"));
        // Bit 4 of 0x11 is dropped, leaving mode 1.
        row("pattern bit of an indication mode is lost", mem::outputMode(2), QByteArray("\x11"), QByteArray("\x01"));
        // Codes are stored two digits per byte, with the first digit in the low nibble. A 4-digit
        // code leaves the third byte zero.
        row("third byte of a 4-digit code is cleared", mem::userCode(24), QByteArray("\x21\x43\x65"),
            QByteArray("\x21\x43\x00", 3));
        // An empty partition object is stored as FF FF, so a half-set FF 00 is rewritten.
        row("empty partition object: both bytes 0xFF", mem::partitionObject(16), QByteArray("\xFF\x00", 2),
            QByteArray("\xFF\xFF"));
        // Bits 4..7 are not held by the pages, so they come from the received image.
        row("option bits 4..7 kept", mem::OptionFlags, QByteArray("\xF0"), QByteArray("\xF0"));
    }
    void normalisations() {
        QFETCH(int, address);
        QFETCH(QByteArray, loaded);
        QFETCH(QByteArray, saved);
        Image received = RealisticImage();
        std::copy(loaded.begin(), loaded.end(), received.begin() + address);
        const PageValues pages = decodeFile(received);
        // config starts as received, so only the normalised bytes may differ.
        Image config = received;
        EncodeAllForFile(pages, received, config);
        QCOMPARE(hexAt(config, address, int(saved.size())), QString(saved.toHex(' ')));
        Image expected = received;
        std::copy(saved.begin(), saved.end(), expected.begin() + address);
        QVERIFY(config == expected);  // nothing else moved
    }

    void texts_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("address");
        QTest::addColumn<QByteArray>("stored");
        // The six-byte field is zero-padded.
        QTest::addRow("object number of four") << "object"
                                               << "1234" << int(mem::ObjectNumber.address) << QByteArray("1234\0\0", 6);
        QTest::addRow("empty object number") << "object"
                                             << "" << int(mem::ObjectNumber.address) << QByteArray(6, 0);
        // The text is cut to six characters. The four bytes after the field must come out zero,
        // not "78".
        QTest::addRow("object number too long")
            << "object"
            << "12345678" << int(mem::ObjectNumber.address) << QByteArray("123456\0\0\0\0", 10);
        // One byte per character in cp1251, zero-padded to four.
        QTest::addRow("Cyrillic in cp1251") << "receiver"
                                            << "Яa" << int(mem::ReceiverNumber.address)
                                            << QByteArray("\xDF"
                                                          "a\0\0",
                                                          4);
        // The APN holds 40 characters followed by ';'. An empty APN puts the ';' first.
        QTest::addRow("empty APN") << "apn"
                                   << "" << int(mem::ApnName.address) << QByteArray(";") + QByteArray(40, 0);
        // 50 characters are cut to 40, and the ';' follows.
        QTest::addRow("APN of 50 is cut to 40")
            << "apn" << QString(50, 'a') << int(mem::ApnName.address) << QByteArray(40, 'a') + ";";
        QTest::addRow("user of 25 is cut to 20")
            << "user" << QString(25, 'u') << int(mem::GprsUser.address) << QByteArray(20, 'u') + ";";
        // The byte after the ';' lies outside the field and keeps config's 0xEE.
        QTest::addRow("password of 21 is cut to 20")
            << "password" << QString(21, 'p') << int(mem::GprsPassword.address)
            << QByteArray(20, 'p') + ";" + "\xEE";  // the version byte after it stays
        // IP 2 has 15 bytes, so the longer text is cut without a terminator.
        QTest::addRow("IP address too long") << "ip2"
                                             << "1234567890123456789" << int(mem::IpAddress2.address)
                                             << QByteArray("123456789012345\xEE");  // reserved byte after it stays
        // Three UTF-16 units, low byte first, are followed by 14 bytes of 0xFF.
        QTest::addRow("SMS of three") << "sms1"
                                      << "abc" << int(mem::smsText(1).address)
                                      << QByteArray("a\0b\0c\0", 6) + QByteArray(14, '\xFF');
        QTest::addRow("empty SMS") << "sms1"
                                   << "" << int(mem::smsText(1).address) << QByteArray(20, '\xFF');
        QTest::addRow("SMS of ten") << "sms20"
                                    << "0123456789" << int(mem::smsText(20).address)
                                    << utf16Bytes(QStringLiteral("0123456789"));
        // The field holds ten units, so the eleventh and twelfth are dropped.
        QTest::addRow("SMS of twelve is cut")
            << "sms20"
            << "0123456789AB" << int(mem::smsText(20).address)
            << utf16Bytes(QStringLiteral("0123456789")) + "\xEE";  // reserved byte after it stays
        // Nine units plus an emoji of two units make 11. Cutting at ten would split the pair, so
        // the whole pair is dropped and the tenth unit is 0xFF.
        QTest::addRow("SMS cut inside a surrogate pair")
            << "sms1" << QString("012345678") + QString::fromUcs4(U"\U0001F600") << int(mem::smsText(1).address)
            << utf16Bytes(QStringLiteral("012345678")) + QByteArray(2, '\xFF');
        QTest::addRow("Тревога") << "sms11"
                                 << "Тревога" << int(mem::smsText(11).address)
                                 << QByteArray("\x22\x04\x40\x04\x35\x04\x32\x04\x3E\x04\x33\x04\x30\x04") +
                                        QByteArray(6, '\xFF');
        // Partition objects are two bytes of right-aligned digits with the first digit high, so
        // "123" becomes 01 23.
        QTest::addRow("partition object of three")
            << "part3"
            << "123" << int(mem::partitionObject(3).address) << QByteArray("\x01\x23");
        // Blanks are dropped before alignment, so " 1 2 " stores as 00 12.
        QTest::addRow("partition object with blanks")
            << "part3"
            << " 1 2 " << int(mem::partitionObject(3).address) << QByteArray("\x00\x12", 2);
        // A blank entry is stored as FF FF.
        QTest::addRow("blank partition object")
            << "part3"
            << "   " << int(mem::partitionObject(3).address) << QByteArray("\xFF\xFF");
        QTest::addRow("4-digit user code") << "code1"
                                           << "1234" << int(mem::userCode(1).address) << QByteArray("\x21\x43\x00", 3);
        // A six-digit code fills the third byte too: 21 43 65.
        QTest::addRow("6-digit user code 17")
            << "code17"
            << "123456" << int(mem::userCode(17).address) << QByteArray("\x21\x43\x65");
        QTest::addRow("erased code shown as ????")
            << "code1"
            << "????" << int(mem::userCode(1).address) << QByteArray("\xFF\xFF\x00", 3);
    }
    // Only the named field is set in otherwise default pages, and both encoders must store the
    // same bytes for it. Filling with 0xEE exposes any neighbouring byte that is left unwritten.
    void texts() {
        QFETCH(QString, row);
        QFETCH(QString, value);
        QFETCH(int, address);
        QFETCH(QByteArray, stored);
        PageValues pages;
        const std::u16string v = value.toStdU16String();
        if (row == "object") pages.object.objectNumber = v;
        if (row == "receiver") pages.object.receiverNumber = v;
        if (row == "apn") pages.object.apn = v;
        if (row == "user") pages.object.gprsUser = v;
        if (row == "password") pages.object.gprsPassword = v;
        if (row == "ip2") pages.object.ipAddress2 = v;
        if (row == "sms1") pages.sms.texts[0] = v;
        if (row == "sms11") pages.sms.texts[10] = v;
        if (row == "sms20") pages.sms.texts[19] = v;
        if (row == "part3") pages.codes.partitionObjects[2] = v;
        if (row == "code1") pages.codes.userCodes[0] = v;
        if (row == "code17") pages.codes.userCodes[16] = v;
        for (Encoder encode : {EncodeAllForFile, EncodeAllForModule}) {
            Image config;
            config.fill(0xEE);
            encode(pages, ImageBuilder(0xEE).image(), config);
            QCOMPARE(hexAt(config, address, int(stored.size())), QString(stored.toHex(' ')));
        }
    }

    // When the PIN is off or not four digits, the file encoder sets the first byte to 0xFF and
    // keeps ConfigImage's last three bytes. The module encoder stores the text zero-padded and
    // then puts 0xFF in the first byte.
    void pinRules_data() {
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("module");
        // ConfigImage holds "wxyz" before the encoders run.
        QTest::addRow("on, four digits") << true << "1234" << QByteArray("1234") << QByteArray("1234");
        QTest::addRow("on, three") << true << "123" << QByteArray("\xFFxyz")
                                   << QByteArray("\xFF"
                                                 "23\0",
                                                 4);
        QTest::addRow("on, empty") << true << "" << QByteArray("\xFFxyz") << QByteArray("\xFF\0\0\0", 4);
        QTest::addRow("off, four digits") << false << "1234" << QByteArray("\xFFxyz")
                                          << QByteArray("\xFF"
                                                        "234");
    }
    void pinRules() {
        QFETCH(bool, on);
        QFETCH(QString, pin);
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, module);
        PageValues pages;
        pages.object.pinOn = on;
        pages.object.pin = pin.toStdU16String();
        // config is reset to start before each encoder so that the two results do not mix.
        const Image start = ImageBuilder().bytes(mem::SimPin, "wxyz").image();
        Image config = start;
        EncodeAllForFile(pages, start, config);
        QCOMPARE(hexAt(config, mem::SimPin.address, 4), QString(file.toHex(' ')));
        config = start;
        EncodeAllForModule(pages, start, config);
        QCOMPARE(hexAt(config, mem::SimPin.address, 4), QString(module.toHex(' ')));
    }

    void controlsToBytes() {
        PageValues pages;
        // Mode 3 with the third member true gives 0x13 and with it false gives 0x03, so that
        // member sets bit 4.
        pages.zones.outputs[0] = {3, 1, true, 0, false};
        pages.zones.outputs[1] = {3, 1, false, 0, false};  // pattern group hidden
        // Attempt counts of 15 and 1 together store as 0x0E.
        pages.object.ipAttempts1 = 15;
        pages.object.ipAttempts2 = 1;
        pages.zones.entryDelay = 25;
        pages.devices.rows = {{u"3", u"", u"", false}, {u" 10 ", u"", u"", false}, {u"300", u"", u"", false}};
        pages.dateTime.clock = {2012, 4, 12, 10, 47, 52};
        pages.dateTime.timeZoneIndex = 0;  // GMT+01:00
        pages.dateTime.ntpOn = false;
        pages.dateTime.ntpInterval = 5;
        // received holds option bit 4 and an entry delay of 7, showing which encoder keeps them.
        const Image received = ImageBuilder().byte(mem::OptionFlags, 0x10).byte(mem::EntryDelay, 7).image();

        Image file = received;
        EncodeAllForFile(pages, received, file);
        QCOMPARE(int(file[mem::outputMode(1).address]), 0x13);
        QCOMPARE(int(file[mem::outputMode(2).address]), 0x03);
        QCOMPARE(int(file[mem::IpAttempts.address]), 0x0E);
        // Bit 4 survives although the pages leave the option flags at their defaults.
        QCOMPARE(int(file[mem::OptionFlags.address]), 0x10);
        QCOMPARE(int(file[mem::EntryDelay.address]), 7);  // the file encoder leaves the delays alone

        Image module = received;
        EncodeAllForModule(pages, received, module);
        QCOMPARE(int(module[mem::EntryDelay.address]), 25);
        // Blanks are trimmed, 300 keeps only its low byte 0x2c, and 0xFF ends the list.
        QCOMPARE(hexAt(module, mem::DeviceAddresses.address, 4), QString("03 0a 2c ff"));
        // 10:47:52 on 2012-04-12 at GMT+1 (index 0) is 0xD3312348, stored low byte first.
        QCOMPARE(hexAt(module, mem::DeviceClock.address, 4), QString("48 23 31 d3"));
        // With NTP off the interval byte is 0; switching NTP on stores the page's 5.
        QCOMPARE(int(module[mem::NtpInterval.address]), 0);
        pages.dateTime.ntpOn = true;
        EncodeAllForModule(pages, received, module);
        QCOMPARE(int(module[mem::NtpInterval.address]), 5);
    }

    void deviceAddressThatIsNotANumber() {
        PageValues pages;
        pages.devices.rows = {{u"3", u"", u"", false}, {u"abc", u"", u"", false}};
        // A row that is not a number leaves the whole address list as received.
        const Image received = ImageBuilder().bytes(mem::DeviceAddresses, {1, 2, 0xFF}).image();
        Image config = received;
        EncodeAllForModule(pages, received, config);
        QCOMPARE(hexAt(config, mem::DeviceAddresses.address, 3), QString("01 02 ff"));
        // With no rows, the first 16 bytes of DeviceAddresses all become 0xFF.
        pages.devices.rows.clear();
        EncodeAllForModule(pages, received, config);
        QCOMPARE(hexAt(config, mem::DeviceAddresses.address, 16), QString(QByteArray(16, '\xFF').toHex(' ')));
    }
};

QTEST_GUILESS_MAIN(TestFullEncoders)
#include "tst_fullencoders.moc"
