/*
 * Checks how BuildEventLog turns the fifty nine-byte event records of an image into display rows,
 * and how JournalCsv and JournalCsvFileName export them. A row's time is a four-byte little-endian
 * count of seconds from 1900-01-01, shifted by a zone offset in hours. Its code is two bytes read
 * as hex digits, and its description comes from a tab-separated text list. Rows come back newest
 * first, and each carries a held flag telling whether the record holds an event; the CSV writer
 * leaves out rows that are not held.
 */
#include <QtTest>

#include "eventlog/EventLog.h"
#include "eventlog/JournalCsv.h"
#include "image/MemoryMap.h"
#include "support/ImageBuilder.h"

namespace {

QString q(const std::u16string& s) { return QString::fromStdU16String(s); }

// Each line is a code, a tab and a description. A row uses the first line whose text contains its
// code anywhere. That is why 3401 below resolves to the 1401 line, whose description mentions
// 3401, and not to the 3401 line itself.
const std::vector<std::u16string> kTexts = {
    u"1401\tСнятие, см. также 3401",
    u"  1130\tТревога проникновения  ",  // blanks around the line are trimmed
    u"1602",                             // a code without a description
    u"3401\tВзятие",
    u"1110\tПожар\tлишнее",
};

}  // namespace

class TestEventLog : public QObject {
    Q_OBJECT
private slots:
    void oneRecord_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<int>("zone");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("numbers");
        // Bytes 0..3 read little-endian give 0x00015180 = 86400 s, one day after 1900-01-01, and
        // zone 3 adds three hours. Bytes 4..5, 0x11 0x30, give the code 1130, whose text line
        // matches once its blanks are trimmed. Byte 7 is the partition and byte 8 the zone.
        QTest::addRow("one day, GMT+3") << QByteArray("\x80\x51\x01\x00\x11\x30\x00\x02\x07", 9) << 3
                                        << "1900-01-02 03-00-00"
                                        << "1130"
                                        << "Тревога проникновения"
                                        << "2/7";
        QTest::addRow("one day, no zone")
            << QByteArray("\x80\x51\x01\x00\x11\x30\x00\x02\x07", 9) << 0 << "1900-01-02 00-00-00"
            << "1130"
            << "Тревога проникновения"
            << "2/7";
        // The code 3401 from bytes 0x34 0x01 first appears inside the 1401 line, so that
        // description wins. Byte 0x10 prints as 16, so partition and zone print as decimal
        // numbers, not as hex digits.
        QTest::addRow("first line containing the code")
            << QByteArray("\0\0\0\0\x34\x01\0\x01\x10", 9) << 0 << "1900-01-01 00-00-00"
            << "3401"
            << "Снятие, см. также 3401"
            << "1/16";
        // A line holding only the code gives the description FALSE, not an empty string.
        QTest::addRow("line without a tab") << QByteArray("\0\0\0\0\x16\x02\0\0\0", 9) << 0 << "1900-01-01 00-00-00"
                                            << "1602"
                                            << "FALSE"
                                            << "0/0";
        // Only the second tab-separated field is taken; text after a further tab is dropped.
        QTest::addRow("second field up to the next tab")
            << QByteArray("\0\0\0\0\x11\x10\0\0\0", 9) << 0 << "1900-01-01 00-00-00"
            << "1110"
            << "Пожар"
            << "0/0";
        // No text line contains 1350, so the description is empty; 0xC8 and 0xFA print as 200 and
        // 250.
        QTest::addRow("no line") << QByteArray("\0\0\0\0\x13\x50\0\xC8\xFA", 9) << 0 << "1900-01-01 00-00-00"
                                 << "1350"
                                 << ""
                                 << "200/250";
        QTest::addRow("erased") << QByteArray(9, '\xFF') << 0 << "2036-02-07 06-28-15"
                                << "????"
                                << ""
                                << "255/255";
        // A cleared record keeps time zero, so the zone offset of 5 hours alone sets the clock
        // part.
        QTest::addRow("cleared") << QByteArray(9, '\0') << 5 << "1900-01-01 05-00-00"
                                 << "0000"
                                 << ""
                                 << "0/0";
    }
    // Puts the record in slot 0 of an otherwise zero image and reads the first of the fifty rows.
    // Partition and zone are compared together as one "partition/zone" string.
    void oneRecord() {
        QFETCH(QByteArray, record);
        QFETCH(int, zone);
        QFETCH(QString, time);
        QFETCH(QString, code);
        QFETCH(QString, description);
        QFETCH(QString, numbers);
        // The other records are cleared: at the earliest time, after record 0
        // among equal times.
        ImageBuilder b(0x00);
        b.bytes(mem::eventLogRecord(0), record.toStdString());
        const auto rows = BuildEventLog(b.image(), zone, kTexts);
        QCOMPARE(int(rows.size()), 50);
        const EventLogRow& row = rows.front();
        QCOMPARE(q(row.time), time);
        QCOMPARE(q(row.code), code);
        QCOMPARE(q(row.description), description);
        QCOMPARE(q(row.partition) + "/" + q(row.zone), numbers);
    }

    // Four records get a time through u32le and the zone number r+1 in byte 8, so the zone column
    // shows where each record landed. Sorted by time descending, 3'900'086'400 (zone 2) comes
    // first, then 3'900'000'001 (zone 4), 3'900'000'000 (zone 1) and 3'800'000'000 (zone 3).
    void newestFirst() {
        ImageBuilder b(0x00);
        const std::uint32_t times[] = {3'900'000'000u, 3'900'086'400u, 3'800'000'000u, 3'900'000'001u};
        for (int r = 0; r < 4; ++r)
            b.u32le(mem::eventLogRecord(r), times[r]).byte(mem::eventLogRecord(r), std::uint8_t(r + 1), 8);
        const auto rows = BuildEventLog(b.image(), 3, {});
        QCOMPARE(int(rows.size()), 50);
        QStringList order;
        for (int i = 0; i < 4; ++i) order << q(rows[std::size_t(i)].zone);
        QCOMPARE(order, (QStringList{"2", "4", "1", "3"}));
        // The times are fixed-width, year-first strings, so comparing them as strings orders them
        // as dates.
        for (std::size_t i = 1; i < rows.size(); ++i) QVERIFY(rows[i - 1].time >= rows[i].time);
        // The 46 empty records share one time and keep their record order.
        QCOMPARE(q(rows[4].zone), QString("0"));
        // The cleared records have time zero, so with zone 3 even the last row shows 03-00-00.
        QCOMPARE(q(rows[49].time), QString("1900-01-01 03-00-00"));
    }

    void fiftyRowsFromAnyImage() {
        // Whatever the fill, a zone offset of 13 or an empty text list, the log has fifty rows.
        QCOMPARE(int(BuildEventLog(ImageBuilder(0xFF).image(), 13, kTexts).size()), 50);
        QCOMPARE(int(BuildEventLog(RealisticImage(), 0, {}).size()), 50);
    }

    // Only records that hold an event count: an erased one (all 0xFF) or a
    // cleared one (all 0, shown as 1900-01-01 00-00-00) does not; a record
    // with a time of zero but a code does.
    void heldRecords_data() {
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("held");
        QTest::addRow("erased") << QByteArray(9, '\xFF') << false;
        QTest::addRow("cleared") << QByteArray(9, '\0') << false;
        QTest::addRow("an event") << QByteArray::fromHex("80510100113000010c") << true;
        QTest::addRow("time zero, with a code") << QByteArray::fromHex("000000001130000000") << true;
        // Only a record that is entirely 0xFF or entirely zero counts as empty. One byte that
        // differs, as here, is enough for the record to count as held.
        QTest::addRow("one byte left erased") << QByteArray::fromHex("fffffffffffffffffe") << true;
    }
    // Writes the record into slot 7 of an erased image. It then checks that EventLogRecordHeld and
    // the held flag of the row with record index 7 agree. The row is searched by index because
    // rows are ordered by time, not by record.
    void heldRecords() {
        QFETCH(QByteArray, record);
        QFETCH(bool, held);
        ImageBuilder b(0xFF);
        b.bytes(mem::eventLogRecord(7), std::string_view(record.constData(), std::size_t(record.size())));
        QCOMPARE(EventLogRecordHeld(b.image(), 7), held);
        const auto rows = BuildEventLog(b.image(), 0, {});
        const auto row = std::find_if(rows.begin(), rows.end(), [](const EventLogRow& r) { return r.record == 7; });
        QCOMPARE(row->held, held);
    }

    // The two CSV dialects: header, separators, quoting, the byte-order mark,
    // and the rows that hold no event left out of both.
    void journalCsvDialects_data() {
        QTest::addColumn<int>("dialect");
        QTest::addColumn<QByteArray>("csv");
        // RFC 4180 uses commas and no byte-order mark. It quotes only a field holding a comma or a
        // quote, doubling the inner quotes, so the field with only a semicolon stays bare.
        QTest::addRow("RFC 4180") << int(CsvDialect::Rfc4180)
                                  << QStringLiteral("Время,Код,Событие,Раздел/Прибор,Зона/Код\r\n"
                                                    "2024-01-02 03-04-05,1130,\"Тревога, зона; \"\"А\"\"\",1,12\r\n"
                                                    "2024-01-01 00-00-00,1401,Снятие; код,2,3\r\n")
                                         .toUtf8();
        // The spreadsheet dialect starts with the UTF-8 byte-order mark EF BB BF and separates
        // with semicolons, so the field with a semicolon is quoted too. Both dialects end each
        // line with CRLF.
        QTest::addRow("spreadsheet") << int(CsvDialect::Spreadsheet)
                                     << QByteArray("\xEF\xBB\xBF") +
                                            QStringLiteral(
                                                "Время;Код;Событие;Раздел/Прибор;Зона/Код\r\n"
                                                "2024-01-02 03-04-05;1130;\"Тревога, зона; \"\"А\"\"\";1;12\r\n"
                                                "2024-01-01 00-00-00;1401;\"Снятие; код\";2;3\r\n")
                                                .toUtf8();
    }
    void journalCsvDialects() {
        QFETCH(int, dialect);
        QFETCH(QByteArray, csv);
        // The fields are time, code, description, partition, zone and record index. Only this row
        // is marked not held, and it is absent from both expected outputs, while the rows around
        // it keep their order.
        EventLogRow empty{u"1900-01-01 00-00-00", u"0000", u"", u"0", u"0", 5};
        empty.held = false;
        const std::vector<EventLogRow> rows = {
            {u"2024-01-02 03-04-05", u"1130", u"Тревога, зона; \"А\"", u"1", u"12", 0},
            empty,
            {u"2024-01-01 00-00-00", u"1401", u"Снятие; код", u"2", u"3", 1},
        };
        QCOMPARE(QByteArray::fromStdString(JournalCsv(rows, CsvDialect(dialect))), csv);
    }

    void journalCsvFileName_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("name");
        QTest::addRow("object number") << "004512"
                                       << "004512_journal_2026-12-13.csv";
        // An object number of blanks only gives no prefix at all.
        QTest::addRow("none") << "  "
                              << "journal_2026-12-13.csv";
        // The slash and the blank each become an underscore while the dots stay, so the name holds
        // no folder separator.
        QTest::addRow("a folder's separator") << "../45 12"
                                              << ".._45_12_journal_2026-12-13.csv";
    }
    void journalCsvFileName() {
        QFETCH(QString, object);
        QFETCH(QString, name);
        // The date is passed in as text and placed after journal_.
        QCOMPARE(q(JournalCsvFileName(object.toStdU16String(), u"2026-12-13")), name);
    }
};

QTEST_GUILESS_MAIN(TestEventLog)
#include "tst_eventlog.moc"
