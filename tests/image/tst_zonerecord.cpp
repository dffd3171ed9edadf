/*
 * Checks how the zone editor and the event-route editor turn dialog settings into image bytes and
 * back. ApplyZoneEditor packs a ZoneEditorState into a zone's type, event code, partition, TCLIP,
 * SMS and flag bytes and the shared expander mask. ReadZoneEditor unpacks them, taking the type
 * index from the row's text rather than from the type byte. ReadEventEditor and ApplyEventEditor
 * do the same for one 12-byte entry of a 360-byte event table, and PickZoneType derives the
 * dialog's code box and siren from a type name. Round trips in both orders show that the reading
 * and writing directions agree.
 */
#include <QtTest>

#include "image/EventRoutes.h"
#include "image/MemoryMap.h"
#include "image/ZoneRecord.h"
#include "support/ImageBuilder.h"
#include "support/ImageBytes.h"

namespace {

// Convert between Qt strings and the std::u16string that the editor functions take.
QString q(const std::u16string& s) { return QString::fromStdU16String(s); }
std::u16string u(const QString& s) { return s.toStdU16String(); }

// As the loader leaves it: the shipped lines, one without a numeric type code,
// and the appended 24-hour entry.
const std::vector<std::u16string> kZoneTypes = {
    u"Вход/Выход\t134\t1", u"Периметр\t131\t3", u"Тревожная кнопка\t120\t19", u"Без кода\t999", u"24х часовая\t000\t35",
};
// Indexes into kZoneTypes: Периметр has type code 3, Без кода has no third column, and 24х часовая
// has type code 35.
constexpr int kPerimeter = 1, kNoTypeCode = 3, kTwentyFour = 4;

QByteArray hex(const char* text) { return QByteArray::fromHex(text); }

// Every byte of the image differs from its neighbours, so a write that strays
// from the zone's own bytes shows.
Image patterned() {
    Image image;
    // 13 is odd, so neighbours always differ by 13 mod 256. For example, byte 0 is 5, byte 1 is
    // 18, byte 19 is 252 and byte 20 wraps to 9.
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = std::uint8_t(i * 13 + 5);
    return image;
}

// The addresses the zone editor may change for zone z.
QList<int> zoneAddresses(int z) {
    // The event code spans two bytes, hence the address one past its start.
    QList<int> a = {mem::zoneType(z).address,      mem::zoneEventCode(z).address, mem::zoneEventCode(z).address + 1,
                    mem::zonePartition(z).address, mem::zoneTclip(z).address,     mem::zoneSmsHigh(z).address,
                    mem::zoneSmsMask(z).address,   mem::zoneSmsFlags(z).address};
    // Only zones 1 to 6 own a bit of ExpanderZoneMask (bit z-1), so zone 6 is 0x20.
    if (z <= 6) a << mem::ExpanderZoneMask.address;
    return a;
}

}  // namespace

class TestZoneRecord : public QObject {
    Q_OBJECT
private slots:
    void applyZone_data();
    void applyZone();
    void applyZoneTouchesOnlyItsBytes();
    void readZone_data();
    void readZone();
    void zoneRoundTrip();
    void pickZoneType_data();
    void pickZoneType();
    void readEvent_data();
    void readEvent();
    void applyEvent();
    void applyEventShortCode();
};

