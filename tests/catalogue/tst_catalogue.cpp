/*
 * Checks the field catalogue built from a memory image, where each entry pairs a key and index
 * with a shown value and the bytes and bit masks it reads. The tests build images with
 * RealisticImage or ImageBuilder and flip single bits or whole bytes. They then compare what
 * BuildCatalogue, Masked, DiffImages, DiffInRanges and the text, JSON and CSV writers produce
 * against expected strings. Every catalogue call gets the two file-scope lookup lists through
 * options(). find and value look entries up by key and index, so an absent entry fails a
 * comparison instead of dereferencing null.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <algorithm>
#include <set>

#include "catalogue/CatalogueText.h"
#include "catalogue/FieldCatalogue.h"
#include "eventlog/JournalCsv.h"
#include "image/MemoryMap.h"
#include "support/ImageBuilder.h"

namespace {

// Converts the catalogue's UTF-16 strings to QString so QCOMPARE can print both sides of a
// mismatch.
QString q(const std::u16string& s) { return QString::fromStdU16String(s); }

// Tab-separated rows whose first column is the text zone.type shows: zone 1 is expected to read
// the first row's name, zone 3 the fourth row's.
const std::vector<std::u16string> kZoneTypes = {
    u"Периметр\t130\t1",
    u"Вход/Выход\t134\t2",
    u"Пожарная\t110\t8",
    u"24х часовая\t000\t35",
};
// Code and text separated by a tab; journal record 1 is expected to show this text as
// journal.event.
const std::vector<std::u16string> kEventTexts = {u"1130\tТревога проникновения"};

// The lists are stored by pointer, so they must outlive the options; file-scope constants do. Only
// valuesOfARealisticImage passes a non-zero offset.
CatalogueOptions options(int zoneOffsetHours = 0) {
    CatalogueOptions o;
    o.context.zoneTypeList = &kZoneTypes;
    o.context.eventTextList = &kEventTexts;
    o.context.zoneOffsetHours = zoneOffsetHours;
    return o;
}

// Linear search for the first entry with this key and index. Scalar fields carry index 0, so the
// default finds them. Returns nullptr when nothing matches.
const CatalogueEntry* find(const std::vector<CatalogueEntry>& entries, std::string_view key, int index = 0) {
    for (const CatalogueEntry& e : entries)
        if (e.key == key && e.index == index) return &e;
    return nullptr;
}

// Gives the text <missing> instead of a null dereference, so an absent entry fails QCOMPARE with a
// readable value.
QString value(const std::vector<CatalogueEntry>& entries, std::string_view key, int index = 0) {
    const CatalogueEntry* e = find(entries, key, index);
    return e ? q(e->value) : QStringLiteral("<missing>");
}

QStringList differingKeys(const CatalogueDiff& diff) {
    QStringList keys;
    for (const FieldDifference& d : diff.fields)
        keys << QString::fromStdString(d.a.key) + (d.a.index ? QStringLiteral("#%1").arg(d.a.index) : QString());
    return keys;
}

}  // namespace

// Each private slot is one QTest case. A slot ending in _data adds rows, and the slot of the same
// name runs once per row, reading the columns with QFETCH.
class TestCatalogue : public QObject {
    Q_OBJECT
private slots:
    // Every (key, index) names one entry, and each entry's bytes lie inside
    // the image with at least one bit: a copied line with a forgotten index
    // or a zero mask would make a field undiffable.
    void entriesAreDistinctAndAnchored() {
        // Built with a zone offset of 0.
        const std::vector<CatalogueEntry> entries = BuildCatalogue(RealisticImage(), options());
        std::set<std::pair<std::string, int>> seen;
        for (const CatalogueEntry& e : entries) {
            // set::insert reports false in .second for a pair already seen, so a duplicate key and
            // index fails with the key as message.
            QVERIFY2(seen.insert({e.key, e.index}).second, e.key.c_str());
            QVERIFY2(!e.bytes.empty(), e.key.c_str());
            std::size_t bytes = 0;
            for (const FieldBytes& b : e.bytes) {
                // end() is exclusive, so a piece ending exactly at kImageSize still passes.
                QVERIFY2(b.mask != 0 && b.field.size > 0 && b.field.end() <= kImageSize, e.key.c_str());
                bytes += b.field.size;
            }
            // raw holds the pieces' bytes back to back, so its length is the sum of their sizes.
            QCOMPARE(e.raw.size(), bytes);
            QVERIFY(!e.page.empty() && !e.label.empty());
        }
        // The groups are complete.
        QVERIFY(find(entries, "gsm.number", 10) && find(entries, "codes.code", 24) && find(entries, "zone.type", 32));
        QVERIFY(find(entries, "sms.text", 20) && find(entries, "journal.time", 50) &&
                find(entries, "device.address", 16));
        // Index 6 exists and 7 does not, so the expander group stops exactly at 6.
        QVERIFY(find(entries, "zone.expander", 6) && !find(entries, "zone.expander", 7));
    }

    // Values read as the pages show them.
    void valuesOfARealisticImage() {
        // An offset of 3 hours is passed here; the expected clock text is read with that setting.
        const std::vector<CatalogueEntry> e = BuildCatalogue(RealisticImage(), options(3));
        QCOMPARE(value(e, "object.objectNumber"), QStringLiteral("004512"));
        QCOMPARE(value(e, "object.apn"), QStringLiteral("internet.mts.ru"));
        QCOMPARE(value(e, "object.pollTime"), QStringLiteral("300"));
        QCOMPARE(value(e, "object.ipAttempts1"), QStringLiteral("2"));
        QCOMPARE(value(e, "object.ipAttempts2"), QStringLiteral("3"));
        QCOMPARE(value(e, "object.gprsOff"), QStringLiteral("вкл"));
        QCOMPARE(value(e, "object.pin"), QStringLiteral("1234"));
        QCOMPARE(value(e, "object.secondIpMode"), QStringLiteral("В случае отказа IP1"));
        // Slot 0 of the GSM tables belongs to number 10.
        QCOMPARE(value(e, "gsm.function", 10), QStringLiteral("Постановка/Снятие"));
        QCOMPARE(value(e, "gsm.function", 1), QStringLiteral("Контроль"));
        QCOMPARE(value(e, "gsm.function", 3), QStringLiteral("Нет"));
        QCOMPARE(value(e, "gsm.codeNumber", 10), QStringLiteral("5"));
        QCOMPARE(value(e, "codes.code", 1), QStringLiteral("1037"));
        QCOMPARE(value(e, "codes.partitions", 3), QStringLiteral("4"));
        QCOMPARE(value(e, "codes.bypass", 16), QStringLiteral("вкл"));
        QCOMPARE(value(e, "codes.bypass", 17), QStringLiteral("вкл"));
        QCOMPARE(value(e, "codes.bypass", 2), QStringLiteral("выкл"));
        QCOMPARE(value(e, "codes.code99Partitions"), QStringLiteral("3"));
        QCOMPARE(value(e, "codes.partitionObject", 1), QStringLiteral("0123"));
        // An empty field reads as an empty string, not as <missing>: the entry exists but holds no
        // text. The same holds for device 4's address.
        QCOMPARE(value(e, "codes.partitionObject", 2), QString());
        QCOMPARE(value(e, "sms.text", 1), QStringLiteral("Тревога"));
        QCOMPARE(value(e, "sms.recipients", 2), QStringLiteral("GSM2 GSM10"));
        QCOMPARE(value(e, "sms.reserve", 8), QStringLiteral("вкл"));
        QCOMPARE(value(e, "sms.backupNumber"), QStringLiteral("GSM номер 2"));
        QCOMPARE(value(e, "zone.type", 1), QStringLiteral("Периметр"));
        QCOMPARE(value(e, "zone.type", 3), QStringLiteral("24х часовая"));
        QCOMPARE(value(e, "zone.smsGsm", 4), QStringLiteral("GSM1, GSM10"));
        QCOMPARE(value(e, "zone.smsMessage", 4), QStringLiteral("Сообщение №18"));
        QCOMPARE(value(e, "zone.tclipGsm", 4), QStringLiteral("GSM номер 2"));
        QCOMPARE(value(e, "zone.tclipKey", 4), QStringLiteral("Ключ 2"));
        QCOMPARE(value(e, "zone.partition", 8), QStringLiteral("1"));
        QCOMPARE(value(e, "zone.cidCode", 5), QStringLiteral("130"));
        QCOMPARE(value(e, "output.mode", 1), QStringLiteral("сирена по таймеру"));
        QCOMPARE(value(e, "output.sirenPattern", 1), QStringLiteral("Прерывистый"));
        QCOMPARE(value(e, "output.partitions", 2), QStringLiteral("2, 3"));
        QCOMPARE(value(e, "device.address", 3), QStringLiteral("17"));
        QCOMPARE(value(e, "device.address", 4), QString());
        QCOMPARE(value(e, "clock"), QStringLiteral("2012-04-12 12:47:52"));
        QCOMPARE(value(e, "ntp.interval"), QStringLiteral("12"));
        QCOMPARE(value(e, "journal.event", 1), QStringLiteral("Тревога проникновения"));
        QCOMPARE(value(e, "journal.zone", 50), QStringLiteral("49"));
        QCOMPARE(value(e, "module.readPassword"), QStringLiteral("1234"));
        QCOMPARE(value(e, "module.version"), QStringLiteral("4A"));
        // The journal is indexed by record; the newest record is the first list row.
        QCOMPARE(find(e, "journal.time", 50)->row, 0);
    }

    // Masking hides every secret's value, and every bit a secret owns from
    // whichever entry reads it: the PIN switch decides on the PIN's digits.
    void secretsAreMasked() {
        // The GPRS password is written as gpw; so that secret holds text. The later check that its
        // value reads gpw shows the ';' is not part of the value.
        const std::vector<CatalogueEntry> e =
            BuildCatalogue(ImageBuilder(RealisticImage()).text(mem::GprsPassword, "gpw;").image(), options());
        QStringList secrets;
        for (const CatalogueEntry& entry : e) {
            // Masking works on a copy, so entry keeps the original value to compare against.
            const CatalogueEntry m = Masked(entry);
            if (entry.secret) {
                secrets << QString::fromStdString(entry.key);
                QVERIFY(m.masked);
                QCOMPARE(q(m.value), QStringLiteral("****"));
                QVERIFY(m.raw.empty());
                continue;
            }
            QCOMPARE(m.value, entry.value);
            // A secret conflicts when some pair of pieces overlaps as half-open ranges and shares
            // a mask bit. Example: a piece at 10 of size 2 ends at 12 and one at 11 of size 1
            // overlaps it, since 10 < 12 and 11 < 12. Masks 0x0F and 0xF0 on one byte share no bit
            // and do not count.
            const bool readsASecret = std::any_of(e.begin(), e.end(), [&](const CatalogueEntry& s) {
                if (!s.secret) return false;
                for (const FieldBytes& x : entry.bytes)
                    for (const FieldBytes& y : s.bytes)
                        if (x.field.address < y.field.end() && y.field.address < x.field.end() && (x.mask & y.mask))
                            return true;
                return false;
            });
            // raw is emptied exactly when the entry reads a secret's bit, and masked is set in the
            // same case, never otherwise.
            QVERIFY2(m.raw.empty() == readsASecret, entry.key.c_str());
            QCOMPARE(m.masked, readsASecret);
        }
        // Indexed secrets such as codes.code appear once per index. removeDuplicates keeps first
        // occurrences, so the comparison also fixes the order in which the catalogue lists these
        // keys.
        secrets.removeDuplicates();
        QCOMPARE(secrets, (QStringList{"object.gprsPassword", "object.pin", "codes.code", "codes.rearmCode",
                                       "module.readPassword", "module.lastCode"}));
        // e itself is unmasked, so the secrets' real texts are still readable here.
        QCOMPARE(value(e, "object.gprsPassword"), QStringLiteral("gpw"));
        QCOMPARE(value(e, "module.lastCode"), QStringLiteral("123456"));
        // The PIN switch reads bits the PIN digits own, so masking empties its raw bytes even
        // though it is not a secret itself.
        QVERIFY(Masked(*find(e, "object.pinOn")).raw.empty());
    }

    // A secret that differs says so without either value; shown, both values.
    void changedSecretSaysChanged_data() {
        // Each row gives the byte to flip, the label DiffText prints, and the unmasked change
        // text. An empty shownLine skips the unmasked check.
        QTest::addColumn<int>("address");
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shownLine");
        // Offset 3 is the fourth digit; the expected text shows 1234 becoming 1235.
        QTest::addRow("a PIN digit") << int(mem::SimPin.address + 3) << QStringLiteral("Объект / PIN код, цифры")
                                     << QStringLiteral("\"1234\" -> \"1235\"");
        QTest::addRow("a user code") << int(mem::userCode(2).address)
                                     << QStringLiteral("Коды и Разделы / Код 2 · Цифры") << QString();
        QTest::addRow("the GPRS password") << int(mem::GprsPassword.address) << QStringLiteral("Объект / Пароль")
                                           << QStringLiteral("\"gpw\" -> \"fpw\"");
        QTest::addRow("the last code") << int(mem::LastCode.address) << QStringLiteral("Модуль / Последний код")
                                       << QStringLiteral("\"123456\" -> \"023456\"");
    }
    void changedSecretSaysChanged() {
        QFETCH(int, address);
        QFETCH(QString, line);
        QFETCH(QString, shownLine);
        const Image a = ImageBuilder(RealisticImage()).text(mem::GprsPassword, "gpw;").image();
        Image b = a;
        // XOR 0x01 flips the lowest bit: in ASCII g (0x67) becomes f (0x66) and 1 (0x31) becomes 0
        // (0x30), matching the expected texts.
        b[std::size_t(address)] ^= 0x01;
        CatalogueDiff diff = DiffImages(a, b, options());
        // One flipped byte inside one secret must give exactly one named difference and nothing
        // unnamed.
        QCOMPARE(int(diff.fields.size()), 1);
        QVERIFY(diff.unnamed.empty());
        if (!shownLine.isEmpty())
            QCOMPARE(QString::fromStdString(DiffText(diff)),
                     line + QStringLiteral(": ") + shownLine + QStringLiteral("\nРазличий: 1\n"));
        // Masking both sides makes DiffText print the word for "changed" instead of either value,
        // while the count line stays the same.
        for (FieldDifference& d : diff.fields) {
            d.a = Masked(std::move(d.a));
            d.b = Masked(std::move(d.b));
        }
        QCOMPARE(QString::fromStdString(DiffText(diff)), line + QStringLiteral(": изменён\nРазличий: 1\n"));
    }

    // One change in the image is one difference, named by the field it
    // belongs to; shared bytes are split by their bits.
    void oneChangeOneDifference_data() {
        QTest::addColumn<int>("address");
        QTest::addColumn<int>("xorMask");
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<int>("unnamedBytes");
        // The address is f.address + offset. fields lists the expected keys in diff order, and
        // unnamed is the expected count of unnamed byte entries.
        auto row = [](const char* name, mem::Field f, int offset, int mask, QStringList fields, int unnamed = 0) {
            QTest::addRow("%s", name) << int(f.address + offset) << mask << fields << unnamed;
        };
        row("zone 3 partition", mem::zonePartition(3), 0, 0x01, {"zone.partition#3"});
        row("buzzer bit of the option byte", mem::OptionFlags, 0, mem::kOptBuzzerOff, {"zones.buzzerOff"});
        // One option bit changes codeLength and the text of all 24 codes: 25 keys, codeLength
        // first.
        row("code length bit changes every code's text", mem::OptionFlags, 0, mem::kOptSixDigitCodes, [] {
            QStringList l{"codes.codeLength"};
            for (int n = 1; n <= 24; ++n) l << QStringLiteral("codes.code#%1").arg(n);
            return l;
        }());
        // Two events share one byte, and the mask decides the owner. Bit 0x10 belongs to event 1,
        // named recipients#2, and bit 0x02 to event 0, named recipients#1.
        row("event 1's nibble of a shared byte", mem::systemSmsHigh(1), 0, 0x10, {"sms.recipients#2"});
        row("event 0's nibble of the same byte", mem::systemSmsHigh(0), 0, 0x02, {"sms.recipients#1"});
        row("bypass of code 17", mem::CodeBypassHigh, 0, 0x01, {"codes.bypass#17"});
        row("bypass of code 9", mem::CodeBypassLow, 1, 0x01, {"codes.bypass#9"});
        row("IP2 attempts nibble", mem::IpAttempts, 0, 0x40, {"object.ipAttempts2"});
        row("GSM 10 function in slot 0", mem::GsmFunctions, 0, 0x06, {"gsm.function#10"});
        row("zone 2 message bits in the TCLIP byte", mem::zoneTclip(2), 0, 0x40, {"zone.smsMessage#2"});
        // Record 0 of the map is index 1 in the catalogue.
        row("journal record 0 zone", mem::eventLogZone(0), 0, 0x08, {"journal.zone#1"});
        // Bits no field claims come back as one unnamed byte and no named field.
        row("reserved byte inside the attempts job", mem::IpAttempts, 1, 0x01, {}, 1);
        row("spare bit of a system event nibble", mem::systemSmsHigh(2), 0, 0x04, {}, 1);
        // The switch shares the digits' bytes but shows "вкл" on both sides:
        // the digits' row names the change.
        row("a PIN digit", mem::SimPin, 3, 0x01, {"object.pin"});
        row("the last code entered on the keypad", mem::LastCode, 2, 0x10, {"module.lastCode"});
    }
    void oneChangeOneDifference() {
        QFETCH(int, address);
        QFETCH(int, xorMask);
        QFETCH(QStringList, fields);
        QFETCH(int, unnamedBytes);
        const Image a = RealisticImage();
        Image b = a;
        b[std::size_t(address)] ^= std::uint8_t(xorMask);
        const CatalogueDiff diff = DiffImages(a, b, options());
        // QStringList comparison is ordered, so the row's order must match the diff's.
        QCOMPARE(differingKeys(diff), fields);
        QCOMPARE(int(diff.unnamed.size()), unnamedBytes);
        // The unnamed entry starts at the flipped byte itself.
        if (unnamedBytes) QCOMPARE(int(diff.unnamed.front().address), address);
        QCOMPARE(diff.same(), false);
        // Identical images are the counterpart of the false above: same() must be true.
        QVERIFY(DiffImages(a, a, options()).same());
    }

    // Every byte a write of everything sends shows in a diff, as a field or
    // as unnamed bytes: a change there that no diff reports would reach the
    // module unseen.
    void everyByteWriteAllSendsIsDiffed_data() {
        QTest::addColumn<bool>("realistic");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("end");
        // Both runs are checked twice, on a realistic image and on an all-0xFF one.
        for (const bool realistic : {true, false}) {
            const char* name = realistic ? "realistic" : "blank";
            QTest::addRow("%s, identity and IP run", name)
                << realistic << int(mem::WriteEverythingHead.address) << int(mem::WriteEverythingHead.end());
            QTest::addRow("%s, tables run", name)
                << realistic << int(mem::WriteEverythingTail.address) << int(mem::WriteEverythingTail.end());
        }
    }
    void everyByteWriteAllSendsIsDiffed() {
        QFETCH(bool, realistic);
        QFETCH(int, first);
        QFETCH(int, end);
        const Image base = realistic ? RealisticImage() : ImageBuilder(0xFF).image();
        for (int address = first; address < end; ++address) {
            Image changed = base;
            // XOR 0xFF flips all eight bits, so any field reading any bit of this byte sees a
            // change. Each address builds its own diff.
            changed[std::size_t(address)] ^= 0xFF;
            const CatalogueDiff diff = DiffImages(base, changed, options());
            bool seen = false;
            // Coverage is judged from side a's pieces; any piece containing the address counts.
            for (const FieldDifference& d : diff.fields) {
                for (const FieldBytes& b : d.a.bytes)
                    seen = seen || (address >= b.field.address && address < b.field.end());
                // A listed difference always shows two different texts.
                QVERIFY2(d.a.value != d.b.value, qPrintable(QStringLiteral("byte %1: %2 shows «%3» on both sides")
                                                                .arg(address)
                                                                .arg(QString::fromStdU16String(d.a.title()),
                                                                     QString::fromStdU16String(d.a.value))));
            }
            // An unnamed entry covers [address, address + size of a).
            for (const UnnamedDifference& u : diff.unnamed)
                seen = seen || (address >= u.address && address < u.address + int(u.a.size()));
            QVERIFY2(seen, qPrintable(QStringLiteral("byte %1 changed unseen").arg(address)));
        }
    }

    // What a module does not hold of a write: only inside the written ranges,
    // also past the last named field.
    void differencesInsideRangesOnly() {
        const Image expected = RealisticImage();
        Image actual = expected;
        actual[mem::zonePartition(5).address] ^= 0x02;  // inside
        actual[mem::ObjectNumber.address] = '9';        // outside
        actual[1710] ^= 0xFF;                           // inside, past the map
        const std::vector<mem::Field> ranges{{750, 64}, {1062, 230}, {1710, 64}};
        // Only differences inside the listed ranges are kept, so the object number change is
        // dropped.
        const CatalogueDiff diff = DiffInRanges(expected, actual, ranges, options());
        QCOMPARE(differingKeys(diff), QStringList{"zone.partition#5"});
        // 6 XOR 0x02 would be 4, yet the sides read 6 and 8, so the compared text is the field's
        // display, not the raw byte.
        QCOMPARE(diff.fields.front().a.value, std::u16string(u"6"));
        QCOMPARE(diff.fields.front().b.value, std::u16string(u"8"));
        QCOMPARE(int(diff.unnamed.size()), 1);
        QCOMPARE(int(diff.unnamed.front().address), 1710);
    }

    // Programs read the JSON: it parses, carries every entry, and a masked
    // secret gives away neither its value nor its bytes.
    void jsonParsesAndMasks() {
        const Image a = RealisticImage();
        std::vector<CatalogueEntry> entries = BuildCatalogue(a, options());
        // Entries are masked before export, as the JSON is read with secrets hidden.
        for (CatalogueEntry& e : entries) e = Masked(std::move(e));
        QJsonParseError error;
        const QJsonDocument show =
            QJsonDocument::fromJson(QByteArray::fromStdString(CatalogueJson(entries, "a \"b\".prg")), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(show["format"].toString(), QStringLiteral("korvan-show"));
        QCOMPARE(show["file"].toString(), QStringLiteral("a \"b\".prg"));
        const QJsonArray fields = show["fields"].toArray();
        QCOMPARE(fields.size(), qsizetype(entries.size()));
        bool sawCode = false;
        for (const QJsonValue& f : fields) {
            if (f["key"] == QStringLiteral("codes.code") && f["index"] == 1) {
                sawCode = true;
                QCOMPARE(f["value"].toString(), QStringLiteral("****"));
                QCOMPARE(f["hex"].toString(), QString());
                QCOMPARE(f["masked"].toBool(), true);
            }
            if (f["key"] == QStringLiteral("zone.tclipKey") && f["index"] == 3) {
                // hex and mask are plain hexadecimal strings without a prefix, and zone 3 lands on
                // row 2.
                QCOMPARE(f["hex"].toString(), QStringLiteral("10"));
                QCOMPARE(f["bytes"][0]["name"].toString(), QStringLiteral("ZoneTclip"));
                QCOMPARE(f["bytes"][0]["mask"].toString(), QStringLiteral("30"));
                QCOMPARE(f["widget"].toString(), QStringLiteral("ValueListEditor8"));
                QCOMPARE(f["row"].toInt(), 2);
            }
        }
        QVERIFY(sawCode);

        Image b = a;
        // Writing 7 changes zone 1's partition, and flipping a bit of the reserved byte after
        // IpAttempts adds an unnamed entry.
        b[mem::zonePartition(1).address] = 7;
        b[mem::IpAttempts.address + 1] ^= 1;
        const QJsonDocument diff = QJsonDocument::fromJson(
            QByteArray::fromStdString(DiffJson(DiffImages(a, b, options()), "a.prg", "b.prg")), &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(diff["same"].toBool(), false);
        // Zone 1's partition is the only named change, so it is differences[0].
        QCOMPARE(diff["differences"][0]["a"]["value"].toString(), QStringLiteral("2"));
        QCOMPARE(diff["differences"][0]["b"]["value"].toString(), QStringLiteral("8"));
        QCOMPARE(diff["unnamed"][0]["address"].toInt(), int(mem::IpAttempts.address + 1));
        // For identical images the text is the single line saying there are no differences.
        QCOMPARE(QString::fromStdString(DiffText(DiffImages(a, a, options()))), QStringLiteral("Нет различий\n"));
    }

    void journalCsvQuotesWhatNeedsIt() {
        const std::vector<EventLogRow> rows = {
            {u"2024-01-02 03-04-05", u"1130", u"Тревога, зона \"А\"", u"1", u"12", 0},
            {u"2024-01-01 00-00-00", u"3401", u"две\nстроки", u"2", u"3", 1},
        };
        // Fields holding a comma, a quote or a newline are wrapped in double quotes with inner
        // quotes doubled. Records end in CRLF while a newline inside a quoted field stays a bare
        // LF. The rows' last member is not written.
        QCOMPARE(QString::fromStdString(JournalCsv(rows)),
                 QStringLiteral("Время,Код,Событие,Раздел/Прибор,Зона/Код\r\n"
                                "2024-01-02 03-04-05,1130,\"Тревога, зона \"\"А\"\"\",1,12\r\n"
                                "2024-01-01 00-00-00,3401,\"две\nстроки\",2,3\r\n"));
    }
};

// Runs the tests under a QCoreApplication without a GUI. The .moc include supplies the Q_OBJECT
// code for a class declared in a .cpp file.
QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
