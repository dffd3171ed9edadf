// The acknowledgement pace (korvan --fast): the next block is asked for in the
// pass that ends the last one, the next job sent in the pass that brings the
// last one's acknowledgement; passes follow the bytes as they arrive, so a
// block's ";" and CR may come in two; the engine's tick counts stay the
// time-outs.

#include <QtTest>

#include "link/Frames.h"
#include "support/LinkFixture.h"

namespace {

// Feeds `answer` in pieces of `piece` bytes, a data-driven pass after each.
void arrive(LinkFixture& f, const std::string& answer, std::size_t piece) {
    for (std::size_t at = 0; at < answer.size(); at += piece) {
        f.serial.feed(std::string_view(answer).substr(at, piece));
        f.link.receivePass();
    }
}

int blockOf(const Frame& frame) { return (frame[8] * 256 + frame[9]) / 250; }

void queue(LinkFixture& f, std::initializer_list<WriteJob> jobs) {
    for (const WriteJob& j : jobs) AddWriteJob(f.jobs, j.address, j.length, &f.log);
    f.link.startWrite();
}

}  // namespace

class TestAckPace : public QObject {
    Q_OBJECT
private slots:
    // However the line cuts the answers (a ";" CR pair inside the data, the
    // final ";" and CR in different pieces), the eight blocks are asked for
    // one after another without an engine tick, and the read ends whole.
    void readWithoutTicks_data() {
        QTest::addColumn<int>("piece");
        QTest::addRow("whole answers") << 1000;
        QTest::addRow("pieces of 16 bytes") << 16;
        QTest::addRow("byte by byte") << 1;
        QTest::addRow("the final CR alone") << 260;
    }
    void readWithoutTicks() {
        QFETCH(int, piece);
        LinkFixture f;
        f.link.setAcknowledgementPaced(true);
        Image module = LinkFixture::moduleMemory(1234);
        module[mem::EntryDelay.address] = ';';
        module[mem::ExitDelay.address] = '\r';
        f.link.state().ReadPassword = 1234;
        QVERIFY(f.link.startSerialRead());
        // The first request goes out with the start.
        QCOMPARE(f.serial.written.size(), std::size_t(1));
        for (int k = 0; k < 8; ++k) {
            QCOMPARE(f.serial.written.size(), std::size_t(k + 1));
            const Frame request = f.serial.written.back();
            QCOMPARE(request, ReadRequestFrame(std::uint16_t(250 * k), 250));
            arrive(f, LinkFixture::blockAnswer(module, blockOf(request)), std::size_t(piece));
        }
        QCOMPARE(f.serial.written.size(), std::size_t(8));
        QCOMPARE(f.host.completions, 1);
        QVERIFY(!f.link.state().readActive);
        QVERIFY(std::equal(module.begin(), module.begin() + 2000, f.received.begin()));
    }

    // An answer that never comes whole is asked again on the normal pace's
    // tick: the read's 20-tick budget, counted from the start; the repeated
    // block is refilled from its first byte.
    void lostAnswerRepeatsOnTheTickCount() {
        LinkFixture f;
        f.link.setAcknowledgementPaced(true);
        const Image module = LinkFixture::moduleMemory();
        f.link.state().ReadPassword = 0xFFFF;
        QVERIFY(f.link.startSerialRead());
        arrive(f, LinkFixture::blockAnswer(module, 0), 1000);
        QCOMPARE(f.serial.written.size(), std::size_t(2));
        f.serial.feed("~BLRD=00fa,broken");
        f.link.receivePass();
        int repeatTick = 0;
        for (int tick = 2; tick <= 30 && !repeatTick; ++tick) {
            f.link.engineTick();
            if (f.serial.written.size() > 2) repeatTick = tick;
        }
        QCOMPARE(repeatTick, 22);
        QCOMPARE(f.serial.written.back(), ReadRequestFrame(250, 250));
        arrive(f, LinkFixture::blockAnswer(module, 1), 1000);
        QCOMPARE(f.link.state().blockIndex, 2);
        QVERIFY(std::equal(module.begin(), module.begin() + 500, f.received.begin()));
    }

    // Over the module's remote connection too, a "W" reply sends the next
    // frame at once.
    void remoteReplySendsTheNextFrame() {
        LinkFixture f;
        f.link.setAcknowledgementPaced(true);
        f.host.active = true;
        queue(f, {{0, 64}, {100, 10}});
        f.link.engineTick();
        QCOMPARE(f.host.remoteFrames.size(), std::size_t(1));
        f.link.acknowledgeWrite(LinkTransport::Remote);
        QCOMPARE(f.host.remoteFrames.size(), std::size_t(2));
        f.link.acknowledgeWrite(LinkTransport::Remote);
        QVERIFY(f.jobs.empty());
        QCOMPARE(f.host.writeOutcomes.size(), std::size_t(1));
        QCOMPARE(f.host.writeOutcomes[0].acknowledgedJobs(), 2);
        QVERIFY(f.serial.written.empty());
    }

    // Each acknowledgement sends the next job at once; the last ends the
    // write. A lost acknowledgement is resent on the countdown's tick.
    void writeJobFollowsItsAcknowledgement() {
        LinkFixture f;
        f.link.setAcknowledgementPaced(true);
        for (std::size_t i = 0; i < kImageSize; ++i) f.config[i] = std::uint8_t(i);
        queue(f, {{0, 64}, {100, 10}, {750, 32}});
        f.link.engineTick();
        QCOMPARE(f.serial.written.size(), std::size_t(1));
        f.serial.feed("BLWR~W=OK\r");
        f.link.receivePass();
        QCOMPARE(f.serial.written.size(), std::size_t(2));
        QCOMPARE(f.serial.written[1], WriteFrame(100, std::span<const std::uint8_t>(f.config.data() + 100, 10)));
        // The second acknowledgement is lost: the job goes again after the
        // countdown of 30 ticks, as at the normal pace.
        int resendTick = 0;
        for (int tick = 1; tick <= 40 && !resendTick; ++tick) {
            f.link.engineTick();
            if (f.serial.written.size() > 2) resendTick = tick;
        }
        QCOMPARE(resendTick, 31);
        QCOMPARE(f.serial.written[2], f.serial.written[1]);
        f.serial.feed("BLWR~W=");
        f.link.receivePass();
        f.serial.feed("OK\r");
        f.link.receivePass();
        QCOMPARE(f.serial.written.size(), std::size_t(4));
        f.serial.feed("BLWR~W=OK\r");
        f.link.receivePass();
        QVERIFY(f.jobs.empty());
        QCOMPARE(f.host.writeOutcomes.size(), std::size_t(1));
        QVERIFY(f.host.writeOutcomes[0].done());
        QCOMPARE(f.host.writeOutcomes[0].acknowledgedJobs(), 3);
        QCOMPARE(f.host.progress(), std::u16string(u" Запись данных завершена"));
    }
};

QTEST_GUILESS_MAIN(TestAckPace)
#include "tst_ackpace.moc"