// OK of the zone editor: which bytes each setting produces.
void TestZoneRecord::applyZone_data() {
    // As the rows show, code "131" packs to 01 31: each character is cut to its low nibble, behind
    // a zero nibble. TCLIP holds the GSM number in bits 0..3, the key in bit 4 and message bits
    // 4..5 in bits 6..7. SMS high holds mask bits 8..9 in bits 0..1 and message bits 0..3 in bits
    // 4..7. So message 17, GSM 2, key 1 and mask 0x201 give TCLIP 0x52 and SMS high 0x12.
    QTest::addColumn<int>("zone");
    QTest::addColumn<int>("typeIndex");
    QTest::addColumn<bool>("siren");
    QTest::addColumn<bool>("restore");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("tclipGsm");
    QTest::addColumn<int>("tclipKey");
    QTest::addColumn<int>("smsMask");
    QTest::addColumn<int>("message");
    QTest::addColumn<QByteArray>("expected");  // type, code (2), tclip, sms high, sms mask

    // TCLIP "GSM номер 2", "Ключ 2"; SMS to GSM 1 and GSM 10, "Сообщение №18".
    QTest::addRow("zone 3 TCLIP and SMS")
        << 3 << kPerimeter << false << false << "131" << 2 << 1 << 0x201 << 17 << hex("03 01 31 52 12 01");
    QTest::addRow("zone 1 code 130") << 1 << kPerimeter << false << false << "130" << 0 << 0 << 0 << 0
                                     << hex("03 01 30 00 00 00");
    // Type code 35 is 0x23, and siren and restore add 0x0C to make 0x2F. Code "000" packs to 00
    // 00.
    QTest::addRow("24-hour type with siren and restore")
        << 32 << kTwentyFour << true << true << "000" << 0 << 0 << 0 << 0 << hex("2f 00 00 00 00 00");
    // Message 19 splits into low nibble 3 and bits 4..5 equal to 1. This gives SMS high 0x33 (with
    // mask bits 0x300) and TCLIP 0x4A (with GSM 10 and key 0).
    QTest::addRow("message 20 splits over two bytes")
        << 5 << kPerimeter << false << false << "131" << 10 << 0 << 0x3FF << 19 << hex("03 01 31 4a 33 ff");
    // The first missing digit is the text's terminating zero; the next also 0.
    QTest::addRow("short code") << 2 << kPerimeter << false << false << "1" << 0 << 0 << 0 << 0
                                << hex("03 01 00 00 00 00");
    // 'A' has low nibble 1 and '?' has low nibble F, so "A?9" packs to 01 F9.
    QTest::addRow("letters reduced to a nibble")
        << 2 << kPerimeter << false << false << "A?9" << 0 << 0 << 0 << 0 << hex("03 01 f9 00 00 00");
    // No selection in any combo: each keeps to its own bits.
    QTest::addRow("combos without selection")
        << 4 << kPerimeter << false << false << "131" << -1 << -1 << 0 << -1 << hex("03 01 31 ff f0 00");
}

void TestZoneRecord::applyZone() {
    QFETCH(int, zone);
    QFETCH(int, typeIndex);
    QFETCH(bool, siren);
    QFETCH(bool, restore);
    QFETCH(QString, code);
    QFETCH(int, tclipGsm);
    QFETCH(int, tclipKey);
    QFETCH(int, smsMask);
    QFETCH(int, message);
    QFETCH(QByteArray, expected);

    // The image starts zeroed, so bits that ApplyZoneEditor leaves alone read as 0 in the expected
    // bytes.
    Image image{};
    ZoneEditorState s;
    s.typeIndex = typeIndex;
    s.siren = siren;
    s.sendRestore = restore;
    s.cidCode = u(code);
    s.partition = 1;
    s.tclipGsm = tclipGsm;
    s.tclipKey = tclipKey;
    s.smsMask = std::uint16_t(smsMask);
    s.smsMessage = message;
    const std::u16string row = ApplyZoneEditor(image, zone, s, kZoneTypes);

    // The returned row text is the chosen type's name, the part before its first tab.
    QCOMPARE(q(row), q(kZoneTypes[std::size_t(typeIndex)]).section('\t', 0, 0));
    // Partition and flags are left out here; applyZoneTouchesOnlyItsBytes checks them.
    const QByteArray got = bytesOf(image, mem::zoneType(zone)) + bytesOf(image, mem::zoneEventCode(zone)) +
                           bytesOf(image, mem::zoneTclip(zone)) + bytesOf(image, mem::zoneSmsHigh(zone)) +
                           bytesOf(image, mem::zoneSmsMask(zone));
    QCOMPARE(got.toHex(' '), expected.toHex(' '));
}

