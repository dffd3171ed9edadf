#include <QtTest>

#include "link/Frames.h"
#include "support/LinkFixture.h"

namespace {

const std::u16string kNoAnswer =
    u" Модуль не отвечает.\n Проверьте соединение и настройки порта.\n Перегрузите модуль.";

std::u16string hyphens(int n) { return u" Запись данных " + std::u16string(std::size_t(n), u'-'); }

int hyphenCount(const std::u16string& text) { return int(std::count(text.begin(), text.end(), u'-')); }

// Frames sent on either transport, in order.
std::size_t sent(const LinkFixture& f) { return f.serial.written.size() + f.host.remoteFrames.size(); }

// Runs ticks 1..n and returns the ticks that sent a frame; stops early once a
// box has been shown if `untilBox`.
std::vector<int> sendTicks(LinkFixture& f, int n, int* boxTick = nullptr) {
    std::vector<int> ticks;
    for (int tick = 1; tick <= n; ++tick) {
        const std::size_t before = sent(f);
        const std::size_t boxes = f.host.boxes.size();
        f.link.engineTick();
        if (sent(f) > before) ticks.push_back(tick);
        if (boxTick && f.host.boxes.size() > boxes && *boxTick == 0) *boxTick = tick;
        f.link.receivePass();
    }
    return ticks;
}

void queue(LinkFixture& f, std::initializer_list<WriteJob> jobs) {
    for (const WriteJob& j : jobs) AddWriteJob(f.jobs, j.address, j.length, &f.log);
    f.link.startWrite();
}

}  // namespace

class TestWriteEngine : public QObject {
    Q_OBJECT
private slots:
    void singleJobAcknowledgedAtOnce() {
        LinkFixture f;
        for (std::size_t i = 0; i < kImageSize; ++i) f.config[i] = std::uint8_t(i);
        queue(f, {{750, 64}});
        f.config[750] = 0x5A;  // the bytes go out as they are when sent
        f.link.engineTick();
        QCOMPARE(f.serial.written.size(), std::size_t(1));
        const Frame& frame = f.serial.written[0];
        QCOMPARE(frame, WriteFrame(750, std::span<const std::uint8_t>(f.config.data() + 750, 64)));
        QCOMPARE(frame[13], std::uint8_t(0x5A));
        QCOMPARE(f.link.state().writeStep, WriteStep::Await);
        const auto memo3 = f.log.of(Memo::Memo3);
        QCOMPARE(std::vector<std::string>(memo3.end() - 4, memo3.end()),
                 (std::vector<std::string>{"Wr_counter 1", "Wr_step 0", "Wr_JOB_adress 2 238", "Wr_JOB_adress_ 750"}));

        f.serial.feed("IP~W=OK\r\n");
        f.link.receivePass();
        f.link.engineTick();
        QCOMPARE(f.host.progress(), std::u16string(u" Запись данных завершена"));
        QVERIFY(f.jobs.empty());
        QCOMPARE(f.link.state().writeCountdown, 30);
        QCOMPARE(f.link.state().writeStep, WriteStep::Acknowledged);
        f.ticks(100);
        QCOMPARE(f.serial.written.size(), std::size_t(1));
        QVERIFY(f.host.boxes.empty());
    }

