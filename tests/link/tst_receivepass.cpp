#include <QtTest>

#include "support/LinkFixture.h"

class TestReceivePass : public QObject {
    Q_OBJECT

    // Block `block` requested: the state the read step leaves behind.
    static void awaiting(LinkFixture& f, int block = 0) {
        f.link.state().readActive = true;
        f.link.state().awaitingBlock = true;
        f.link.state().blockIndex = block;
    }
    static std::string imageText(const LinkFixture& f, std::size_t from, std::size_t n) {
        return std::string(f.received.begin() + long(from), f.received.begin() + long(from + n));
    }

    // One job queued and its frame sent on the serial line; the status panel
    // then shows only what the passes bring.
    static void sendOneJob(LinkFixture& f) {
        AddWriteJob(f.jobs, 0, 8, &f.log);
        f.link.startWrite();
        f.link.engineTick();
        f.host.status[1].clear();
    }

private slots:
    void captureStartsAfterTheFirstCommaAndEndsAtSemicolonCr() {
        LinkFixture f;
        awaiting(f, 2);
        const std::string data = "a,b" + std::string(247, 'x');
        f.serial.feed("IP~BLRD=\x01\xF4," + data + ";\r\nnoise");
        f.link.receivePass();
        // The first "," is not stored, later ones are; the ";" lands on the
        // first byte of the next block.
        QCOMPARE(imageText(f, 500, 251), data + ";");
        QCOMPARE(f.received[751], std::uint8_t(0));
        QCOMPARE(f.link.state().blockIndex, 3);
        QVERIFY(!f.link.state().awaitingBlock);
        QVERIFY(!f.link.state().capturing);
        QCOMPARE(f.link.state().blockPos, 0);
        // Everything after the CR is dropped with the pass, unlogged.
        QVERIFY(f.serial.incoming.empty());
        QVERIFY(f.log.of(Memo::Memo1).empty());
        const auto memo2 = f.log.of(Memo::Memo2);
        QCOMPARE(memo2.size(), std::size_t(251));
        QCOMPARE(std::vector<std::string>(memo2.begin(), memo2.begin() + 3),
                 (std::vector<std::string>{"61", "2C", "62"}));
        QCOMPARE(memo2.back(), std::string("3B"));
    }

    // Which ";" CR ends a block. `stored` is what the image must hold from the
    // block's start; the block has ended when `ended`.
    void blockEndNeedsSemicolonCrInOnePass_data() {
        QTest::addColumn<QByteArray>("pass1");
        QTest::addColumn<QByteArray>("pass2");
        QTest::addColumn<bool>("ended");
        QTest::addColumn<QByteArray>("stored");
        const QByteArray d(250, 'd');
        QTest::addRow("whole block in one pass") << "," + d + ";\r" << QByteArray() << true << d + ";";
        QTest::addRow("whole block over two passes") << "," + d.left(100) << d.mid(100) + ";\r" << true << d + ";";
        QTest::addRow("';' ends one pass, CR starts the next")
            << "," + d + ";" << QByteArray("\r34") << false << d + ";\r34";
        QTest::addRow("CR without ';'") << "," + d + "\r34" << QByteArray() << false << d + "\r34";
        // 59 and 13 side by side in the data (an entry and an exit delay).
        const QByteArray inner = "ab;\rcd" + d.left(244);
        QTest::addRow("';' CR inside the data") << "," + inner + ";\r" << QByteArray() << true << inner + ";";
        QTest::addRow("';' CR of noise before the answer") << QByteArray("x;\r") << "," + d + ";\r" << true << d + ";";
    }
    void blockEndNeedsSemicolonCrInOnePass() {
        QFETCH(QByteArray, pass1);
        QFETCH(QByteArray, pass2);
        QFETCH(bool, ended);
        QFETCH(QByteArray, stored);
        LinkFixture f;
        awaiting(f);
        f.serial.feed(pass1.toStdString());
        f.link.receivePass();
        f.serial.feed(pass2.toStdString());
        f.link.receivePass();
        QCOMPARE(f.link.state().blockIndex, ended ? 1 : 0);
        QCOMPARE(f.link.state().awaitingBlock, !ended);
        QCOMPARE(f.link.state().blockPos, ended ? 0 : int(stored.size()));
        QCOMPARE(imageText(f, 0, std::size_t(stored.size())), stored.toStdString());
    }

    void bytesWhileNothingIsAwaitedAreOnlyLogged() {
        LinkFixture f;
        f.serial.feed(",garbage;\r,more");
        f.link.receivePass();
        QVERIFY(std::all_of(f.received.begin(), f.received.end(), [](std::uint8_t b) { return b == 0; }));
        QCOMPARE(f.log.of(Memo::Memo1), (std::vector<std::string>{"--read--", "15", ",garbage;\r,more"}));
        QVERIFY(f.log.of(Memo::Memo2).empty());
        QCOMPARE(f.link.state().blockIndex, 0);
    }