// Only the zone's own bytes change; the flags keep bits 2..7; without a usable
// type the type byte and the expander bit stay.
void TestZoneRecord::applyZoneTouchesOnlyItsBytes() {
    struct Case {
        const char* name;
        int zone;
        int typeIndex;
        bool typeWritten;
    };
    // Zones 6 and 7 sit on either side of the expander boundary. The untyped cases cover a row
    // index of -1 and a row whose type code is not a number.
    for (const Case& c : {Case{"zone 2 typed", 2, kPerimeter, true}, Case{"zone 6 no type", 6, -1, false},
                          Case{"zone 6 type code not a number", 6, kNoTypeCode, false},
                          Case{"zone 7 typed", 7, kPerimeter, true}, Case{"zone 32 typed", 32, kTwentyFour, true}}) {
        const Image before = patterned();
        Image image = before;
        ZoneEditorState s;
        s.typeIndex = c.typeIndex;
        s.siren = true;
        s.expander = true;
        s.backupSms = true;
        s.smsOnRestore = false;
        s.partition = 8;
        s.cidCode = u"123";
        const std::u16string row = ApplyZoneEditor(image, c.zone, s, kZoneTypes);

        const QList<int> own = zoneAddresses(c.zone);
        // Every byte outside the zone's editable set must keep its patterned value.
        for (int a = 0; a < int(kImageSize); ++a)
            if (!own.contains(a))
                QVERIFY2(image[a] == before[a], qPrintable(QStringLiteral("%1: byte %2").arg(c.name).arg(a)));

        const std::uint8_t flagsBefore = before[mem::zoneSmsFlags(c.zone).address];
        // backupSms sets bit 0 and smsOnRestore clears bit 1.
        QCOMPARE(image[mem::zoneSmsFlags(c.zone).address], std::uint8_t((flagsBefore & 0xFC) | 0x01));
        // Partition 8 is stored as 7, one less than shown.
        QCOMPARE(image[mem::zonePartition(c.zone).address], std::uint8_t(7));
        QCOMPARE(bytesOf(image, mem::zoneEventCode(c.zone)), hex("01 23"));

        const std::uint8_t typeBefore = before[mem::zoneType(c.zone).address];
        const std::uint8_t expanderBefore = before[mem::ExpanderZoneMask.address];
        if (c.typeWritten) {
            QVERIFY(image[mem::zoneType(c.zone).address] & mem::kZoneSirenBit);
            QCOMPARE(image[mem::zoneType(c.zone).address] & mem::kZoneTypeCodeMask,
                     c.typeIndex == kTwentyFour ? 35 : 3);
        } else {
            QCOMPARE(image[mem::zoneType(c.zone).address], typeBefore);
        }
        // The expander bit is set only when the type was written; without a usable type the whole
        // mask stays.
        if (c.zone <= 6 && c.typeWritten)
            QCOMPARE(image[mem::ExpanderZoneMask.address], std::uint8_t(expanderBefore | (1u << (c.zone - 1))));
        else
            QCOMPARE(image[mem::ExpanderZoneMask.address], expanderBefore);
        // Index -1 yields an empty name, while the row without a type code still yields its name.
        QCOMPARE(row.empty(), c.typeIndex < 0);
    }
}

// Opening the editor: what each byte shows.
void TestZoneRecord::readZone_data() {
    QTest::addColumn<int>("zone");
    QTest::addColumn<QString>("rowValue");
    QTest::addColumn<QByteArray>("bytes");  // type, code (2), partition, tclip, sms high, sms mask, flags, expander
    // The partition shows as the stored byte plus one. Flags bit 0 reads as backupSms and bit 1 as
    // smsOnRestore.
    QTest::addColumn<QString>("expected");  // type siren restore code part gsm key mask msg shown exp backup smsRestore

    // Type byte 0x0F is type code 3 plus 0x0C, so siren and restore both read 1. 0x52 and 0x12
    // unpack to GSM 2, key 1, mask 0x201 and message 17.
    QTest::addRow("zone 3 TCLIP and SMS")
        << 3 << "Периметр" << hex("0f 01 31 02 52 12 01 02 00") << "1 1 1 131 3 2 1 201 17 1 0 0 1";
    // Zone 32 has no expander bit, so both expander fields read 0.
    QTest::addRow("24-hour type") << 32 << "24х часовая" << hex("23 00 00 00 00 00 00 01 00")
                                  << "4 0 0 000 1 0 0 0 0 0 0 1 0";
    // GSM 0 in TCLIP 0x30 means TCLIP off, so the key reads 0 even though bit 4 is set.
    QTest::addRow("TCLIP off hides the key")
        << 10 << "Вход/Выход" << hex("01 01 34 07 30 00 00 00 00") << "0 0 0 134 8 0 0 0 0 0 0 0 0";
    // With SMS mask 0 the message reads 0, although TCLIP bits 6..7 and SMS high bits 4..7 are
    // set.
    QTest::addRow("no SMS number hides the message")
        << 10 << "Вход/Выход" << hex("01 01 34 00 c1 50 00 00 00") << "0 0 0 134 1 1 0 0 0 0 0 0 0";
    QTest::addRow("expander of zone 6") << 6 << "Периметр" << hex("03 01 31 00 00 00 00 00 20")
                                        << "1 0 0 131 1 0 0 0 0 1 1 0 0";
    QTest::addRow("zone 7 has no expander box")
        << 7 << "Периметр" << hex("03 01 31 00 00 00 00 00 ff") << "1 0 0 131 1 0 0 0 0 0 0 0 0";
    // A name not found in the first column gives type index -1, whatever the type byte holds.
    QTest::addRow("unknown type name") << 1 << "Уличная" << hex("21 01 36 00 00 00 00 00 00")
                                       << "-1 0 0 136 1 0 0 0 0 1 0 0 0";
    // Erased memory: nothing fits a list; the partition shows its upper end.
    QTest::addRow("erased memory") << 2 << "Периметр" << hex("ff ff ff ff ff ff ff ff ff")
                                   << "1 1 1 ??? 8 -1 -1 3ff -1 1 1 1 1";
}

