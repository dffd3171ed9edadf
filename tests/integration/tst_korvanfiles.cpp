// `korvan show`, `diff` and `journal` on fixture files, as a script runs them:
// what goes to standard output, the exit codes, and the refusal of files that
// are no project.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include "KorvanRun.h"
#include "support/ImageBuilder.h"
#include "support/ImageBytes.h"

namespace {}  // namespace

// Qt Test runs each private slot as one test, initTestCase first and then the rest in declaration
// order. Every slot shares the temporary folder dir_ and the files written into it.
class TestKorvanFiles : public QObject {
    Q_OBJECT
private slots:
    // This runs once before any test, so site_ and changed_ hold valid paths for every later slot.
    void initTestCase() {
        QVERIFY(dir_.isValid());
        site_ = write(QStringLiteral("site.prg"), bytesOf(RealisticImage()));
        // changed.prg differs from site.prg in exactly two places: zone 3's partition byte becomes
        // 6 and user code 2's digits become "9999". diffs_data and diffJson expect exactly these
        // two differences.
        changed_ = write(
            QStringLiteral("changed.prg"),
            bytesOf(
                ImageBuilder(RealisticImage()).byte(mem::zonePartition(3), 6).code(mem::userCode(2), "9999").image()));
        // The three side files are copied next to the images so that "--program-dir dir_" finds
        // them. showJson relies on parame for event descriptions.
        for (const char* side : {"paramp", "parame", "paramd"})
            QFile::copy(QStringLiteral(SIDE_FILES_DIR "/%1").arg(QLatin1String(side)),
                        dir_.filePath(QLatin1String(side)));
    }

    // Without --show-secrets, codes print as "****". Without --all, no hidden field appears, so
    // the text "скрыто" is absent.
    void showByPage() {
        const KorvanRun run = korvan({"show", site_, "--program-dir", dir_.path()});
        QCOMPARE(run.exitCode, 0);
        const QString out = run.outText();
        QVERIFY(out.startsWith(QStringLiteral("[Объект]\n  Объект № = 004512\n")));
        QVERIFY(out.contains(QStringLiteral("\n[Характеристики]\n")));
        QVERIFY(out.contains(QStringLiteral("  Зона № 4 · SMS: GSM номера = GSM1, GSM10\n")));
        QVERIFY(out.contains(QStringLiteral("  Код 1 · Цифры = ****\n")));
        QVERIFY(!out.contains(QStringLiteral("скрыто")));
        // The device list's rows, and none after the last device.
        QVERIFY(out.contains(QStringLiteral("  Устройство 3 · Адрес = 17\n")));
        // Rows stop at the last device present, so no row for device 4 is printed.
        QVERIFY(!out.contains(QStringLiteral("Устройство 4")));
        // A successful run writes nothing to standard error.
        QVERIFY(run.err.isEmpty());

        // The page name is given in lower case and still selects "[Коды и Разделы]", so page names
        // match regardless of case. --all brings in hidden fields marked "(скрыто)", and
        // --show-secrets prints code 1 as 1037.
        const KorvanRun page = korvan({"show", site_, "--page", "коды и разделы", "--show-secrets", "--all"});
        QCOMPARE(page.exitCode, 0);
        QVERIFY(page.outText().startsWith(QStringLiteral("[Коды и Разделы]\n")));
        QVERIFY(page.outText().contains(QStringLiteral("  Код 1 · Цифры = 1037\n")));
        QVERIFY(page.outText().contains(QStringLiteral("(скрыто)")));
        // With --page, only that page is printed.
        QVERIFY(!page.outText().contains(QStringLiteral("[Объект]")));

        // "Зоны" names no page. The run exits with 2, and the message lists the page names; the
        // test checks for "Характеристики" among them.
        const KorvanRun unknown = korvan({"show", site_, "--page", "Зоны"});
        QCOMPARE(unknown.exitCode, 2);
        QVERIFY(unknown.errText().contains(QStringLiteral("Характеристики")));
    }