    // A module that never acknowledges: sends, the tick of the box, the
    // countdown a following write starts with.
    void silentModule_data() {
        QTest::addColumn<bool>("remote");
        QTest::addColumn<std::vector<int>>("sends");
        QTest::addColumn<int>("failTick");
        QTest::addColumn<int>("countdownAfter");
        QTest::addRow("serial") << false << std::vector<int>{1, 31, 61, 91} << 120 << 30;
        QTest::addRow("remote") << true << std::vector<int>{1, 31, 91, 151, 211} << 270 << 60;
    }
    void silentModule() {
        QFETCH(bool, remote);
        QFETCH(std::vector<int>, sends);
        QFETCH(int, failTick);
        QFETCH(int, countdownAfter);
        LinkFixture f;
        f.host.active = remote;
        f.link.setRemoteObjectNumber(u"0123");
        queue(f, {{750, 64}, {814, 64}});
        int boxTick = 0;
        QCOMPARE(sendTicks(f, 400, &boxTick), sends);
        QCOMPARE(boxTick, failTick);
        QCOMPARE(f.host.boxes, (std::vector<RecordingHost::Box>{{kNoAnswer, u" Ошибка записи данных"}}));
        QCOMPARE(f.host.progress(), std::u16string(u" Ошибка записи данных"));
        QVERIFY(f.jobs.empty());
        QCOMPARE(f.link.state().writeCountdown, countdownAfter);
        QCOMPARE(f.link.state().writeRetries, 0);
        if (remote) {
            QVERIFY(f.serial.written.empty());
            for (const Frame& fr : f.host.remoteFrames)
                QCOMPARE(fr,
                         RemoteFrame(u"0123", 'W', 750, 64, std::span<const std::uint8_t>(f.config.data() + 750, 64)));
            const auto memo1 = f.log.of(Memo::Memo1);
            QVERIFY(std::find(memo1.begin(), memo1.end(), "SendWr 750") != memo1.end());
            QVERIFY(std::find(memo1.begin(), memo1.end(), "SendCrc 00") != memo1.end());
        } else {
            QVERIFY(f.host.remoteFrames.empty());
        }
        // The next command's jobs go out on the next tick.
        const std::size_t before = sent(f);
        queue(f, {{0, 8}});
        f.link.engineTick();
        QCOMPARE(sent(f), before + 1);
        QCOMPARE(f.link.state().writeCountdown, countdownAfter - 1);
    }

    // Over the remote link a repeated job has 59 ticks; the job after an
    // acknowledgement is back to 29.
    void remoteCountdownReloads() {
        LinkFixture f;
        f.host.active = true;
        queue(f, {{0, 64}, {64, 64}});
        QCOMPARE(sendTicks(f, 31), (std::vector<int>{1, 31}));
        QCOMPARE(f.link.state().writeCountdown, 59);
        f.link.acknowledgeWrite(LinkTransport::Remote);
        f.link.engineTick();  // tick 32: job 1 done
        QCOMPARE(f.link.state().writeCountdown, 30);
        QCOMPARE(f.jobs.count(), 1);
        f.link.engineTick();  // tick 33: job 2 out
        QCOMPARE(f.host.remoteFrames.size(), std::size_t(3));
        QCOMPARE(f.host.remoteFrames.back()[5], std::uint8_t(64));
        QCOMPARE(f.link.state().writeCountdown, 29);
    }

    // Two acknowledgements for one job (the module answered the first send
    // late). The second counts for the next job only once that has been sent.
    void doubleAcknowledgement() {
        LinkFixture f;
        queue(f, {{0, 8}, {8, 8}, {16, 8}});
        f.link.engineTick();  // job 1 out
        f.serial.feed("~W=");
        f.link.receivePass();
        f.link.engineTick();  // job 1 done
        QCOMPARE(f.jobs.count(), 2);
        f.serial.feed("~W=");  // stale: job 2 has not gone out
        f.link.receivePass();
        f.link.engineTick();  // job 2 out
        QCOMPARE(f.serial.written.size(), std::size_t(2));
        QCOMPARE(f.serial.written[1], WriteFrame(8, std::span<const std::uint8_t>(f.config.data() + 8, 8)));
        f.link.engineTick();
        QCOMPARE(f.jobs.count(), 2);  // job 2 still waits for its own answer
        f.serial.feed("~W=");
        f.link.receivePass();
        f.link.engineTick();  // job 2 done
        QCOMPARE(f.jobs.count(), 1);
        QCOMPARE(f.jobs.head().address, std::uint16_t(16));
    }

    // A fast module acknowledging every job; the bar shortens by two hyphens
    // per job and blinks its last two.
    void progressOfTenJobs() {
        LinkFixture f;
        for (int j = 0; j < 10; ++j) AddWriteJob(f.jobs, std::uint16_t(750 + 64 * j), 64, &f.log);
        f.link.startWrite();
        std::vector<int> bars;
        int sendsSeen = 0;
        for (int tick = 1; tick <= 40 && !f.jobs.empty(); ++tick) {
            f.link.engineTick();
            bars.push_back(hyphenCount(f.host.progress()));
            if (int(f.serial.written.size()) > sendsSeen) {
                sendsSeen = int(f.serial.written.size());
                f.serial.feed("~W=");
            }
            f.link.receivePass();
        }
        QCOMPARE(bars.front(), 22);
        QCOMPARE(sendsSeen, 10);
        QCOMPARE(f.host.progress(), std::u16string(u" Запись данных завершена"));
        // Send ticks (odd countdown) show one job more than acknowledgement
        // ticks; the last tick ends on the completion text.
        QCOMPARE(bars, (std::vector<int>{22, 20, 20, 18, 18, 16, 16, 14, 14, 12, 12, 10, 10, 8, 8, 6, 6, 4, 4, 0}));
    }