void TestZoneRecord::readZone() {
    QFETCH(int, zone);
    QFETCH(QString, rowValue);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);

    Image image{};
    // put copies byte i of the row into field f's address. The event code is written by hand
    // because it spans two bytes.
    auto put = [&](mem::Field f, int i) { image[f.address] = std::uint8_t(bytes[i]); };
    put(mem::zoneType(zone), 0);
    image[mem::zoneEventCode(zone).address] = std::uint8_t(bytes[1]);
    image[mem::zoneEventCode(zone).address + 1] = std::uint8_t(bytes[2]);
    put(mem::zonePartition(zone), 3);
    put(mem::zoneTclip(zone), 4);
    put(mem::zoneSmsHigh(zone), 5);
    put(mem::zoneSmsMask(zone), 6);
    put(mem::zoneSmsFlags(zone), 7);
    put(mem::ExpanderZoneMask, 8);

    // The type index comes from matching rowValue against the type names.
    const ZoneEditorState s = ReadZoneEditor(image, zone, kZoneTypes, u(rowValue));
    const QString got = QStringList{QString::number(s.typeIndex),   QString::number(s.siren),
                                    QString::number(s.sendRestore), q(s.cidCode),
                                    QString::number(s.partition),   QString::number(s.tclipGsm),
                                    QString::number(s.tclipKey),    QString::number(s.smsMask, 16),
                                    QString::number(s.smsMessage),  QString::number(s.expanderShown),
                                    QString::number(s.expander),    QString::number(s.backupSms),
                                    QString::number(s.smsOnRestore)}
                            .join(' ');
    QCOMPARE(got, expected);
}

// Opening the editor and pressing OK without a change leaves a sound zone as it was.
void TestZoneRecord::zoneRoundTrip() {
    // Zones 1 and 6 own an expander bit, while 7 and 32 do not. Mask 0x15 sets zone 1's bit but
    // not zone 6's, so both states of the bit are carried back.
    for (int zone : {1, 6, 7, 32}) {
        Image image = ImageBuilder(0x00)
                          .byte(mem::zoneType(zone), 0x2F)
                          .bytes(mem::zoneEventCode(zone), {0x01, 0x50})
                          .byte(mem::zonePartition(zone), 4)
                          .byte(mem::zoneTclip(zone), 0x5A)  // GSM 10, key 2, message bits 4..5 = 1
                          .byte(mem::zoneSmsHigh(zone), 0x32)
                          .byte(mem::zoneSmsMask(zone), 0x81)
                          .byte(mem::zoneSmsFlags(zone), 0xF6)
                          .byte(mem::ExpanderZoneMask, 0x15)
                          .image();
        const Image before = image;
        const ZoneEditorState s = ReadZoneEditor(image, zone, kZoneTypes, u"24х часовая");
        // TCLIP bits 6..7 give 1 and SMS high bits 4..7 give 3, so the message is 16 + 3 = 19.
        QCOMPARE(s.smsMessage, 19);
        ApplyZoneEditor(image, zone, s, kZoneTypes);
        // Flags bits 2..7 of 0xF6 and the other expander bits must come back unchanged along with
        // everything else.
        QVERIFY2(image == before, qPrintable(QStringLiteral("zone %1").arg(zone)));
    }
}