    // JSON output carries a format tag, a version and one entry per field with key, index, value
    // and hidden.
    void showJson() {
        const KorvanRun run = korvan({"show", site_, "--json", "--program-dir", dir_.path()});
        QCOMPARE(run.exitCode, 0);
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(run.out, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        QCOMPARE(doc["format"].toString(), QStringLiteral("korvan-show"));
        QCOMPARE(doc["version"].toInt(), 1);
        int hidden = 0;
        for (const QJsonValue& f : doc["fields"].toArray()) {
            // The bool adds 0 or 1. A positive total shows that JSON includes hidden fields even
            // without --all, unlike the text form.
            hidden += f["hidden"].toBool();
            // The read password is masked in JSON as well when --show-secrets is absent.
            if (f["key"] == QStringLiteral("module.readPassword"))
                QCOMPARE(f["value"].toString(), QStringLiteral("****"));
            // QJsonValue compares directly with a string or an int. Record 1's event has a
            // description only if parame was found in --program-dir.
            if (f["key"] == QStringLiteral("journal.event") && f["index"] == 1)
                QVERIFY(!f["value"].toString().isEmpty());  // the description from parame
        }
        QVERIFY(hidden > 0);
    }

    // Each row gives the diff arguments, the expected exit code and the whole expected standard
    // output. Exit 0 means no differences and 1 means some were found.
    void diffs_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("out");
        QTest::addRow("same") << QStringList{"site.prg", "site.prg"} << 0 << "Нет различий\n";
        // The code difference is listed before the zone difference. Without --show-secrets, a
        // changed code shows only "изменён". The partition byte written as 6 prints as "7" and the
        // original 3 as "4", one above the stored value.
        QTest::addRow("a zone and a code") << QStringList{"site.prg", "changed.prg"} << 1
                                           << "Коды и Разделы / Код 2 · Цифры: изменён\n"
                                              "Характеристики / Зона № 3 · Раздел: \"4\" -> \"7\"\n"
                                              "Различий: 2\n";
        // With --show-secrets, the old and new digits of code 2 are printed.
        QTest::addRow("secrets shown") << QStringList{"site.prg", "changed.prg", "--show-secrets"} << 1
                                       << "Коды и Разделы / Код 2 · Цифры: \"1074\" -> \"9999\"\n"
                                          "Характеристики / Зона № 3 · Раздел: \"4\" -> \"7\"\n"
                                          "Различий: 2\n";
    }
    void diffs() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, out);
        // Only bare .prg names become paths in dir_, so flags such as --show-secrets pass through
        // unchanged.
        for (QString& a : arguments)
            if (a.endsWith(QLatin1String(".prg"))) a = dir_.filePath(a);
        const KorvanRun run = korvan(QStringList{"diff"} + arguments);
        QCOMPARE(run.exitCode, exitCode);
        // The whole output is compared, so line order and the final count line must match exactly.
        QCOMPARE(run.outText(), out);
    }

    // The same two differences appear in JSON, in the same order as the text form: d[0] is code 2
    // and d[1] is zone 3's partition.
    void diffJson() {
        const KorvanRun run = korvan({"diff", site_, changed_, "--json"});
        QCOMPARE(run.exitCode, 1);
        const QJsonDocument doc = QJsonDocument::fromJson(run.out);
        QCOMPARE(doc["format"].toString(), QStringLiteral("korvan-diff"));
        QCOMPARE(doc["same"].toBool(), false);
        const QJsonArray d = doc["differences"].toArray();
        QCOMPARE(d.size(), 2);
        QCOMPARE(d[1]["key"].toString(), QStringLiteral("zone.partition"));
        QCOMPARE(d[1]["index"].toInt(), 3);
        // The hex fields hold the raw stored bytes, 03 and 06, not the displayed 4 and 7.
        QCOMPARE(d[1]["a"]["hex"].toString(), QStringLiteral("03"));
        QCOMPARE(d[1]["b"]["hex"].toString(), QStringLiteral("06"));
        // Each difference names the underlying bytes it came from.
        QCOMPARE(d[1]["bytes"][0]["name"].toString(), QStringLiteral("ZonePartitions"));
        // A masked code gives its side no hex, so the secret digits do not leak through the raw
        // bytes either.
        QCOMPARE(d[0]["a"]["hex"].toString(), QString());  // a masked code
    }

    // RFC 4180: a header, then 50 rows newest first, CRLF line ends.
    void journalCsv() {
        // TZ=UTC in the child's environment makes the printed times independent of the host's time
        // zone.
        const KorvanRun run = korvan({"journal", site_, "--csv", "--program-dir", dir_.path()}, {"TZ=UTC"});
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = run.outText().split(QStringLiteral("\r\n"));
        // Splitting on CRLF leaves an empty last piece: 1 header + 50 rows + 1 empty = 52.
        QCOMPARE(lines.size(), 52);  // header, 50 rows, and the empty text after the last CRLF
        QCOMPARE(lines[0], QStringLiteral("Время,Код,Событие,Раздел/Прибор,Зона/Код"));
        QVERIFY(lines[51].isEmpty());
        // The rows begin with the time, so comparing them as strings checks that the first row
        // sorts after the last, which means newest first.
        QVERIFY(lines[1] > lines[50]);
        QVERIFY2(lines[1].endsWith(QStringLiteral(",2,49")), qPrintable(lines[1]));  // record 49 is the newest
        // Without --csv or --program-dir, the text form still prints 51 newline-terminated lines.
        const KorvanRun text = korvan({"journal", site_});
        QCOMPARE(text.exitCode, 0);
        QCOMPARE(text.outText().count(QLatin1Char('\n')), 51);
    }

    // --excel: the byte-order mark and ";"; cleared and erased records are left
    // out of both forms; --excel alone is a usage error.
    void journalCsvForASpreadsheet_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("header");
        QTest::addRow("RFC 4180") << QStringList{"--csv"} << "Время,Код,Событие,Раздел/Прибор,Зона/Код";
        QTest::addRow("spreadsheet") << QStringList{"--csv", "--excel"} << "Время;Код;Событие;Раздел/Прибор;Зона/Код";
    }
    // Records 10 and up are cleared to 0x00, except record 49, which is filled with 0xFF. Only
    // records 0 to 9 still hold events.
    void journalCsvForASpreadsheet() {
        QFETCH(QStringList, options);
        QFETCH(QString, header);
        ImageBuilder b(RealisticImage());
        // For example, r = 10 and r = 48 are zero-filled, and r = 49 becomes all 0xFF.
        for (int r = 10; r < mem::kEventLogRecords; ++r) b.fill(mem::eventLogRecord(r), r == 49 ? 0xFF : 0x00);
        const QString file = write(QStringLiteral("cleared.prg"), bytesOf(b.image()));
        const KorvanRun run =
            korvan(QStringList{"journal", file} + options + QStringList{"--program-dir", dir_.path()}, {"TZ=UTC"});
        QCOMPARE(run.exitCode, 0);
        const bool spreadsheet = options.contains("--excel");
        // Only the spreadsheet form starts with the UTF-8 byte-order mark EF BB BF.
        QCOMPARE(run.out.startsWith("\xEF\xBB\xBF"), spreadsheet);
        // The three mark bytes are dropped before decoding, so the header comparison sees the text
        // alone.
        const QString text = QString::fromUtf8(run.out.mid(spreadsheet ? 3 : 0));
        const QStringList lines = text.split(QStringLiteral("\r\n"));
        // 1 header + 10 records + 1 empty piece = 12. Both the zeroed records and the 0xFF-filled
        // record are left out.
        QCOMPARE(lines.size(), 12);  // header, the 10 records that hold an event, the empty text after the last CRLF
        QCOMPARE(lines[0], header);
        // No row carries the date 1900-01-01, so no cleared record slipped into the output.
        QVERIFY(!text.contains(QStringLiteral("1900-01-01")));
        // Record 9 is now the newest, so it comes first, with the separator of that form.
        QVERIFY2(lines[1].endsWith(spreadsheet ? QStringLiteral(";2;9") : QStringLiteral(",2,9")),
                 qPrintable(lines[1]));

        // --excel without --csv is a usage error, and the message names --csv.
        const KorvanRun alone = korvan({"journal", file, "--excel"});
        QCOMPARE(alone.exitCode, 2);
        QVERIFY2(alone.errText().contains(QStringLiteral("--csv")), qPrintable(alone.errText()));
    }

    // Whatever is no project file is refused with a message and exit code 2.
    void badFiles_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("message");
        QTest::addRow("missing") << "show"
                                 << "missing.prg"
                                 << "не найден";
        // Files of the wrong size are refused with their actual size in the message.
        QTest::addRow("short") << "show"
                               << "short.prg"
                               << "100 байт";
        QTest::addRow("long") << "diff"
                              << "long.prg"
                              << "5000 байт";
        QTest::addRow("a folder") << "journal"
                                  << "folder.prg"
                                  << "не файл";
        // Files given to write are refused by the same checks as those for show, diff and journal.
        QTest::addRow("empty") << "write"
                               << "empty.prg"
                               << "0 байт";
        // Refused before the port is opened, as the window's write-all refuses it.
        QTest::addRow("half an address") << "write"
                                         << "halfaddress.prg"
                                         << "«IP адрес 2»";
    }
    void badFiles() {
        QFETCH(QString, command);
        QFETCH(QString, file);
        QFETCH(QString, message);
        // The fixtures are rewritten for every row, so no row depends on the order in which rows
        // run.
        write(QStringLiteral("short.prg"), QByteArray(100, 1));
        write(QStringLiteral("long.prg"), QByteArray(5000, 1));
        write(QStringLiteral("empty.prg"), QByteArray());
        write(QStringLiteral("halfaddress.prg"),
              bytesOf(ImageBuilder(RealisticImage()).text(mem::IpAddress2, "10.0.").image()));
        // mkpath also succeeds when the folder already exists from an earlier row.
        QDir(dir_.path()).mkpath(QStringLiteral("folder.prg"));
        QStringList args{command, dir_.filePath(file)};
        // diff needs a second file. site_ comes second, so the bad file is the first argument.
        if (command == QLatin1String("diff")) args << site_;
        // /dev/null and --yes let write go ahead without a prompt, so any refusal must come from
        // checking the file.
        if (command == QLatin1String("write"))
            args << "--port"
                 << "/dev/null"
                 << "--yes";
        const KorvanRun run = korvan(args);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.errText().contains(message), qPrintable(run.errText()));
        // A refused file produces nothing on standard output.
        QVERIFY(run.out.isEmpty());
    }

    void usageAndVersion() {
        const KorvanRun version = korvan({"--version"});
        QCOMPARE(version.exitCode, 0);
        // The expected version text comes from the KORVAN_VERSION_TEXT macro, so the test follows
        // the build's version.
        QCOMPARE(version.outText(), QStringLiteral("korvan %1\n").arg(QStringLiteral(KORVAN_VERSION_TEXT)));
        const KorvanRun help = korvan({"--help"});
        QCOMPARE(help.exitCode, 0);
        // The general help lists the exit codes, including 130, the code of an interrupted run. It
        // also lists the remote write command and the diff JSON format.
        for (const char* text : {"Exit codes:", "130", "korvan remote write", "korvan-diff"})
            QVERIFY(help.outText().contains(QLatin1String(text)));
        // No arguments, an unknown command, an unknown option and an unfinished remote command
        // each exit with 2.
        QCOMPARE(korvan({}).exitCode, 2);
        QCOMPARE(korvan({"frobnicate"}).exitCode, 2);
        QCOMPARE(korvan({"show", site_, "--bogus"}).exitCode, 2);
        QCOMPARE(korvan({"remote", "listen"}).exitCode, 2);
        // The output folder is checked before the module is asked anything.
        const KorvanRun unwritable = korvan({"read", "--port", "/dev/null", "-o", "/no/such/folder/x.prg"});
        QCOMPARE(unwritable.exitCode, 2);
    }

    // Arguments that cannot mean what was typed are refused before anything
    // is opened, saying what is expected: a password taken modulo 65536 or a
    // port name taken for a missing device would read or write the wrong thing.
    void badArguments_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        // The password and port messages are shared by several rows, and each states the accepted
        // range.
        const QString password = QStringLiteral("пароль на чтение, число от 0 до 65535");
        const QString port = QStringLiteral("номер порта от 1 до 99 или путь к устройству");
        QTest::addRow("password in letters")
            << QStringList{"read", "--port", "/dev/null", "--password", "abc", "-o", "x.prg"} << password;
        QTest::addRow("password too big")
            << QStringList{"read", "--port", "/dev/null", "--password", "70000", "-o", "x.prg"} << password;
        QTest::addRow("negative password")
            << QStringList{"read", "--port", "/dev/null", "--password", "-1", "-o", "x.prg"} << password;
        // "--password=" gives an empty value, which is refused like a non-number.
        QTest::addRow("empty password") << QStringList{"remote", "read", "--password=", "-o", "x.prg"} << password;
        QTest::addRow("port number too big") << QStringList{"read", "--port", "99999999999", "-o", "x.prg"} << port;
        QTest::addRow("port 0") << QStringList{"write", "site.prg", "--port", "0", "--yes"} << port;
        // A Windows name such as COM3 is refused. Only a number from 1 to 99 or a device path is
        // accepted.
        QTest::addRow("a Windows port name") << QStringList{"read", "--port", "COM3", "-o", "x.prg"} << port;
        QTest::addRow("repeated port") << QStringList{"read", "--port", "1", "--port", "2", "-o", "x.prg"}
                                       << QStringLiteral("параметр --port указан дважды");
        // "--output=b.prg" counts as a repeat of "-o a.prg", so the long and short forms are one
        // option.
        QTest::addRow("repeated output") << QStringList{"read", "--port", "1", "-o", "a.prg", "--output=b.prg"}
                                         << QStringLiteral("параметр --output указан дважды");
        QTest::addRow("repeated flag") << QStringList{"show", "site.prg", "--json", "--json"}
                                       << QStringLiteral("параметр --json указан дважды");
        QTest::addRow("unknown option") << QStringList{"show", "site.prg", "--bogus=1"}
                                        << QStringLiteral("неизвестный параметр --bogus");
        // One dash opens short options, and there is only -o.
        QTest::addRow("one dash before a word")
            << QStringList{"show", "site.prg", "-json"} << QStringLiteral("неизвестный параметр -j");
        // A flag given a value is refused, and the whole "--json=1" is named.
        QTest::addRow("a flag given a value")
            << QStringList{"show", "site.prg", "--json=1"} << QStringLiteral("неизвестный параметр --json=1");
        QTest::addRow("no value at the end")
            << QStringList{"read", "--port", "1", "-o"} << QStringLiteral("параметру --output нужно значение");
        // After "--", "--json" is a second file name, so show reports that it needs exactly one
        // file.
        QTest::addRow("an option after --")
            << QStringList{"show", "--", "site.prg", "--json"} << QStringLiteral("show: нужен один файл проекта");
    }
    void badArguments() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        for (QString& a : arguments)
            if (a.endsWith(QLatin1String(".prg")) && !a.startsWith(QLatin1String("--"))) a = dir_.filePath(a);
        const KorvanRun run = korvan(arguments);
        QCOMPARE(run.exitCode, 2);
        QVERIFY2(run.errText().contains(message), qPrintable(run.errText()));
        QVERIFY(run.out.isEmpty());
        // No refused read may leave an output file behind.
        QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("x.prg"))));
    }

    // "--" ends the options: what follows is a file name, even "--help".
    void argumentsAfterDoubleDash() {
        // Options before "--" still apply, so the output is show's JSON.
        const KorvanRun run = korvan({"show", "--json", "--", site_});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(QJsonDocument::fromJson(run.out)["format"].toString(), QStringLiteral("korvan-show"));
        // After "--", "--help" is a file name that does not exist. The run exits with 2, and the
        // message quotes that name in «».
        const KorvanRun help = korvan({"show", "--", "--help"});
        QCOMPARE(help.exitCode, 2);
        QVERIFY2(help.errText().contains(QStringLiteral("«--help»")), qPrintable(help.errText()));
        QVERIFY(help.out.isEmpty());
    }

    // A command's --help prints its own part: its synopsis and options, not
    // every other command's.
    void commandHelp_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("firstLine");
        QTest::addColumn<QStringList>("options");
        QTest::addRow("read")
            << QStringList{"read", "--help"}
            << "korvan read --port N|DEVICE [--password P] -o FILE.prg [--fast] [--program-dir D] [--trace]"
            << QStringList{"--port N|DEVICE", "--password P", "-o, --output FILE", "--trace"};
        // --help after a command's file still prints that command's help and exits with 0.
        QTest::addRow("show, after its file")
            << QStringList{"show", "site.prg", "--help"}
            << "korvan show FILE.prg [--page NAME] [--json] [--show-secrets] [--all] [--program-dir D]"
            << QStringList{"--page NAME", "--all"};
        QTest::addRow("remote write") << QStringList{"remote", "write", "--help"}
                                      << "korvan remote write FILE.prg [--listen [HOST:]PORT] [--timeout S] "
                                         "[--object N | --any-object] [--yes] [--verify] [--file-clock] "
                                         "[--fast] [--show-secrets] [--program-dir D] [--trace]"
                                      << QStringList{"--listen [HOST:]PORT", "--timeout S", "--yes", "--object N",
                                                     "--any-object"};
    }
    void commandHelp() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, firstLine);
        QFETCH(QStringList, options);
        const KorvanRun run = korvan(arguments);
        QCOMPARE(run.exitCode, 0);
        const QString text = run.outText();
        // section() takes the text before the first newline, which is the synopsis.
        QCOMPARE(text.section(QLatin1Char('\n'), 0, 0), firstLine);
        for (const QString& o : options)
            QVERIFY2(text.contains(QStringLiteral("\n  ") + o + QLatin1Char('\n')), qPrintable(o));
        // Each command's help includes the exit-code row for 130.
        QVERIFY2(text.contains(QStringLiteral("\n  130  ")), qPrintable(text));
        // No other command's synopsis.
        QCOMPARE(text.count(QStringLiteral("korvan ")), 1);
    }

private:
    // The bytes are written under name in dir_, and the full path is returned even if opening
    // fails. QFile closes and flushes when f goes out of scope.
    QString write(const QString& name, const QByteArray& bytes) {
        QFile f(dir_.filePath(name));
        if (f.open(QIODevice::WriteOnly)) f.write(bytes);
        return f.fileName();
    }

    // QTemporaryDir deletes the folder and everything in it when the test object is destroyed.
    QTemporaryDir dir_;
    QString site_, changed_;
};

// QTEST_GUILESS_MAIN provides main with a QCoreApplication, since these tests only start processes
// and read files.
QTEST_GUILESS_MAIN(TestKorvanFiles)
#include "tst_korvanfiles.moc"