    void barBlinksWhileWaiting() {
        LinkFixture f;
        for (int j = 0; j < 10; ++j) AddWriteJob(f.jobs, std::uint16_t(64 * j), 64, &f.log);
        f.link.startWrite();
        std::vector<std::u16string> texts;
        for (int tick = 0; tick < 4; ++tick) {
            f.link.engineTick();
            texts.push_back(f.host.progress());
        }
        QCOMPARE(texts, (std::vector<std::u16string>{hyphens(22), hyphens(20), hyphens(22), hyphens(20)}));
    }

    void jobsQueuedDuringAWriteFollowIt() {
        LinkFixture f;
        queue(f, {{0, 8}, {8, 8}});
        f.link.engineTick();
        queue(f, {{100, 4}, {200, 4}});
        // The job in flight is not sent again; the bar counts all four jobs.
        f.link.engineTick();
        QCOMPARE(f.serial.written.size(), std::size_t(1));
        QCOMPARE(hyphenCount(f.host.progress()), 2 * 4);
        f.serial.feed("~W=");
        f.link.receivePass();
        std::vector<int> addresses;
        for (int tick = 0; tick < 20 && !f.jobs.empty(); ++tick) {
            const std::size_t before = f.serial.written.size();
            f.link.engineTick();
            if (f.serial.written.size() > before) f.serial.feed("~W=");
            f.link.receivePass();
        }
        for (const Frame& fr : f.serial.written) addresses.push_back(fr[8] * 256 + fr[9]);
        QCOMPARE(addresses, (std::vector<int>{0, 8, 100, 200}));
        QCOMPARE(f.host.progress(), std::u16string(u" Запись данных завершена"));
        // The completed write is handed over once, with every job it sent.
        QCOMPARE(f.host.completedWrites, (std::vector<std::vector<WriteJob>>{{{0, 8}, {8, 8}, {100, 4}, {200, 4}}}));
    }

    // A write that fails hands nothing over, and the jobs acknowledged before
    // its failure are not counted into the next write.
    void failedWriteHandsNothingOver() {
        LinkFixture f;
        queue(f, {{0, 8}, {8, 8}});
        f.link.engineTick();
        f.link.acknowledgeWrite(LinkTransport::Serial);
        int boxTick = 0;
        sendTicks(f, 200, &boxTick);
        QVERIFY(boxTick > 0);
        QVERIFY(f.host.completedWrites.empty());
        queue(f, {{100, 4}});
        f.link.engineTick();
        f.link.acknowledgeWrite(LinkTransport::Serial);
        f.link.engineTick();
        QCOMPARE(f.host.completedWrites, (std::vector<std::vector<WriteJob>>{{{100, 4}}}));
    }

    // A write and a read in the same tick: the write step runs first; its
    // completing branch ends the tick before the read step.
    void writeStepRunsBeforeTheReadStep() {
        LinkFixture f;
        f.link.state().ReadPassword = 0xFFFF;
        QVERIFY(f.link.startSerialRead());
        queue(f, {{0, 8}});
        f.link.engineTick();
        QCOMPARE(f.serial.written.size(), std::size_t(2));
        QCOMPARE(f.serial.written[0], WriteFrame(0, std::span<const std::uint8_t>(f.config.data(), 8)));
        QCOMPARE(f.serial.written[1], ReadRequestFrame(0, 250));
        QCOMPARE(f.link.state().readTicks, 1);
        f.link.acknowledgeWrite(LinkTransport::Serial);
        f.link.engineTick();
        QCOMPARE(f.link.state().readTicks, 1);
    }