void TestZoneRecord::pickZoneType_data() {
    // In these rows, names containing "24" show the code box and drop the siren, and Тревожная
    // кнопка also drops it. Периметр and Ревожная keep the siren.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("codeVisible");
    QTest::addColumn<bool>("siren");
    QTest::addRow("perimeter") << "Периметр" << false << true;
    QTest::addRow("24-hour") << "24х часовая" << true << false;
    QTest::addRow("24 inside a name") << "Неохранная 24ч" << true << false;
    QTest::addRow("alarm button") << "Тревожная кнопка" << false << false;
    QTest::addRow("capital letter is not the rule") << "Ревожная" << false << true;
}

void TestZoneRecord::pickZoneType() {
    QFETCH(QString, name);
    QFETCH(bool, codeVisible);
    QFETCH(bool, siren);
    const ZoneTypePick pick = PickZoneType(u(name));
    QCOMPARE(pick.codeEditVisible, codeVisible);
    QCOMPARE(pick.siren, siren);
    // Independent of the row, the CID caption is a fixed prefix followed by the code.
    QCOMPARE(q(ZoneCidCaption(u"131")), QStringLiteral("Код CID: 131"));
}

void TestZoneRecord::readEvent_data() {
    // An entry holds three code characters, then SMS GSM, restore SMS GSM, SMS message, restore
    // SMS message, TCLIP GSM, TCLIP key, restore TCLIP GSM, restore TCLIP key and info type. Keys
    // are stored one above their index, so 02 reads as key 1.
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("expected");  // tclip key rtclip rkey info sms msg rsms rmsg
    QTest::addRow("all set") << hex("31 33 30 02 0a 13 04 05 02 0a 01 03") << "5 1 10 0 3 2 19 10 4";
    // A stored key of 0 reads as index 0, the same as 1.
    QTest::addRow("key byte 0 shows key 1") << hex("31 33 30 00 00 00 00 00 00 00 00 00") << "0 0 0 0 0 0 0 0 0";
    // The code still reads "130" here, so s.code comes from the argument, not from the entry's
    // bytes.
    QTest::addRow("erased entry") << hex("ff ff ff ff ff ff ff ff ff ff ff ff") << "-1 -1 -1 -1 -1 -1 -1 -1 -1";
    // Values past each list read as -1: 11 for a GSM number, 20 for a message, 5 for a restore
    // message, 3 for a key and 4 for the info type.
    QTest::addRow("beyond the lists") << hex("31 33 30 0b 0b 14 05 0b 03 0b 03 04") << "-1 -1 -1 -1 -1 -1 -1 -1 -1";
}

void TestZoneRecord::readEvent() {
    QFETCH(QByteArray, entry);
    QFETCH(QString, expected);
    // 360 bytes hold 30 entries, so entry 29, the last, starts at 348.
    std::array<std::uint8_t, 360> table{};
    std::memcpy(table.data() + 12 * 29, entry.constData(), 12);
    const EventEditorState s = ReadEventEditor(table, 29, u"130");
    const QString got = QStringList{QString::number(s.tclipGsm),         QString::number(s.tclipKey),
                                    QString::number(s.restoreTclipGsm),  QString::number(s.restoreTclipKey),
                                    QString::number(s.infoType),         QString::number(s.smsGsm),
                                    QString::number(s.smsMessage),       QString::number(s.restoreSmsGsm),
                                    QString::number(s.restoreSmsMessage)}
                            .join(' ');
    QCOMPARE(got, expected);
    QCOMPARE(q(s.code), QStringLiteral("130"));
}

