// The commissioning sheet's content, without a page layout: the fingerprint,
// what is left out (hidden fields, empty journal rows), masking, the tables'
// width and the HTML's escaping.

#include <QtTest>

#include <set>

#include "catalogue/SiteSheet.h"
#include "image/ImageFingerprint.h"
#include "image/MemoryMap.h"
#include "support/ImageBuilder.h"

namespace {

// Converts UTF-16 sheet text to QString for comparison and messages.
QString q(const std::u16string& s) { return QString::fromStdU16String(s); }

// Only two zone types, fewer than tst_catalogue's list.
const std::vector<std::u16string> kZoneTypes = {u"Периметр\t130\t1", u"Вход/Выход\t134\t2"};
const std::vector<std::u16string> kEventTexts = {u"1130\tТревога проникновения"};

// Leaves zoneOffsetHours at whatever CatalogueOptions sets by default.
CatalogueOptions catalogueOptions() {
    CatalogueOptions o;
    o.context.zoneTypeList = &kZoneTypes;
    o.context.eventTextList = &kEventTexts;
    return o;
}

// Secrets stay masked and the journal is left out unless a test asks for them.
SiteSheet sheetOf(const Image& image, bool secrets = false, bool journal = false) {
    SheetOptions o;
    o.showSecrets = secrets;
    o.journal = journal;
    o.source = u"файл site.prg";
    o.toolVersion = "1.0";
    return BuildSiteSheet(image, catalogueOptions(), o);
}

// Every cell of every table, and the section titles, as one text.
QString allText(const SiteSheet& sheet) {
    // Cells end with '|' and titles with a newline, so a search cannot match text that runs across
    // two cells.
    QString out;
    for (const SheetSection& s : sheet.sections) {
        out += q(s.title) + QLatin1Char('\n');
        for (const SheetTable& t : s.tables) {
            for (const auto& c : t.columns) out += q(c) + QLatin1Char('|');
            for (const auto& row : t.rows)
                for (const auto& c : row) out += q(c) + QLatin1Char('|');
        }
    }
    return out;
}

// Exact title match. The nullptr result is what the tests use to prove a section is left out.
const SheetSection* section(const SiteSheet& sheet, const QString& title) {
    for (const SheetSection& s : sheet.sections)
        if (q(s.title) == title) return &s;
    return nullptr;
}

}  // namespace

class TestSiteSheet : public QObject {
    Q_OBJECT
private slots:
    void sha256_data() {
        QTest::addColumn<QByteArray>("message");
        QTest::addColumn<QByteArray>("digest");
        // Even an empty message is padded to one full block.
        QTest::addRow("empty") << QByteArray()
                               << QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        QTest::addRow("one block") << QByteArray("abc")
                                   << QByteArray("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
        // 56 bytes: the length no longer fits the first block.
        QTest::addRow("two blocks") << QByteArray("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")
                                    << QByteArray("248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    }
    // Sha256 returns raw bytes, and toHex turns them into the lowercase hex the rows hold.
    void sha256() {
        QFETCH(QByteArray, message);
        QFETCH(QByteArray, digest);
        const auto d = Sha256(std::string_view(message.constData(), std::size_t(message.size())));
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(d.data()), int(d.size())).toHex(), digest);
    }

    void fingerprintFollowsEveryByte() {
        const Image erased = ImageBuilder(0xFF).image();
        const QString a = QString::fromStdString(ImageFingerprint(erased));
        // A fingerprint is exactly 12 lowercase hex digits.
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-f]{12}$")).match(a).hasMatch());
        // Changing the single byte at 4095 from 0xFF to 0xFE must change the fingerprint.
        QCOMPARE(QString::fromStdString(ImageFingerprint(ImageBuilder(erased).byte(mem::Field{4095, 1}, 0xFE))) == a,
                 false);
        // The sheet carries the same fingerprint ImageFingerprint gives for its image.
        QCOMPARE(QString::fromStdString(sheetOf(erased).fingerprint), a);
    }

    // Hidden controls' fields are left out; what the window shows is there,
    // grouped as tables of rows, none wider than a page takes.
    void pagesAsTheWindowShowsThem() {
        const SiteSheet sheet = sheetOf(RealisticImage());
        QCOMPARE(q(sheet.objectNumber), QStringLiteral("004512"));
        QVERIFY(std::find(sheet.header.begin(), sheet.header.end(),
                          std::pair<std::u16string, std::u16string>{u"Версия модуля (байт)", u"4A (семейство 4)"}) !=
                sheet.header.end());
        const QString text = allText(sheet);
        for (const char* hidden : {"Перепостановочный код", "Начальный № зоны", "Ключ тревоги", "Охранный индикатор"})
            QVERIFY2(!text.contains(QString::fromUtf8(hidden)), hidden);
        // sheetOf leaves the journal out by default, so no journal section may appear.
        QVERIFY(!section(sheet, QStringLiteral("Журнал событий")));
        for (const SheetSection& s : sheet.sections)
            for (const SheetTable& t : s.tables) {
                // The +1 is the leading row-label column, which the zone check below skips by
                // starting at column 1.
                QVERIFY(t.columns.size() <= kSheetMaxValueColumns + 1);
                for (const auto& row : t.rows) QCOMPARE(row.size(), t.columns.size());
            }
        // The zones: 32 rows in each part, every column of the page once.
        const SheetSection* zones = section(sheet, QStringLiteral("Характеристики"));
        QVERIFY(zones);
        std::set<std::u16string> labels;
        int zoneTables = 0;
        for (const SheetTable& t : zones->tables)
            if (!t.rows.empty() && q(t.rows.front().front()) == QStringLiteral("Зона № 1")) {
                ++zoneTables;
                QCOMPARE(int(t.rows.size()), 32);
                QCOMPARE(q(t.rows.back().front()), QStringLiteral("Зона № 32"));
                // Labels are gathered across both zone tables, so a column repeated in the second
                // table fails: the columns are split, not copied.
                for (std::size_t c = 1; c < t.columns.size(); ++c) QVERIFY(labels.insert(t.columns[c]).second);
            }
        QCOMPARE(zoneTables, 2);
        QVERIFY(labels.count(u"Код CID") && labels.count(u"Раздел") && labels.count(u"SMS: Сообщение"));
        // The codes' table and the partitions' table are two tables, not one.
        const SheetSection* codes = section(sheet, QStringLiteral("Коды и Разделы"));
        QVERIFY(codes);
        bool partitions = false;
        for (const SheetTable& t : codes->tables)
            if (t.columns.size() == 2 && q(t.columns[1]) == QStringLiteral("Номер объекта")) {
                partitions = true;
                QCOMPARE(q(t.rows.front().front()), QStringLiteral("Раздел 1"));
            }
        QVERIFY(partitions);
    }