    // The server is active but nothing can go out: no module connected, or a
    // job too long for one frame. Nothing is sent, a trace says so, and the
    // write ends as for a module that does not answer.
    void remoteFrameThatCannotGoOut_data() {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("length");
        QTest::addColumn<QString>("trace");
        QTest::addRow("no connection") << false << 64 << "NoConnect^ frame not sent";
        QTest::addRow("job over 120 bytes") << true << 121 << "SendWr 750 too long: 121 bytes not sent";
    }
    void remoteFrameThatCannotGoOut() {
        QFETCH(bool, connected);
        QFETCH(int, length);
        QFETCH(QString, trace);
        LinkFixture f;
        f.host.active = true;
        f.host.connected = connected;
        queue(f, {{750, std::uint8_t(length)}});
        int boxTick = 0;
        sendTicks(f, 300, &boxTick);
        QCOMPARE(boxTick, 270);
        QVERIFY(f.host.remoteFrames.empty());
        QVERIFY(f.serial.written.empty());
        const auto memo1 = f.log.of(Memo::Memo1);
        QCOMPARE(std::count(memo1.begin(), memo1.end(), trace.toStdString()), 5L);
    }

    // An acknowledgement counts only for a frame that went out, on the line it
    // went out on. A stray one is traced and the write ends through its
    // time-outs, as for a module that does not answer.
    void acknowledgementNeedsTheFrameOut_data() {
        QTest::addColumn<bool>("serverActive");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("ackByRemote");
        QTest::addColumn<bool>("taken");
        QTest::addRow("serial frame, serial answer") << false << true << 64 << false << true;
        QTest::addRow("remote frame, remote answer") << true << true << 64 << true << true;
        QTest::addRow("no module connected, serial answer") << true << false << 64 << false << false;
        QTest::addRow("no module connected, remote answer") << true << false << 64 << true << false;
        QTest::addRow("job too long for a frame, remote answer") << true << true << 121 << true << false;
        QTest::addRow("remote frame, serial answer") << true << true << 64 << false << false;
        QTest::addRow("serial frame, remote answer") << false << true << 64 << true << false;
    }
    void acknowledgementNeedsTheFrameOut() {
        QFETCH(bool, serverActive);
        QFETCH(bool, connected);
        QFETCH(int, length);
        QFETCH(bool, ackByRemote);
        QFETCH(bool, taken);
        LinkFixture f;
        f.host.active = serverActive;
        f.host.connected = connected;
        queue(f, {{750, std::uint8_t(length)}});
        f.link.engineTick();
        f.link.acknowledgeWrite(ackByRemote ? LinkTransport::Remote : LinkTransport::Serial);
        QCOMPARE(f.link.state().writeStep == WriteStep::Acknowledged, taken);
        f.link.engineTick();
        QCOMPARE(f.jobs.empty(), taken);
        QCOMPARE(f.host.progress() == u" Запись данных завершена", taken);
        const auto memo1 = f.log.of(Memo::Memo1);
        QCOMPARE(std::any_of(memo1.begin(), memo1.end(),
                             [](const std::string& l) { return l.rfind("Ack^ ignored", 0) == 0; }),
                 !taken);
    }

    // The module's connection changed under a remote write: it stops as one
    // that gets no answer, with nothing more sent.
    void stoppedWrite() {
        LinkFixture f;
        f.host.active = true;
        queue(f, {{0, 8}, {8, 8}});
        f.link.engineTick();
        f.link.stopWrite();
        QVERIFY(f.jobs.empty());
        QCOMPARE(f.host.progress(), std::u16string(u" Ошибка записи данных"));
        QCOMPARE(f.host.boxes.size(), std::size_t(1));
        QCOMPARE(f.host.boxes[0], (RecordingHost::Box{kNoAnswer, u" Ошибка записи данных"}));
        f.link.acknowledgeWrite(LinkTransport::Remote);
        f.link.engineTick();
        QCOMPARE(f.host.remoteFrames.size(), std::size_t(1));
        f.link.stopWrite();  // nothing queued: nothing shown
        QCOMPARE(f.host.boxes.size(), std::size_t(1));
    }

    // Switching to the remote link mid-write: the next send of the same job
    // goes the new way, and the time-out limit follows the link in use.
    void transportDecidedPerSend() {
        LinkFixture f;
        queue(f, {{0, 8}});
        QCOMPARE(sendTicks(f, 30), (std::vector<int>{1}));
        f.host.active = true;
        f.link.engineTick();
        QCOMPARE(f.serial.written.size(), std::size_t(1));
        QCOMPARE(f.host.remoteFrames.size(), std::size_t(1));
    }
};

QTEST_GUILESS_MAIN(TestWriteEngine)
#include "tst_writeengine.moc"