void TestZoneRecord::applyEvent() {
    std::array<std::uint8_t, 360> table;
    // The 0xEE fill shows any byte written outside the target entry.
    table.fill(0xEE);
    const auto before = table;

    // Opened on an entry whose key bytes are 0 and confirmed as it is.
    std::memcpy(table.data() + 12 * 5, hex("31 33 30 00 00 00 00 00 00 03 00 02").constData(), 12);
    // Entry 5 starts at 5 * 12 = 60.
    EventEditorState s = ReadEventEditor(table, 5, u"130");
    EventRouteRow row = ApplyEventEditor(table, 5, s);
    // Keys read from 0 are written back as 01, so confirming without a change still alters bytes 8
    // and 10.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(table.data() + 60), 12),
             hex("31 33 30 00 00 00 00 00 01 03 01 02"));
    QCOMPARE(q(row.caption), QStringLiteral("130"));
    QCOMPARE(q(row.tclip), QStringLiteral("Да"));  // byte 7 = 0, byte 9 = 3
    QCOMPARE(q(row.sms), QStringLiteral("Нет"));

    // Every combo without a selection stores 0xFF; the neighbours stay.
    EventEditorState none;
    none.code = u"602";
    row = ApplyEventEditor(table, 0, none);
    // The code still fills its three bytes while every field byte becomes 0xFF.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(table.data()), 12), hex("36 30 32 ff ff ff ff ff ff ff ff ff"));
    QCOMPARE(q(row.tclip), QStringLiteral("Да"));
    QCOMPARE(q(row.sms), QStringLiteral("Нет"));  // 0xFF is -1: no SMS
    // Entry 0 is bytes 0..11 and entry 5 is bytes 60..71; everything between and after them must
    // keep 0xEE.
    for (int i = 12; i < 60; ++i) QCOMPARE(table[std::size_t(i)], before[std::size_t(i)]);
    for (int i = 72; i < 360; ++i) QCOMPARE(table[std::size_t(i)], before[std::size_t(i)]);

    // A code and settings chosen in the dialog.
    EventEditorState s2;
    s2.code = u"401";
    s2.tclipGsm = 10;
    s2.tclipKey = 1;
    s2.restoreTclipGsm = 0;
    s2.restoreTclipKey = 0;
    s2.smsGsm = 1;
    s2.smsMessage = 19;
    s2.restoreSmsGsm = 0;
    s2.restoreSmsMessage = 4;
    s2.infoType = 1;
    row = ApplyEventEditor(table, 29, s2);
    // Here message 19 is stored as 0x13, TCLIP GSM 10 as 0x0A, key 1 as 02 and restore key 0 as
    // 01.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(table.data() + 348), 12),
             hex("34 30 31 01 00 13 04 0a 02 00 01 01"));
    QCOMPARE(q(row.sms), QStringLiteral("Да"));
    // Reading back with the returned caption recovers each chosen value.
    const EventEditorState back = ReadEventEditor(table, 29, row.caption);
    QCOMPARE(back.tclipGsm, 10);
    QCOMPARE(back.tclipKey, 1);
    QCOMPARE(back.smsMessage, 19);
    QCOMPARE(back.restoreSmsMessage, 4);
    QCOMPARE(back.infoType, 1);
}

void TestZoneRecord::applyEventShortCode() {
    std::array<std::uint8_t, 360> table;
    table.fill(0x37);
    // Entry 12 starts at 12 * 12 = 144.
    EventEditorState s = ReadEventEditor(table, 12, u"777");
    s.code = u"1";
    EventRouteRow row = ApplyEventEditor(table, 12, s);
    // A one-character code is padded with zeros, as the zone code is.
    QCOMPARE(table[144], std::uint8_t('1'));
    QCOMPARE(table[145], std::uint8_t(0));
    QCOMPARE(table[146], std::uint8_t(0));
    QCOMPARE(q(row.caption), QStringLiteral("1"));
    // EventRouteCaption gives "1" from the stored bytes '1', 0, 0.
    QCOMPARE(q(EventRouteCaption(table.data() + 144)), QStringLiteral("1"));

    s.code = u"";
    // An empty code zeroes all three code bytes and gives an empty caption.
    row = ApplyEventEditor(table, 12, s);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(table.data() + 144), 3), hex("00 00 00"));
    QVERIFY(row.caption.empty());
}

QTEST_GUILESS_MAIN(TestZoneRecord)
#include "tst_zonerecord.moc"