    void markers_data() {
        QTest::addColumn<QByteArrayList>("passes");
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("acknowledged");
        QTest::addRow("PSSW amid other text")
            << QByteArrayList{"OK PSSW=1\r\n"} << " Пароль на чтение изменён" << false;
        QTest::addRow("KILL") << QByteArrayList{"IP~KILL=OK\r\n"} << " Настройки модуля приведены к заводским" << false;
        QTest::addRow("PSSW and KILL: the reset text stays")
            << QByteArrayList{"KILL PSSW"} << " Настройки модуля приведены к заводским" << false;
        QTest::addRow("~W=") << QByteArrayList{"IP~W=OK\r\n"} << "" << true;
        QTest::addRow("~W= twice") << QByteArrayList{"~W=~W="} << "" << true;
        // An answer cut by the pass: the last bytes of a pass join the next.
        QTest::addRow("~W split over two passes") << QByteArrayList{"~W", "="} << "" << true;
        QTest::addRow("PSS|W split") << QByteArrayList{"PSS", "W"} << " Пароль на чтение изменён" << false;
        QTest::addRow("K|ILL split") << QByteArrayList{"OK", "ILL"} << " Настройки модуля приведены к заводским"
                                     << false;
        QTest::addRow("~|W|= over three passes") << QByteArrayList{"~", "W", "="} << "" << true;
        QTest::addRow("~W, a byte between, =") << QByteArrayList{"~W", "x="} << "" << false;
    }
    void markers() {
        QFETCH(QByteArrayList, passes);
        QFETCH(QString, status);
        QFETCH(bool, acknowledged);
        LinkFixture f;
        sendOneJob(f);
        for (const QByteArray& p : passes) {
            f.serial.feed(p.toStdString());
            f.link.receivePass();
        }
        QCOMPARE(QString::fromStdU16String(f.host.progress()), status);
        QCOMPARE(f.link.state().writeStep == WriteStep::Acknowledged, acknowledged);
    }

    // An acknowledgement needs a job whose frame has gone out: with no job
    // sent, or while the head job waits to be sent, it cannot be meant for it.
    void acknowledgementWithoutAJobSent() {
        LinkFixture f;
        f.link.state().writeStep = WriteStep::Await;
        f.serial.feed("~W=");
        f.link.receivePass();
        QCOMPARE(f.link.state().writeStep, WriteStep::Await);

        f.link.state().writeStep = WriteStep::Send;
        f.serial.feed("~W=");
        f.link.receivePass();
        QCOMPARE(f.link.state().writeStep, WriteStep::Send);
    }

    // The write answer cut at every byte into two passes: acknowledged once.
    void writeAnswerCutAtEveryByte() {
        const std::string answer = "BLWR~W=OK\r";
        for (std::size_t cut = 1; cut < answer.size(); ++cut) {
            LinkFixture f;
            sendOneJob(f);
            f.serial.feed(answer.substr(0, cut));
            f.link.receivePass();
            f.serial.feed(answer.substr(cut));
            f.link.receivePass();
            QVERIFY2(f.link.state().writeStep == WriteStep::Acknowledged, qPrintable(QString::number(cut)));
        }
    }

    // A marker wholly inside the kept bytes was counted in its own pass: the
    // next pass does not count it again for the job sent since.
    void markerNeverCountedTwice() {
        LinkFixture f;
        AddWriteJob(f.jobs, 0, 8, &f.log);
        AddWriteJob(f.jobs, 8, 8, &f.log);
        f.link.startWrite();
        f.link.engineTick();  // job 1 out
        f.serial.feed("~W=");
        f.link.receivePass();
        f.link.engineTick();  // job 1 done
        f.link.engineTick();  // job 2 out
        QCOMPARE(f.serial.written.size(), std::size_t(2));
        f.serial.feed("OK\r");
        f.link.receivePass();
        QCOMPARE(f.link.state().writeStep, WriteStep::Await);
    }

    void atMost1050BytesAPass() {
        LinkFixture f;
        f.serial.feed(std::string(2000, 'x'));
        f.link.receivePass();
        QCOMPARE(f.serial.incoming.size(), std::size_t(950));
        f.link.receivePass();
        QVERIFY(f.serial.incoming.empty());
        const auto memo1 = f.log.of(Memo::Memo1);
        QCOMPARE(memo1.size(), std::size_t(6));
        QCOMPARE(memo1[1], std::string("1050"));
        QCOMPARE(memo1[4], std::string("950"));
    }

    void failingQueryReadsNothing() {
        LinkFixture f;
        awaiting(f);
        f.serial.failQuery = true;
        f.serial.feed(",abc;\r");
        f.link.receivePass();
        QCOMPARE(f.serial.incoming.size(), std::size_t(6));
        QVERIFY(f.log.lines.empty());
        QCOMPARE(f.link.state().blockPos, 0);
        QVERIFY(f.link.state().awaitingBlock);
    }

    // A module that never stops talking fills the image up to its end and no
    // further; the last block's end cannot push the block count past eight.
    void endlessAnswerStaysInsideTheImage() {
        LinkFixture f;
        awaiting(f, 7);
        f.serial.feed(",");
        for (int pass = 0; pass < 4; ++pass) {
            f.serial.feed(std::string(1050, char(0xAB)));
            f.link.receivePass();
        }
        QCOMPARE(f.received[4095], std::uint8_t(0xAB));
        QCOMPARE(f.received[1749], std::uint8_t(0));
        QVERIFY(f.link.state().blockPos <= int(kImageSize));
        f.serial.feed(";\r");
        f.link.receivePass();
        QCOMPARE(f.link.state().blockIndex, 8);

        awaiting(f, 8);
        f.serial.feed("," + std::string(300, 'z') + ";\r");
        f.link.receivePass();
        QCOMPARE(f.link.state().blockIndex, 8);
    }
};

QTEST_GUILESS_MAIN(TestReceivePass)
#include "tst_receivepass.moc"
