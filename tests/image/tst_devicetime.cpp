/*
 * Checks the conversions between the device clock, an unsigned count of seconds from 1900-01-01
 * 00:00 UTC, and a broken-down local time at a whole-hour zone east of UTC. It also checks the
 * clock's four-byte storage and the mapping between a UTC bias in minutes and a zone list index.
 * Each data-driven slot has a _data method that adds rows and a body that fetches and compares
 * them. roundTripAtEveryZone ties both directions together.
 */
#include <QtTest>

#include "image/DeviceTime.h"

// Needed so LocalDateTime can be a QTest column and be read back by QFETCH.
Q_DECLARE_METATYPE(LocalDateTime)

namespace {

// Zero-padded text lets the test compare plain strings, and a mismatch prints both times readably.
QString show(const LocalDateTime& t) {
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour, t.minute, t.second);
}

}  // namespace

class TestDeviceTime : public QObject {
    Q_OBJECT
private slots:
    void toLocal_data() {
        QTest::addColumn<quint32>("seconds");
        QTest::addColumn<int>("zone");
        QTest::addColumn<QString>("local");
        QTest::addRow("epoch, no zone") << 0u << 0 << "1900-01-01 00:00:00";
        QTest::addRow("epoch, GMT+3") << 0u << 3 << "1900-01-01 03:00:00";
        QTest::addRow("one day") << 86400u << 0 << "1900-01-02 00:00:00";
        // 1900 has no 29 February. Day 59, counted from 0, is 31 + 28 days in, so 59 × 86400 lands
        // on 1 March.
        QTest::addRow("1900 is no leap year") << 59u * 86400 << 0 << "1900-03-01 00:00:00";
        // 100 years with 24 leap days give 36524 days to 2000-01-01. Adding 59 gives 36583 × 86400
        // = 3160771200, which must land on 29 February.
        QTest::addRow("2000 is one") << 3160771200u << 0 << "2000-02-29 00:00:00";
        // 0xFFFFFFFF is 49710 whole days plus 23295 s, which is 06:28:15 on 2036-02-07.
        QTest::addRow("last second, no zone") << 0xFFFFFFFFu << 0 << "2036-02-07 06:28:15";
        // The expected local time lies beyond 2^32 seconds, so the zone hours must be added
        // without wrapping the unsigned count.
        QTest::addRow("last second, GMT+13 next day") << 0xFFFFFFFFu << 13 << "2036-02-07 19:28:15";
        // 11 h plus 13 h reaches exactly 24 h and rolls the date.
        QTest::addRow("GMT+13 across midnight") << 11u * 3600 << 13 << "1900-01-02 00:00:00";
        QTest::addRow("a clock of 2012") << 0xD3312348u << 1 << "2012-04-12 10:47:52";
    }
    void toLocal() {
        QFETCH(quint32, seconds);
        QFETCH(int, zone);
        QFETCH(QString, local);
        QCOMPARE(show(LocalFromDeviceTime(seconds, zone)), local);
    }

    // DeviceTimeFromLocal takes the calendar date from its first argument and the clock time from
    // its second, ignoring the other parts of each. The 1999-09-09 date in the first row shows
    // this.
    void fromLocal_data() {
        QTest::addColumn<LocalDateTime>("date");
        QTest::addColumn<LocalDateTime>("time");
        QTest::addColumn<int>("zone");
        QTest::addColumn<quint32>("seconds");
        QTest::addRow("2012-04-12 10:47:52 GMT+1")
            << LocalDateTime{2012, 4, 12} << LocalDateTime{1999, 9, 9, 10, 47, 52} << 1 << 0xD3312348u;
        // 1900-01-02 00:00 at GMT+1 is 86400 − 3600 = 82800 = 0x00014370 seconds.
        QTest::addRow("1900-01-02 GMT+1") << LocalDateTime{1900, 1, 2} << LocalDateTime{} << 1 << 0x00014370u;
        // 36524 days to 2000-01-01 give 3155673600, plus the one second of the time part. The
        // date's own 23:59:59 plays no part.
        QTest::addRow("date part and time part are separate")
            << LocalDateTime{2000, 1, 1, 23, 59, 59} << LocalDateTime{1900, 1, 1, 0, 0, 1} << 0 << 3155673601u;
        // Local midnight of 1900-01-01 at GMT+3 is 10800 s before the epoch. Results below zero
        // clamp to 0 rather than wrapping.
        QTest::addRow("before 1900 clamps to 0") << LocalDateTime{1900, 1, 1} << LocalDateTime{} << 3 << 0u;
        QTest::addRow("year 1850 clamps to 0") << LocalDateTime{1850, 6, 1} << LocalDateTime{} << 0 << 0u;
        QTest::addRow("last second") << LocalDateTime{2036, 2, 7} << LocalDateTime{1900, 1, 1, 6, 28, 15} << 0
                                     << 0xFFFFFFFFu;
        QTest::addRow("one past the last clamps")
            << LocalDateTime{2036, 2, 7} << LocalDateTime{1900, 1, 1, 6, 28, 16} << 0 << 0xFFFFFFFFu;
        QTest::addRow("year 2100 clamps") << LocalDateTime{2100, 1, 1} << LocalDateTime{} << 13 << 0xFFFFFFFFu;
        // 07:28:15 at GMT+1 is 06:28:15 UTC, exactly the last representable second.
        QTest::addRow("zone brings it back in range")
            << LocalDateTime{2036, 2, 7} << LocalDateTime{1900, 1, 1, 7, 28, 15} << 1 << 0xFFFFFFFFu;
    }
    void fromLocal() {
        QFETCH(LocalDateTime, date);
        QFETCH(LocalDateTime, time);
        QFETCH(int, zone);
        QFETCH(quint32, seconds);
        QCOMPARE(DeviceTimeFromLocal(date, time, zone), seconds);
    }