    void secretsMaskedUnlessChosen() {
        // Distinct digit strings for code 3 and the PIN let the search tell masked from shown.
        const Image image =
            ImageBuilder(RealisticImage()).code(mem::userCode(3), "9371").text(mem::SimPin, "8642").image();
        const QString masked = allText(sheetOf(image));
        const QString shown = allText(sheetOf(image, true));
        for (const char* secret : {"9371", "8642"}) {
            QVERIFY2(!masked.contains(QLatin1String(secret)), secret);
            QVERIFY2(shown.contains(QLatin1String(secret)), secret);
        }
        QVERIFY(masked.contains(QStringLiteral("****")));
    }

    // Only records that hold an event: erased and zeroed ones stay out.
    void journalRowsThatHoldARecord() {
        ImageBuilder b(RealisticImage());
        // Alternates 0x00 and 0xFF so that both empty forms of a record appear.
        for (int r = 0; r < mem::kEventLogRecords; ++r) b.fill(mem::eventLogRecord(r), r % 2 ? 0xFF : 0x00);
        // Only records 4 and 9 get a stamp and content; record 9's stamp is the larger.
        b.u32le(mem::eventLogRecord(4), 3'900'000'000u).bytes(mem::eventLogRecord(4), {0x11, 0x30, 0x00, 1, 2}, 4);
        b.u32le(mem::eventLogRecord(9), 3'900'003'600u).bytes(mem::eventLogRecord(9), {0x11, 0x30, 0x00, 1, 3}, 4);
        const SiteSheet sheet = sheetOf(b, false, true);
        const SheetSection* journal = section(sheet, QStringLiteral("Журнал событий"));
        QVERIFY(journal);
        QCOMPARE(int(journal->tables.size()), 1);
        const SheetTable& t = journal->tables.front();
        QCOMPARE(int(t.rows.size()), 2);
        // Newest first, as the window lists them.
        QCOMPARE(q(t.rows[0][0]), QStringLiteral("Запись 10"));
        QCOMPARE(q(t.rows[1][0]), QStringLiteral("Запись 5"));
        QVERIFY(allText(sheet).contains(QStringLiteral("Тревога проникновения")));
        // No record at all: no journal section.
        QVERIFY(!section(sheetOf(ImageBuilder(0xFF), false, true), QStringLiteral("Журнал событий")));
    }

    void htmlEscapesValues() {
        const Image image =
            ImageBuilder(RealisticImage()).sms(3, u"<b>A&B</b>").text(mem::ObjectNumber, "12\"4").image();
        const SiteSheet sheet = sheetOf(image);
        const QString html = QString::fromStdString(SheetHtml(sheet, false));
        QVERIFY(html.contains(QStringLiteral("&lt;b&gt;A&amp;B&lt;/b&gt;")));
        QVERIFY(!html.contains(QStringLiteral("<b>A&B")));
        QVERIFY(html.contains(QStringLiteral("12&quot;4")));
        // A control character shows as the replacement character, not as nothing.
        const QString control = QString::fromStdString(SheetHtml(sheetOf(ImageBuilder(RealisticImage())
                                                                             .text(mem::ObjectNumber, "12\x01"
                                                                                                      "4")),
                                                                 false));
        QVERIFY(control.contains(QStringLiteral("№ 12\uFFFD4")));
        // In the file name the control character becomes '_', and so does the quote in 12"4, both
        // giving 12_4.
        QCOMPARE(q(SheetFileName(sheetOf(ImageBuilder(RealisticImage())
                                             .text(mem::ObjectNumber, "12\x01"
                                                                      "4")),
                                 u"2026-12-13", u".pdf")),
                 QStringLiteral("12_4_2026-12-13.pdf"));
        QCOMPARE(q(SheetFileName(sheet, u"2026-12-13", u".pdf")), QStringLiteral("12_4_2026-12-13.pdf"));
        // The erased image's name begins with sheet.
        QCOMPARE(q(SheetFileName(sheetOf(ImageBuilder(0xFF)), u"2026-12-13", u".pdf")),
                 QStringLiteral("sheet_2026-12-13.pdf"));
    }
};

QTEST_GUILESS_MAIN(TestSiteSheet)
#include "tst_sitesheet.moc"
