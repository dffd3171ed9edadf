#include <QtTest>

#include "eventlog/EventLog.h"
#include "image/MemoryMap.h"
#include "support/ImageBuilder.h"

namespace {

QString q(const std::u16string& s) { return QString::fromStdU16String(s); }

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
        QTest::addRow("one day, GMT+3") << QByteArray("\x80\x51\x01\x00\x11\x30\x00\x02\x07", 9) << 3
                                        << "1900-01-02 03-00-00" << "1130" << "Тревога проникновения" << "2/7";
        QTest::addRow("one day, no zone") << QByteArray("\x80\x51\x01\x00\x11\x30\x00\x02\x07", 9) << 0
                                          << "1900-01-02 00-00-00" << "1130" << "Тревога проникновения" << "2/7";
        QTest::addRow("first line containing the code") << QByteArray("\0\0\0\0\x34\x01\0\x01\x10", 9) << 0
                                                        << "1900-01-01 00-00-00" << "3401" << "Снятие, см. также 3401" << "1/16";
        QTest::addRow("line without a tab") << QByteArray("\0\0\0\0\x16\x02\0\0\0", 9) << 0
                                            << "1900-01-01 00-00-00" << "1602" << "FALSE" << "0/0";
        QTest::addRow("second field up to the next tab") << QByteArray("\0\0\0\0\x11\x10\0\0\0", 9) << 0
                                                         << "1900-01-01 00-00-00" << "1110" << "Пожар" << "0/0";
        QTest::addRow("no line") << QByteArray("\0\0\0\0\x13\x50\0\xC8\xFA", 9) << 0
                                 << "1900-01-01 00-00-00" << "1350" << "" << "200/250";
        QTest::addRow("erased") << QByteArray(9, '\xFF') << 0 << "2036-02-07 06-28-15" << "????" << "" << "255/255";
        QTest::addRow("cleared") << QByteArray(9, '\0') << 5 << "1900-01-01 05-00-00" << "0000" << "" << "0/0";
    }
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
        for (std::size_t i = 1; i < rows.size(); ++i) QVERIFY(rows[i - 1].time >= rows[i].time);
        // The 46 empty records share one time and keep their record order.
        QCOMPARE(q(rows[4].zone), QString("0"));
        QCOMPARE(q(rows[49].time), QString("1900-01-01 03-00-00"));
    }

    void fiftyRowsFromAnyImage() {
        QCOMPARE(int(BuildEventLog(ImageBuilder(0xFF).image(), 13, kTexts).size()), 50);
        QCOMPARE(int(BuildEventLog(RealisticImage(), 0, {}).size()), 50);
    }
};

QTEST_GUILESS_MAIN(TestEventLog)
#include "tst_eventlog.moc"
