// `korvan read` and `korvan write` as processes against the simulated module on
// a pseudo-terminal: the image saved as the module sent it, the window's
// twenty write jobs and their verification, and every way a session can fail,
// each with its exit code and no partial output.

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSerialPort>
#include <QtTest>

#include "KorvanRun.h"
#include "SimProcess.h"
#include "image/Decoder.h"
#include "image/Encoder.h"
#include "image/PageWrites.h"
#include "image/WriteJobs.h"
#include "support/ImageBuilder.h"
#include "support/ImageBytes.h"

namespace {

// The realistic site with the module's read password 1234.
QByteArray siteImage() {
    const Image image = RealisticImage();
    return QByteArray(reinterpret_cast<const char*>(image.data()), int(image.size()));
}

Image imageOf(const QByteArray& bytes) {
    Image image{};
    std::copy_n(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::min<qsizetype>(bytes.size(), kImageSize),
                image.begin());
    return image;
}

// korvan runs in UTC, so the clock it writes is the file's clock.
const QStringList kUtc{QStringLiteral("TZ=UTC")};

}  // namespace

class TestKorvanLink : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // Port 7 is the simulator's COM7 link in the folder given as the program's,
    // found as the window finds it.
    void readSavesTheImageAsSent() {
        SimProcess sim;
        QVERIFY(sim.start(7, {}, siteImage()));
        const QString file = dir_.filePath(QStringLiteral("read.prg"));
        const KorvanRun run =
            korvan({"read", "--port", "7", "--program-dir", sim.directory(), "--password", "1234", "-o", file});
        QVERIFY2(run.exitCode == 0, qPrintable(run.errText()));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray saved = f.readAll();
        QCOMPARE(saved.size(), 4096);
        QCOMPARE(saved.left(2000), siteImage().left(2000));
        QCOMPARE(saved[2000], ';');  // the end marker of the last block
        QCOMPARE(saved.mid(2001), QByteArray(4096 - 2001, char(0xFF)));
        // The image holds the module's codes and passwords: for its owner alone.
        QCOMPARE(f.permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        // One progress line per block on a standard error that is no terminal.
        for (int k = 1; k <= 8; ++k) QVERIFY(run.errText().contains(QStringLiteral("Чтение: блок %1 из 8").arg(k)));
        QVERIFY(run.out.isEmpty());
    }

    void readFailures_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("version");
        const QStringList password{"--password", "1234"};
        QTest::addRow("wrong password") << QStringList{"--password", "4321"} << 5 << "Пароль не совпал" << 0x4A;
        QTest::addRow("no password") << QStringList{} << 5 << "Пароль не совпал" << 0x4A;
        QTest::addRow("another family") << password << 6 << "Программер не совместим с данным модулем" << 0x51;
        QTest::addRow("missing port") << QStringList{"--port", "/dev/no-such-tty"} << 3 << "Invalid Handle Value"
                                      << 0x4A;
        QTest::addRow("port 99 has no device") << QStringList{"--port", "99"} << 3 << "Invalid Handle Value" << 0x4A;
    }
    void readFailures() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QFETCH(int, version);
        SimProcess sim;
        QVERIFY(sim.start(
            3, {}, bytesOf(ImageBuilder(RealisticImage()).byte(mem::ModuleVersion, std::uint8_t(version)).image())));
        const QString file = dir_.filePath(QStringLiteral("failed.prg"));
        QStringList args{"read", "--program-dir", sim.directory(), "-o", file};
        if (!arguments.contains(QStringLiteral("--port"))) args << "--port" << sim.linkPath();
        const KorvanRun run = korvan(args + arguments);
        QCOMPARE(run.exitCode, exitCode);
        QVERIFY2(run.errText().contains(message), qPrintable(run.errText()));
        QVERIFY(!QFile::exists(file));
    }

    // Another program holds the port: the window's own open error.
    void busyPort() {
        SimProcess sim;
        QVERIFY(sim.start(4, {}, siteImage()));
        QSerialPort holder(QFileInfo(sim.linkPath()).canonicalFilePath());
        QVERIFY(holder.open(QIODevice::ReadWrite));
        const KorvanRun run = korvan(
            {"read", "--port", sim.linkPath(), "--password", "1234", "-o", dir_.filePath(QStringLiteral("busy.prg"))});
        QCOMPARE(run.exitCode, 3);
        QVERIFY(run.errText().contains(QStringLiteral("Invalid Handle Value")));
    }

    // Five time-outs of 20 engine ticks, as in the window (about 31 s).
    void silentModule() {
        SimProcess sim;
        QVERIFY(sim.start(5, {"--silent"}, siteImage()));
        const QString file = dir_.filePath(QStringLiteral("silent.prg"));
        const KorvanRun run = korvan({"read", "--port", sim.linkPath(), "--password", "1234", "-o", file});
        QCOMPARE(run.exitCode, 4);
        QVERIFY(run.errText().contains(QStringLiteral("Модуль не отвечает.\nПроверьте соединение и настройки порта.")));
        QVERIFY(!QFile::exists(file));
    }

    // The twenty jobs land: inside their ranges the module holds what the
    // window's module encoder makes of the file, outside them its old bytes.
    // The module's clock is set to now, as "Текущее время" would, unless
    // --file-clock sends the file's.
    void writeAndVerify_data() {
        QTest::addColumn<bool>("fileClock");
        QTest::addRow("clock set to now") << false;
        QTest::addRow("--file-clock") << true;
    }
    void writeAndVerify() {
        QFETCH(bool, fileClock);
        SimProcess sim;
        QVERIFY(sim.start(fileClock ? 6 : 16));
        const QByteArray before = sim.memory();
        const Image file = ImageBuilder(RealisticImage()).text(mem::ObjectNumber, "765432").image();
        const QString path = dir_.filePath(QStringLiteral("site.prg"));
        writeFile(path, bytesOf(file));

        QStringList arguments{"write", path, "--port", sim.linkPath(), "--yes", "--verify"};
        if (fileClock) arguments << "--file-clock";
        const qint64 startedAt = QDateTime::currentSecsSinceEpoch();
        const KorvanRun run = korvan(arguments, kUtc);
        QVERIFY2(run.exitCode == 0, qPrintable(run.errText() + run.outText()));
        QCOMPARE(run.outText(), QStringLiteral("Запись подтверждена\n"));
        QVERIFY(run.errText().contains(QStringLiteral("Запись: блок 20 из 20")));

        Image received = file, config{};
        PageValues pages;
        DecodeImage(DecodeVariant::FileLoad, received, config, pages, DecodeContext{});
        EncodeAllForModule(pages, received, config);
        WriteJobList jobs;
        QueueWriteEverything(WriteTarget{config, jobs, nullptr});
        Image after = imageOf(sim.memory());
        const Image old = imageOf(before);
        if (!fileClock) {
            // Seconds since 1900 in UTC (the run's zone), little-endian.
            const qint64 clock =
                qint64(after[mem::DeviceClock.address]) | qint64(after[mem::DeviceClock.address + 1]) << 8 |
                qint64(after[mem::DeviceClock.address + 2]) << 16 | qint64(after[mem::DeviceClock.address + 3]) << 24;
            const qint64 unix = clock - 2208988800LL;
            QVERIFY2(unix >= startedAt - 2 && unix <= QDateTime::currentSecsSinceEpoch() + 2,
                     qPrintable(QStringLiteral("clock %1, started %2").arg(unix).arg(startedAt)));
            std::copy_n(config.begin() + mem::DeviceClock.address, mem::DeviceClock.size,
                        after.begin() + mem::DeviceClock.address);
        }
        std::vector<bool> written(kImageSize, false);
        for (int i = 0; i < jobs.count(); ++i)
            for (int a = jobs.at(i).address; a < jobs.at(i).address + jobs.at(i).length; ++a)
                written[std::size_t(a)] = true;
        for (std::size_t a = 0; a < kImageSize; ++a)
            QVERIFY2(after[a] == (written[a] ? config[a] : old[a]), qPrintable(QStringLiteral("address %1").arg(a)));
    }

    // --fast: the same image read, the same jobs written and verified, when the
    // line cuts the answers anywhere (paced at 9600 baud), brings noise, parts
    // a block's ";" and CR, or loses the first frame (asked or sent again on
    // the tick count).
    void fastReadAndWrite_data() {
        QTest::addColumn<QStringList>("failures");
        QTest::addRow("paced at 9600 baud") << QStringList{"--pace"};
        QTest::addRow("noise between answers") << QStringList{"--garbage"};
        QTest::addRow("';' and CR apart") << QStringList{"--split-terminator", "--split-count", "2"};
        QTest::addRow("first frame lost") << QStringList{"--wake-after", "2"};
    }
    void fastReadAndWrite() {
        QFETCH(QStringList, failures);
        SimProcess sim;
        QVERIFY(sim.start(21, failures, siteImage()));
        const QString file = dir_.filePath(QStringLiteral("fast.prg"));
        const KorvanRun read = korvan({"read", "--port", sim.linkPath(), "--password", "1234", "-o", file, "--fast"});
        QVERIFY2(read.exitCode == 0, qPrintable(read.errText()));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().left(2000), siteImage().left(2000));

        const QString path = dir_.filePath(QStringLiteral("fast-site.prg"));
        writeFile(path, bytesOf(ImageBuilder(RealisticImage()).byte(mem::EntryDelay, 42).image()));
        const KorvanRun write = korvan({"write", path, "--port", sim.linkPath(), "--yes", "--verify", "--fast"}, kUtc);
        QVERIFY2(write.exitCode == 0, qPrintable(write.errText() + write.outText()));
        QCOMPARE(write.outText(), QStringLiteral("Запись подтверждена\n"));
        QCOMPARE(sim.countInOutput(QStringLiteral("stored")), 20);
    }

    void writeRefusedWithoutTerminal() {
        SimProcess sim;
        QVERIFY(sim.start(8));
        const QByteArray before = sim.memory();
        const QString path = dir_.filePath(QStringLiteral("refused.prg"));
        writeFile(path, siteImage());
        const KorvanRun run = korvan({"write", path, "--port", sim.linkPath()});
        QCOMPARE(run.exitCode, 7);
        QVERIFY(run.errText().contains(QStringLiteral("--yes")));
        QCOMPARE(sim.memory(), before);
        QCOMPARE(sim.countInOutput(QStringLiteral("stored")), 0);
    }

    // A module that acknowledges a job and keeps its old bytes: verification
    // names the fields of that job's range, and only those.
    void verifyFindsWhatTheModuleDropped() {
        SimProcess sim;
        const int dropped = 750 + 64 * 5;  // the job holding the zone types of zones 20..32 and the timers
        QVERIFY(sim.start(9, {"--ignore-write", QString::number(dropped)}));
        const Image file = ImageBuilder(RealisticImage()).byte(mem::EntryDelay, 55).image();
        const QString path = dir_.filePath(QStringLiteral("dropped.prg"));
        writeFile(path, bytesOf(file));
        const KorvanRun run = korvan({"write", path, "--port", sim.linkPath(), "--yes", "--verify"}, kUtc);
        QCOMPARE(run.exitCode, 1);
        const QString out = run.outText();
        QVERIFY2(out.startsWith(QStringLiteral("Модуль не содержит записанного")), qPrintable(out));
        QVERIFY(out.contains(QStringLiteral("Характеристики / Таймера, сек · Вход: \"55\" -> ")));
        QVERIFY(!out.contains(QStringLiteral("Объект №")));
        QVERIFY(!out.contains(QStringLiteral("SMS")));
    }

    void interruptedRead() {
        SimProcess sim;
        QVERIFY(sim.start(10, {"--pace"}, siteImage()));
        const QString file = dir_.filePath(QStringLiteral("interrupted.prg"));
        KorvanProcess p;
        p.start({"read", "--port", sim.linkPath(), "--password", "1234", "-o", file});
        QVERIFY(p.waitForError(QStringLiteral("Чтение: блок 3 из 8")));
        p.interrupt();
        const KorvanRun run = p.wait();
        QCOMPARE(run.exitCode, 130);
        QVERIFY(!QFile::exists(file));
    }

    // Ctrl+C or a module that stops answering in the middle of a write: the
    // tool says how far the module got.
    void partialWrites() {
        const QString path = dir_.filePath(QStringLiteral("partial.prg"));
        writeFile(path, siteImage());
        {
            SimProcess sim;
            QVERIFY(sim.start(11));
            KorvanProcess p;
            p.start({"write", path, "--port", sim.linkPath(), "--yes"});
            QVERIFY(p.waitForError(QStringLiteral("Запись: блок 6 из 20")));
            p.interrupt();
            const KorvanRun run = p.wait();
            QCOMPARE(run.exitCode, 130);
            QVERIFY2(run.errText().contains(QStringLiteral("Запись прервана. Модуль подтвердил")),
                     qPrintable(run.errText()));
            QVERIFY(run.errText().contains(QStringLiteral("записаны не полностью")));
        }
        {
            // Four sends of 30 ticks for the job after the module stopped, as in
            // the window (about 36 s). The module quits right after storing its
            // third write, so that write's answer may or may not come out.
            SimProcess sim;
            QVERIFY(sim.start(12, {"--exit-after-writes", "3"}));
            const KorvanRun run = korvan({"write", path, "--port", sim.linkPath(), "--yes"});
            QCOMPARE(run.exitCode, 4);
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("Модуль подтвердил (\\d+) из 20 блоков записи; не подтверждены "
                                                  "\\(адрес\\+длина\\): (\\d+\\+\\d+),"))
                    .match(run.errText());
            QVERIFY2(m.hasMatch(), qPrintable(run.errText()));
            const int acknowledged = m.captured(1).toInt();
            QVERIFY(acknowledged == 2 || acknowledged == 3);
            QCOMPARE(m.captured(2), acknowledged == 2 ? QStringLiteral("128+64") : QStringLiteral("192+54"));
        }
    }

private:
    static void writeFile(const QString& path, const QByteArray& bytes) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }

    QTemporaryDir dir_;
};

QTEST_GUILESS_MAIN(TestKorvanLink)
#include "tst_korvanlink.moc"
