// `korvan remote read` and `korvan remote write` as processes: the tool
// listens, the simulated module connects over TCP on loopback, and the
// window's remote read and write engines do the rest.

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include "KorvanRun.h"
#include "SimProcess.h"
#include "support/ImageBuilder.h"
#include "support/ImageBytes.h"

namespace {

// Listening on port 0 lets the system pick a free loopback port; the probe closes when it leaves
// scope, so korvan can listen on that port.
quint16 freePort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    return probe.serverPort();
}

}  // namespace

class TestKorvanRemote : public QObject {
    Q_OBJECT
private slots:
    // Runs korvan as a listener, lets the simulated module connect, and checks that the saved file
    // holds the module's first 1920 bytes.
    void remoteRead() {
        const quint16 port = freePort();
        const QString file = dir_.filePath(QStringLiteral("remote.prg"));
        KorvanProcess p;
        p.start({"remote", "read", "--listen", QStringLiteral("127.0.0.1:%1").arg(port), "--password", "1234",
                 "--timeout", "60", "-o", file});
        // Waits for korvan to report that it is waiting, so it is already listening when the
        // simulator connects.
        QVERIFY(p.waitForError(QStringLiteral("Ожидание модуля")));
        SimProcess sim;
        QVERIFY(sim.startTcp(port, {}, bytesOf(RealisticImage())));
        const KorvanRun run = p.wait();
        QVERIFY2(run.exitCode == 0, qPrintable(run.errText()));
        QVERIFY(run.errText().contains(QStringLiteral("объект 0045")));
        // Fifteen blocks cover the 1920 bytes compared below, so each block is 128 bytes.
        QVERIFY(run.errText().contains(QStringLiteral("Чтение: блок 15 из 15")));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray saved = f.readAll();
        // The saved file keeps the full 4096-byte image size, although only part of it is read.
        QCOMPARE(saved.size(), 4096);
        // The remote read brings bytes 0..1919; the rest is what the image held before.
        QCOMPARE(saved.left(1920), bytesOf(RealisticImage()).left(1920));
    }

    void remoteWriteAndVerify() {
        const quint16 port = freePort();
        const Image file =
            ImageBuilder(RealisticImage()).text(mem::ObjectNumber, "004512").text(mem::gsmNumber(3), "112").image();
        const QString path = dir_.filePath(QStringLiteral("remote-write.prg"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytesOf(file));
        }
        KorvanProcess p;
        // The file names object 004512, the module reports 0045: --object takes it.
        p.start({"remote", "write", path, "--listen", QStringLiteral("127.0.0.1:%1").arg(port), "--yes", "--verify",
                 "--object", "0045", "--timeout", "120"},
                {QStringLiteral("TZ=UTC")});
        QVERIFY(p.waitForError(QStringLiteral("Ожидание модуля")));
        SimProcess sim;
        QVERIFY(sim.startTcp(port, {}, bytesOf(RealisticImage())));
        // Waits up to 240 s, twice korvan's own 120 s time-out, so a timed-out korvan still
        // reports its exit code.
        const KorvanRun run = p.wait(240000);
        QVERIFY2(run.exitCode == 0, qPrintable(run.errText() + run.outText()));
        QCOMPARE(run.outText(), QStringLiteral("Запись подтверждена\n"));
        // The three digits are checked together with the zero byte that ends them.
        QCOMPARE(sim.memory().mid(mem::gsmNumber(3).address, 4), QByteArray("112\0", 4));
    }