    // For every offset 0..13, including the extremes whose local time runs past the 2036 limit,
    // local and back returns the same seconds. One LocalDateTime serves as both the date and the
    // time argument.
    void roundTripAtEveryZone() {
        for (int zone = 0; zone <= 13; ++zone)
            for (DeviceTime s : {0u, 1u, 86399u, 86400u, 0xD3312348u, 0xFFFFFFFEu, 0xFFFFFFFFu}) {
                const LocalDateTime t = LocalFromDeviceTime(s, zone);
                QCOMPARE(DeviceTimeFromLocal(t, t, zone), s);
            }
        // The earliest and latest local times are the epoch and the last second, shifted by the
        // zone hours.
        QCOMPARE(MinLocalDateTime(2), (LocalDateTime{1900, 1, 1, 2, 0, 0}));
        QCOMPARE(MaxLocalDateTime(0), (LocalDateTime{2036, 2, 7, 6, 28, 15}));
    }

    void storedLittleEndian() {
        std::uint8_t bytes[4];
        // Stored low byte first, so 0x48 leads.
        WriteDeviceTime(bytes, 0xD3312348u);
        QCOMPARE(QByteArray(reinterpret_cast<char*>(bytes), 4), QByteArray("\x48\x23\x31\xD3"));
        QCOMPARE(ReadDeviceTime(bytes), 0xD3312348u);
    }

    // The bias is in minutes with east of UTC negative. The item is the zone list index, one less
    // than the whole hours, or −1 when no entry fits.
    void zoneChoice_data() {
        QTest::addColumn<int>("bias");
        QTest::addColumn<int>("item");
        QTest::addRow("UTC+1") << -60 << 0;
        QTest::addRow("UTC+3") << -180 << 2;
        // −330 minutes is 5.5 h. The half hour is dropped, leaving 5 h and index 4.
        QTest::addRow("UTC+5:30 truncates") << -330 << 4;
        QTest::addRow("UTC+13") << -780 << 12;
        // The list ends at +13, index 12.
        QTest::addRow("UTC+14 has no item") << -840 << -1;
        QTest::addRow("UTC") << 0 << -1;
        // Half an hour truncates to 0 h, which has no item, just like UTC and zones west of it.
        QTest::addRow("UTC+0:30") << -30 << -1;
        QTest::addRow("west of UTC") << 300 << -1;
    }
    void zoneChoice() {
        QFETCH(int, bias);
        QFETCH(int, item);
        QCOMPARE(ZoneIndexFromBias(bias), item);
        // The offset is index + 1 hours, and −1 maps to 0.
        QCOMPARE(ZoneOffsetFromIndex(item), item < 0 ? 0 : item + 1);
    }
    void zoneOffsetOutsideTheList() {
        // Indexes outside 0..12 also give 0 hours.
        QCOMPARE(ZoneOffsetFromIndex(13), 0);
        QCOMPARE(ZoneOffsetFromIndex(-5), 0);
    }
};

QTEST_GUILESS_MAIN(TestDeviceTime)
#include "tst_devicetime.moc"
