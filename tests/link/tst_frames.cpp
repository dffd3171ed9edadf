/*
 * Checks the byte layout of the frames from Frames.h: the serial ASCII commands ending in CR, and
 * the fixed-size remote frames with object bytes, letter, address, length, XOR checksum, payload
 * and final ';'. Table-driven slots compare whole frames with bytes built by concat or listed by
 * hand, while the other slots pick out single fields.
 */
#include <QtTest>

#include <numeric>

#include "link/Frames.h"
#include "support/LinkFixture.h"

using Bytes = std::vector<std::uint8_t>;
// Registered so that byte vectors can be QTest data columns.
Q_DECLARE_METATYPE(Bytes)

namespace {

// Joins an ASCII head with raw byte values, so binary fields are written as numbers.
Bytes concat(std::string_view ascii, std::initializer_list<int> tail) {
    Bytes b(ascii.begin(), ascii.end());
    for (int v : tail) b.push_back(std::uint8_t(v));
    return b;
}

}  // namespace

class TestFrames : public QObject {
    Q_OBJECT
private slots:
    void serialFrames_data() {
        QTest::addColumn<Bytes>("frame");
        QTest::addColumn<Bytes>("expected");
        // 750 is 0x02EE, sent high byte first, then ',', the length 250 as one byte, and CR.
        QTest::addRow("read block 3") << ReadRequestFrame(750, 250) << concat("IP~BLRD=", {0x02, 0xEE, ',', 250, 13});
        QTest::addRow("read block 0") << ReadRequestFrame(0, 250) << concat("IP~BLRD=", {0, 0, ',', 250, 13});
        // Both passwords go as two bytes, high first: 12345 is 0x3039 and 65535 is 0xFFFF.
        QTest::addRow("password 12345 -> 65535")
            << PasswordFrame(12345, 65535) << concat("IP~PSSW=", {0x30, 0x39, 0xFF, 0xFF, 13});
        QTest::addRow("factory reset") << ResetFrame() << concat("IP~KILL=", {13});
        // 1161 is 0x0489; a write is address, ',', count, ',', data, CR.
        QTest::addRow("one zero byte at 1161")
            << WriteFrame(1161, Bytes{0}) << concat("IP~BLWR=", {0x04, 0x89, ',', 1, ',', 0, 13});
        // The module counts data by n: a "," or CR among them goes out as it is.
        QTest::addRow("data holding , and CR") << WriteFrame(10, Bytes{',', 13, ';', 13})
                                               << concat("IP~BLWR=", {0, 10, ',', 4, ',', ',', 13, ';', 13, 13});
    }
    void serialFrames() {
        QFETCH(Bytes, frame);
        QFETCH(Bytes, expected);
        QCOMPARE(frame, expected);
    }

    // 8 bytes of "IP~BLWR=", 2 of address, ',', the count, ',', 64 data bytes and CR make 78, with
    // the data from index 13.
    void writeFrameOf64BytesIs78Long() {
        Bytes data(64);
        std::iota(data.begin(), data.end(), std::uint8_t(0));
        const Frame f = WriteFrame(750, data);
        QCOMPARE(f.size(), std::size_t(78));
        QCOMPARE(f[8], std::uint8_t(0x02));
        QCOMPARE(f[9], std::uint8_t(0xEE));
        QCOMPARE(f[11], std::uint8_t(64));
        QCOMPARE(f[12], std::uint8_t(','));
        QVERIFY(std::equal(data.begin(), data.end(), f.begin() + 13));
        QCOMPARE(f.back(), std::uint8_t(13));
    }

    // Object "0123" packs into 0x01 0x23, 'R' is 0x52 and 384 is 0x0180; 8 header bytes, zero
    // padding to 128 and ';' make 129.
    void remoteReadRequestForObject0123() {
        const Frame f = RemoteFrame(u"0123", 'R', 384, 128, {});
        Bytes expected{0x7E, 0x01, 0x23, 0x52, 0x01, 0x80, 0x80, 0x00};
        expected.resize(128, 0);
        expected.push_back(0x3B);
        QCOMPARE(f, expected);
    }

    void remoteObjectBytes_data() {
        QTest::addColumn<QString>("object");
        QTest::addColumn<int>("byte1");
        QTest::addColumn<int>("byte2");
        QTest::addRow("1234") << "1234" << 0x12 << 0x34;
        QTest::addRow("9999") << "9999" << 0x99 << 0x99;
        // Unknown before the first report: no characters count as "0".
        QTest::addRow("empty") << "" << 0x00 << 0x00;
        QTest::addRow("short") << "12" << 0x12 << 0x00;
        QTest::addRow("longer: first four") << "123456" << 0x12 << 0x34;
        // Not digits: the packing's own arithmetic, modulo 256. "A" is 17 above
        // "0": 17 * 16 = 272 -> 0x10; "?" is 15 above: low nibble F.
        QTest::addRow("letters") << "A?0/" << 0x1F << 0x0F;
    }
    void remoteObjectBytes() {
        QFETCH(QString, object);
        QFETCH(int, byte1);
        QFETCH(int, byte2);
        const Frame f = RemoteFrame(object.toStdU16String(), 'K', 0, 0, {});
        QCOMPARE(int(f[1]), byte1);
        QCOMPARE(int(f[2]), byte2);
    }

    void remoteFrameChecksums_data() {
        QTest::addColumn<char>("letter");
        QTest::addColumn<Bytes>("payload");
        QTest::addColumn<int>("checksum");
        // The checksum at byte 7 is the XOR of the payload, so all-zero and empty payloads both
        // give 0.
        QTest::addRow("W all zero") << 'W' << Bytes(64, 0) << 0;
        QTest::addRow("P 12345 -> 1") << 'P' << Bytes{0x30, 0x39, 0x00, 0x01} << (0x30 ^ 0x39 ^ 0x00 ^ 0x01);
        QTest::addRow("K none") << 'K' << Bytes{} << 0;
        // 120 bytes fill bytes 8 to 127, from the payload's start up to the final ';'.
        Bytes full(120);
        std::iota(full.begin(), full.end(), std::uint8_t(1));
        const int x = std::accumulate(full.begin(), full.end(), 0, [](int a, std::uint8_t b) { return a ^ b; });
        QTest::addRow("W 120 bytes fill the payload") << 'W' << full << x;
    }
    void remoteFrameChecksums() {
        QFETCH(char, letter);
        QFETCH(Bytes, payload);
        QFETCH(int, checksum);
        const Frame f = RemoteFrame(u"0001", letter, 0, std::uint8_t(payload.size()), payload);
        QCOMPARE(f.size(), kRemoteFrameSize);
        QCOMPARE(f[3], std::uint8_t(letter));
        QCOMPARE(int(f[7]), checksum);
        QVERIFY(std::equal(payload.begin(), payload.end(), f.begin() + 8));
        // Every byte between the payload's end and the final ';' must be zero padding.
        QVERIFY(std::all_of(f.begin() + 8 + long(payload.size()), f.end() - 1, [](std::uint8_t b) { return b == 0; }));
        QCOMPARE(f.back(), std::uint8_t(';'));
    }

    // A 200-byte payload must not stretch the frame: it keeps its fixed size and still ends in
    // ';'.
    void remoteFrameKeepsItsSizeForAnOverlongPayload() {
        const Bytes big(200, 0xAA);
        const Frame f = RemoteFrame(u"0001", 'W', 0, 200, big);
        QCOMPARE(f.size(), kRemoteFrameSize);
        QCOMPARE(f.back(), std::uint8_t(';'));
    }
};

QTEST_GUILESS_MAIN(TestFrames)
#include "tst_frames.moc"