    // Which module a remote write takes: the one whose report matches the
    // file's object number, or the one --object names, or any with
    // --any-object; a connection that never reports receives nothing but the
    // greeting every connection gets, and does not stop the write.
    void remoteWriteTakesTheFilesModule_data() {
        // Each row gives the file's object number, the extra options and korvan's expected exit
        // code.
        QTest::addColumn<QByteArray>("fileObject");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        const QStringList none;
        // The simulated module reports object 0045.
        QTest::addRow("same object, an idle connection first") << QByteArray("0045") << none << 0;
        // A file whose object differs from the reported one is refused with exit code 10.
        QTest::addRow("another object") << QByteArray("9999") << none << 10;
        QTest::addRow("another object, --object names the module")
            << QByteArray("9999") << QStringList{"--object", "0045"} << 0;
        QTest::addRow("another object, --object names a third")
            << QByteArray("9999") << QStringList{"--object", "1111"} << 10;
        // The six-digit "004512" is refused unless `--any-object` lifts the check.
        QTest::addRow("not four digits") << QByteArray("004512") << none << 10;
        QTest::addRow("not four digits, --any-object") << QByteArray("004512") << QStringList{"--any-object"} << 0;
    }
    void remoteWriteTakesTheFilesModule() {
        QFETCH(QByteArray, fileObject);
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        const quint16 port = freePort();
        const QByteArray module = bytesOf(RealisticImage());
        const Image file = ImageBuilder(RealisticImage())
                               .text(mem::ObjectNumber, fileObject.toStdString())
                               .text(mem::gsmNumber(3), "112")
                               .image();
        const QString path = dir_.filePath(QStringLiteral("object.prg"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytesOf(file));
        }
        KorvanProcess p;
        // The row's options are appended after the fixed ones.
        p.start(QStringList{"remote", "write", path, "--listen", QStringLiteral("127.0.0.1:%1").arg(port), "--yes",
                            "--timeout", "120"} +
                options);
        QVERIFY(p.waitForError(QStringLiteral("Ожидание модуля")));
        // A client that connects first and never reports.
        QTcpSocket idle;
        idle.connectToHost(QHostAddress::LocalHost, port);
        QVERIFY(idle.waitForConnected(5000));
        SimProcess sim;
        QVERIFY(sim.startTcp(port, {}, module));
        const KorvanRun run = p.wait(240000);
        QVERIFY2(run.exitCode == exitCode, qPrintable(run.errText()));
        const bool written = exitCode == 0;
        // GSM number 3 holds "112" exactly when the write succeeded.
        QCOMPARE(sim.memory().mid(mem::gsmNumber(3).address, 4) == QByteArray("112\0", 4), written);
        if (!written) {
            // After a refusal the module's whole memory is unchanged, and the message names the
            // module's object 0045.
            QCOMPARE(sim.memory(), module);
            QVERIFY2(run.errText().contains(QStringLiteral("0045")), qPrintable(run.errText()));
        }
        // Waits up to 200 ms so that any bytes still in flight arrive before the count below.
        idle.waitForReadyRead(200);
        // Exactly 24 bytes means the idle client received the greeting and no write traffic.
        QCOMPARE(idle.readAll().size(), 24);  // the greeting alone
    }

    // Without a module, korvan gives up after its 2 s time-out with exit code 9; with the port
    // already taken, it exits with 8.
    void remoteFailures_data() {
        QTest::addColumn<bool>("portTaken");
        QTest::addColumn<int>("exitCode");
        QTest::addRow("no module within the time-out") << false << 9;
        QTest::addRow("port held by another program") << true << 8;
    }
    void remoteFailures() {
        QFETCH(bool, portTaken);
        QFETCH(int, exitCode);
        // The holder is declared outside the `if` so that it keeps the port occupied for the whole
        // korvan run.
        QTcpServer holder;
        quint16 port = freePort();
        if (portTaken) {
            QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
            port = holder.serverPort();
        }
        const QString file = dir_.filePath(QStringLiteral("none.prg"));
        KorvanProcess p;
        p.start({"remote", "read", "--listen", QStringLiteral("127.0.0.1:%1").arg(port), "--timeout", "2", "-o", file});
        const KorvanRun run = p.wait(60000);
        QCOMPARE(run.exitCode, exitCode);
        // In both failure cases no output file may be created.
        QVERIFY(!QFile::exists(file));
        if (portTaken) {
            // The error message must name the port that is busy.
            QVERIFY2(run.errText().contains(QString::number(port)), qPrintable(run.errText()));
            // korvan's own words, not the window's box about its COM port.
            QVERIFY2(!run.errText().contains(QStringLiteral("COM")), qPrintable(run.errText()));
        }
    }

private:
    // A temporary folder, removed together with the test object, holds each test's project and
    // output files.
    QTemporaryDir dir_;
};

// Runs the tests with a console-only application, with no GUI.
QTEST_GUILESS_MAIN(TestKorvanRemote)
#include "tst_korvanremote.moc"
