/*
 * Tests the side files: SideField's TAB-separated fields, ReadSideFile's decoding, LoadSideFiles
 * filling SideLists, and SavePortFile writing param2. ReadSideFile decodes Windows-1251 by
 * default, or UTF-8 and UTF-16 after a byte-order mark; on Missing or Failed it leaves the
 * caller's list as it was. Loading reads param2, parame, paramp and paramd from one folder or from
 * SideFolders searched in order, and a failure in one file leaves the rest loaded. Saving keeps
 * param2's later lines, and the encoding it picks must read back line for line.
 */
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

#include "image/SideFiles.h"
#include "image/Text.h"
#include "support/TestLog.h"

namespace {

// QString::toStdString gives UTF-8, so on POSIX the path holds the UTF-8 bytes of names such as
// "no such folder".
std::filesystem::path fsPath(const QString& p) { return std::filesystem::path(p.toStdString()); }

// Side files are Windows-1251: tests write their lines in that code page.
QByteArray cp1251(const QString& text) { return QByteArray::fromStdString(toCp1251(text.toStdU16String())); }

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Inside a void helper, QVERIFY returns only from the helper; the failure is still recorded
    // against the running test.
    QCOMPARE(f.write(bytes), bytes.size());
}

// Converting to QStringList lets QCOMPARE print both sides on a mismatch.
QStringList qt(const SideList& list) {
    QStringList out;
    for (const auto& s : list) out << QString::fromStdU16String(s);
    return out;
}

// These are the zone types expected whenever paramp is absent or rejected.
const QStringList kDefaultZoneTypes{"Вход/Выход", "Объём", "Периметр", "24х часовая", "Пожарная"};

}  // namespace

class TestSideFiles : public QObject {
    Q_OBJECT
private slots:
    void fieldRule_data() {
        // Fields are numbered from 1 and split at each TAB. A field past the last one, or an empty
        // one, comes back as the text "FALSE", so "a\t\tc" has FALSE as field 2. Blanks inside a
        // field are kept.
        QTest::addColumn<QString>("line");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("field");
        QTest::addRow("first of three") << "Вход/Выход\t134\t1" << 1 << "Вход/Выход";
        QTest::addRow("second of three") << "Вход/Выход\t134\t1" << 2 << "134";
        QTest::addRow("third of three") << "Вход/Выход\t134\t1" << 3 << "1";
        QTest::addRow("past the last") << "Вход/Выход\t134\t1" << 4 << "FALSE";
        QTest::addRow("no TAB is its own field 1") << "Периметр" << 1 << "Периметр";
        QTest::addRow("no TAB, field 2") << "Периметр" << 2 << "FALSE";
        QTest::addRow("empty line") << "" << 1 << "FALSE";
        QTest::addRow("empty middle field") << "a\t\tc" << 2 << "FALSE";
        QTest::addRow("leading TAB") << "\tb" << 1 << "FALSE";
        QTest::addRow("after a leading TAB") << "\tb" << 2 << "b";
        QTest::addRow("blanks are kept") << " a \t b " << 2 << " b ";
    }
    void fieldRule() {
        QFETCH(QString, line);
        QFETCH(int, n);
        QFETCH(QString, field);
        QCOMPARE(QString::fromStdU16String(SideField(line.toStdU16String(), n)), field);
    }

    void reading_data() {
        QTest::addColumn<QByteArray>("bytes");
        // Failed rows expect the list still to hold "old", since a failed read must not touch it.
        QTest::addColumn<int>("result");
        QTest::addColumn<QStringList>("lines");
        const auto loaded = int(SideFileRead::Loaded), failed = int(SideFileRead::Failed);
        const QStringList old{"old"};
        QTest::addRow("Windows-1251, CR LF") << cp1251("Клавиатура\t1\r\nРасширитель\t2\r\n") << loaded
                                             << QStringList{"Клавиатура\t1", "Расширитель\t2"};
        // CR LF, LF and a lone CR each end a line, and a final terminator adds no empty line,
        // while empty lines between others are kept.
        QTest::addRow("LF, no end of line after the last") << QByteArray("a\nb") << loaded << QStringList{"a", "b"};
        QTest::addRow("lone CR ends a line too") << QByteArray("a\rb\r") << loaded << QStringList{"a", "b"};
        QTest::addRow("empty lines are lines") << QByteArray("\r\n\r\nx\r\n") << loaded << QStringList{"", "", "x"};
        QTest::addRow("empty file") << QByteArray() << loaded << QStringList{};
        QTest::addRow("UTF-8 with a byte-order mark")
            << QByteArray("\xEF\xBB\xBF") + QString("Объём\t132\t2").toUtf8() << loaded << QStringList{"Объём\t132\t2"};
        // Each invalid UTF-8 byte after the mark becomes U+FFFD, and the rest of the line is kept.
        QTest::addRow("broken UTF-8 after the mark") << QByteArray("\xEF\xBB\xBF"
                                                                   "a\xD0"
                                                                   "b\xFF"
                                                                   "c")
                                                     << loaded << QStringList{"a\uFFFDb\uFFFDc"};
        QTest::addRow("UTF-16 with its mark")
            << QByteArray("\xFF\xFE", 2) + QByteArray(reinterpret_cast<const char*>(u"Пожар\r\n1"), 16) << loaded
            << QStringList{"Пожар", "1"};
        QTest::addRow("without a mark UTF-8 bytes are read as Windows-1251")
            << QString("Ж").toUtf8() << loaded << QStringList{"Р–"};
        QTest::addRow("binary: a NUL byte") << QByteArray("ab\0cd", 5) << failed << old;
        // The size limit is inclusive: exactly kMaxSideFileBytes loads as one line, and one byte
        // more fails.
        QTest::addRow("exactly the limit")
            << QByteArray(int(kMaxSideFileBytes), 'x') << loaded << QStringList{QString(int(kMaxSideFileBytes), 'x')};
        QTest::addRow("one byte over the limit") << QByteArray(int(kMaxSideFileBytes) + 1, 'x') << failed << old;
    }
    void reading() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, result);
        QFETCH(QStringList, lines);
        QTemporaryDir dir;
        const QString path = dir.filePath("paramd");
        writeFile(path, bytes);
        // The list is filled first, so each row shows whether the read replaced it.
        SideList list{u"old"};
        QCOMPARE(int(ReadSideFile(fsPath(path), list)), result);
        QCOMPARE(qt(list), lines);
    }

    void readingWhatIsNoFile() {
        QTemporaryDir dir;
        SideList list{u"old"};
        // A missing file is reported as Missing, apart from Failed, which covers a folder, a pipe
        // and a locked file.
        QCOMPARE(ReadSideFile(fsPath(dir.filePath("missing")), list), SideFileRead::Missing);
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        QCOMPARE(ReadSideFile(fsPath(dir.filePath("folder")), list), SideFileRead::Failed);
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
        QCOMPARE(ReadSideFile(fsPath(dir.filePath("pipe")), list), SideFileRead::Failed);
        QCOMPARE(qt(list), QStringList{"old"});
        if (::geteuid() != 0) {  // root reads it all the same
            const QString locked = dir.filePath("locked");
            writeFile(locked, "1130\tx\r\n");
            // Only WriteOwner is left, which removes read permission from the owner.
            QVERIFY(QFile::setPermissions(locked, QFileDevice::WriteOwner));
            QCOMPARE(ReadSideFile(fsPath(locked), list), SideFileRead::Failed);
            QCOMPARE(qt(list), QStringList{"old"});
        }
    }

    void firstTickWithoutFilesKeepsTheDefaults() {
        QTemporaryDir dir;
        SideLists lists;
        TestLog log;
        // With no side files, the defaults stay and nothing is logged. The CID codes are all FALSE
        // because the default zone lines have no second field.
        const SideFilesLoad r = LoadSideFiles(fsPath(dir.path()), lists, &log);
        QVERIFY(!r.portNumber);
        QVERIFY(!r.zoneTypesLoaded);
        QVERIFY(!r.deviceTypesLoaded);
        QCOMPARE(qt(ZoneTypeNames(lists)), kDefaultZoneTypes);
        QCOMPARE(qt(ZoneTypeCidCodes(lists)), QStringList(5, "FALSE"));
        QVERIFY(lists.EventTextList.empty());
        QVERIFY(DeviceTypeItems(lists).empty());
        QVERIFY(log.lines.empty());
    }

    void firstTickLoadsEveryFile() {
        QTemporaryDir dir;
        writeFile(dir.filePath("param2"), "7\r\nspare\r\n");
        writeFile(dir.filePath("parame"), cp1251("1130\tКража\r\n3130\tВосстановление кражи\r\n"));
        writeFile(dir.filePath("paramp"), cp1251("Вход/Выход\t134\t1\r\nОбъём\t132\r\n\r\n"));
        writeFile(dir.filePath("paramd"), cp1251("Клавиатура\t1\r\nРеле\r\n"));
        SideLists lists;
        TestLog log;
        const SideFilesLoad r = LoadSideFiles(fsPath(dir.path()), lists, &log);
        QCOMPARE(r.portNumber, std::optional<int>(7));
        QCOMPARE(log.of(Memo::Memo2), std::vector<std::string>{"7"});
        QCOMPARE(qt(lists.portNumberList), (QStringList{"7", "spare"}));
        QCOMPARE(qt(lists.EventTextList), (QStringList{"1130\tКража", "3130\tВосстановление кражи"}));

        // Three lines give four items; the appended one is the 24-hour zone.
        QVERIFY(r.zoneTypesLoaded);
        // paramp's empty third line counts as a zone whose fields are all FALSE, and a 24-hour
        // zone with CID 000 and field 3 equal to 35 is appended after the file's lines.
        QCOMPARE(qt(ZoneTypeNames(lists)), (QStringList{"Вход/Выход", "Объём", "FALSE", "24х часовая"}));
        QCOMPARE(qt(ZoneTypeCidCodes(lists)), (QStringList{"134", "132", "FALSE", "000"}));
        QCOMPARE(QString::fromStdU16String(SideField(lists.ZoneTypeList[1], 3)), "FALSE");
        QCOMPARE(QString::fromStdU16String(SideField(lists.ZoneTypeList.back(), 3)), "35");

        QVERIFY(r.deviceTypesLoaded);
        // A device item is field 1, " . Адрес ", then field 2, with FALSE when the address is
        // missing.
        QCOMPARE(qt(DeviceTypeItems(lists)), (QStringList{"Клавиатура . Адрес 1", "Реле . Адрес FALSE"}));
    }

    void portLine_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("port");  // -1: unchanged
        QTest::addColumn<QStringList>("memo");
        QTest::addRow("a number") << QByteArray("12\r\n") << 12 << QStringList{"12"};
        QTest::addRow("blanks around the number") << QByteArray(" 3 \n") << 3 << QStringList{" 3 "};
        QTest::addRow("COM7 is not a number") << QByteArray("COM7") << -1 << QStringList{"COM7"};
        QTest::addRow("empty file: no line 0") << QByteArray() << -1 << QStringList{};
        QTest::addRow("empty line 0") << QByteArray("\r\n5\r\n") << -1 << QStringList{""};
        QTest::addRow("too large for a number")
            << QByteArray("99999999999999999999") << -1 << QStringList{"99999999999999999999"};
        QTest::addRow("binary file") << QByteArray("7\0", 2) << -1 << QStringList{};
    }
    void portLine() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, port);
        QFETCH(QStringList, memo);
        QTemporaryDir dir;
        writeFile(dir.filePath("param2"), bytes);
        SideLists lists;
        TestLog log;
        const auto r = LoadPortFile(fsPath(dir.path()), lists, &log);
        QCOMPARE(r.value_or(-1), port);
        QStringList memoLines;
        for (const auto& l : log.of(Memo::Memo2)) memoLines << QString::fromStdString(l);
        QCOMPARE(memoLines, memo);
    }

    // One file's trouble ends only that file's handling.
    void aBadFileLeavesTheOthers() {
        QTemporaryDir dir;
        writeFile(dir.filePath("param2"), "COM3\r\n");
        // The NUL byte makes paramp binary, so it fails and the default zone types stay, while the
        // other files load or fail on their own.
        writeFile(dir.filePath("paramp"), QByteArray("\x01\x02\0\x03", 4));
        QVERIFY(QDir(dir.path()).mkdir("parame"));
        writeFile(dir.filePath("paramd"), cp1251("Клавиатура\t1\r\n"));
        SideLists lists;
        const SideFilesLoad r = LoadSideFiles(fsPath(dir.path()), lists, nullptr);
        QVERIFY(!r.portNumber);
        // The COM3 line fills the list even though it gives no port number.
        QCOMPARE(qt(lists.portNumberList), QStringList{"COM3"});
        QVERIFY(!r.zoneTypesLoaded);
        QCOMPARE(qt(lists.ZoneTypeList), kDefaultZoneTypes);
        QVERIFY(lists.EventTextList.empty());
        QVERIFY(r.deviceTypesLoaded);
        QCOMPARE(qt(DeviceTypeItems(lists)), QStringList{"Клавиатура . Адрес 1"});
    }

    void savingThePortFile() {
        QTemporaryDir dir;
        SideLists lists;
        // SavePortFile returns the path it wrote; the tests below show an empty path when nothing
        // was written.
        QCOMPARE(SavePortFile(fsPath(dir.path()), lists, u"12"), fsPath(dir.filePath("param2")));
        QFile f(dir.filePath("param2"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("12\r\n"));
        f.close();

        // Further lines are kept, and the file is written in Windows-1251.
        lists.portNumberList = {u"3", u"заметка"};
        QVERIFY(!SavePortFile(fsPath(dir.path()), lists, u"4").empty());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("4\r\n") + cp1251("заметка") + "\r\n");
        f.close();

        SideLists reloaded;
        QCOMPARE(LoadPortFile(fsPath(dir.path()), reloaded, nullptr), std::optional<int>(4));
        // Hidden is included so that a dot-named temporary left behind would show up.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"param2"});
    }

    // What the port dialog saves is what the next load reads, line for line:
    // Windows-1251 without a mark when that is exact, otherwise UTF-8 after a
    // mark (a text whose Windows-1251 bytes open like a mark, or a character
    // the code page lacks).
    void portFileRoundTrip_data() {
        // Windows-1251 is used unless a character is missing from the code page or the encoded
        // text starts like a byte-order mark. In cp1251, "яю" are the bytes FF FE, "юя" are FE FF
        // and "п»ї" are EF BB BF, so those rows switch to UTF-8. The same bytes later in the text
        // do no harm.
        QTest::addColumn<QByteArray>("before");  // param2 before the save; empty for none
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("lines");  // the list saved and read back
        QTest::addColumn<bool>("utf8");
        const QByteArray mark("\xEF\xBB\xBF");
        QTest::addRow("digits") << QByteArray() << "12" << QStringList{"12"} << false;
        QTest::addRow("empty text") << QByteArray() << "" << QStringList{""} << false;
        QTest::addRow("Cyrillic note kept")
            << cp1251("3\r\nзаметка\r\n") << "4" << QStringList{"4", "заметка"} << false;
        QTest::addRow("euro sign is in the code page") << QByteArray() << "€5" << QStringList{"€5"} << false;
        QTest::addRow("mark-like bytes later on") << QByteArray() << "5яю" << QStringList{"5яю"} << false;
        QTest::addRow("FF FE") << QByteArray() << "яю5" << QStringList{"яю5"} << true;
        QTest::addRow("FE FF") << QByteArray() << "юя" << QStringList{"юя"} << true;
        QTest::addRow("EF BB BF") << QByteArray() << "п»ї1" << QStringList{"п»ї1"} << true;
        QTest::addRow("FF FE with a note")
            << cp1251("3\r\nзаметка\r\n") << "яю" << QStringList{"яю", "заметка"} << true;
        QTest::addRow("omega") << QByteArray() << "Ω" << QStringList{"Ω"} << true;
        QTest::addRow("beyond 16 bits") << QByteArray() << "7 😀" << QStringList{"7 😀"} << true;
        QTest::addRow("replacement character") << QByteArray() << "\uFFFD" << QStringList{"\uFFFD"} << true;
        QTest::addRow("UTF-8 note kept") << mark + "3\r\n✓ проверено\r\n"
                                         << "7" << QStringList{"7", "✓ проверено"} << true;
        // An existing UTF-8 file whose text fits the code page is written back in Windows-1251.
        QTest::addRow("UTF-8 file that fits the code page")
            << mark + QString("3\r\nзаметка\r\n").toUtf8() << "4" << QStringList{"4", "заметка"} << false;
    }
    void portFileRoundTrip() {
        QFETCH(QByteArray, before);
        QFETCH(QString, typed);
        QFETCH(QStringList, lines);
        QFETCH(bool, utf8);

        QTemporaryDir dir;
        SideLists lists;
        if (!before.isEmpty()) {
            writeFile(dir.filePath("param2"), before);
            LoadPortFile(fsPath(dir.path()), lists, nullptr);
        }
        QCOMPARE(SavePortFile(fsPath(dir.path()), lists, typed.toStdU16String()), fsPath(dir.filePath("param2")));
        QCOMPARE(qt(lists.portNumberList), lines);

        // Each line, the last one included, ends in CR LF.
        const QString text = lines.join("\r\n") + "\r\n";
        QFile f(dir.filePath("param2"));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), utf8 ? "\xEF\xBB\xBF" + text.toUtf8() : cp1251(text));

        SideLists reloaded;
        LoadPortFile(fsPath(dir.path()), reloaded, nullptr);
        QCOMPARE(qt(reloaded.portNumberList), lines);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"param2"});
    }

    void savingWhereAFolderStands() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("param2"));
        SideLists lists;
        // An empty path means nothing was saved: param2 is a folder, or its folder does not exist.
        QVERIFY(SavePortFile(fsPath(dir.path()), lists, u"5").empty());
        QVERIFY(QFileInfo(dir.filePath("param2")).isDir());
        QVERIFY(SavePortFile(fsPath(dir.filePath("no such folder")), lists, u"5").empty());
    }

    // Program folder, user folder, shared folder: each file comes from the
    // first folder that has it, and param2 goes to the first that takes it.
    void searchOrder_data() {
        // Folders p, u and s are the program, user and shared folders; the second SideFolders
        // argument names u as the user folder. paramp is read from the first folder that has it,
        // and param2 is saved to the first folder that accepts it, which creates a missing user
        // folder.
        QTest::addColumn<QString>("present");    // "folder:file" entries, folders p, u, s
        QTest::addColumn<QString>("readOnly");   // folders that refuse param2
        QTest::addColumn<bool>("userMissing");   // the user folder does not exist yet
        QTest::addColumn<QString>("paramFrom");  // where paramp is found; "-" for nowhere
        QTest::addColumn<QString>("savedTo");    // where param2 is saved; "-" for nowhere
        QTest::addRow("program folder first") << "p:paramp u:paramp s:paramp"
                                              << "" << false << "p"
                                              << "p";
        QTest::addRow("user folder before the shared one") << "u:paramp s:paramp"
                                                           << "p" << false << "u"
                                                           << "u";
        QTest::addRow("shared folder last") << "s:paramp"
                                            << "p" << false << "s"
                                            << "u";
        QTest::addRow("user folder made on the first save") << "s:paramp"
                                                            << "p" << true << "s"
                                                            << "u";
        QTest::addRow("none writable") << "s:paramp"
                                       << "p u s" << false << "s"
                                       << "-";
        QTest::addRow("found nowhere") << ""
                                       << "" << false << "-"
                                       << "p";
    }
    void searchOrder() {
        QFETCH(QString, present);
        QFETCH(QString, readOnly);
        QFETCH(bool, userMissing);
        QFETCH(QString, paramFrom);
        QFETCH(QString, savedTo);
        QTemporaryDir dir;
        const auto folder = [&](const QString& f) { return dir.filePath(f); };
        for (const char* f : {"p", "u", "s"}) QVERIFY(QDir(dir.path()).mkdir(f));
        if (userMissing) QVERIFY(QDir(folder("u")).removeRecursively());
        for (const QString& entry : present.split(' ', Qt::SkipEmptyParts)) {
            const QStringList parts = entry.split(':');
            // A line of its own per folder, to see which one was read.
            writeFile(QDir(folder(parts[0])).filePath(parts[1]), cp1251(parts[0] + "\t001\t1\r\n"));
        }
        // A folder that refuses param2, in a way that holds for root too: an
        // empty one is a plain file instead, one with files has a folder where
        // param2 would go.
        for (const QString& f : readOnly.split(' ', Qt::SkipEmptyParts)) {
            // Permission bits do not stop root, so refusal is built from entry kinds: an empty
            // folder becomes a plain file, and a folder with files gets a subfolder named param2.
            if (QDir(folder(f)).isEmpty()) {
                QVERIFY(QDir(folder(f)).removeRecursively());
                writeFile(folder(f), "not a folder");
            } else {
                QVERIFY(QDir(folder(f)).mkdir("param2"));
            }
        }
        const SideFolders where({fsPath(folder("p")), fsPath(folder("u")), fsPath(folder("s"))}, fsPath(folder("u")));

        SideLists lists;
        const SideFilesLoad r = LoadSideFiles(where, lists, nullptr);
        // paramp was found only if some folder had it, and then field 1 of the first zone line
        // names that folder.
        QCOMPARE(r.zoneTypesLoaded, paramFrom != "-");
        if (r.zoneTypesLoaded) QCOMPARE(QString::fromStdU16String(SideField(lists.ZoneTypeList.front(), 1)), paramFrom);
        const QString found = QString::fromStdString(FindSideFile(where, "paramp").string());
        QCOMPARE(found, paramFrom == "-" ? QString() : QDir(folder(paramFrom)).filePath("paramp"));

        const std::filesystem::path saved = SavePortFile(where, lists, u"3");
        QCOMPARE(QString::fromStdString(saved.string()),
                 savedTo == "-" ? QString() : QDir(folder(savedTo)).filePath("param2"));
        if (savedTo != "-") {
            SideLists reloaded;
            // The port file just saved is the one the next load finds, so it reads back 3.
            QCOMPARE(LoadPortFile(where, reloaded, nullptr), std::optional<int>(3));
        }
    }

    // The files shipped with the program must load and follow their formats.
    void shippedFiles() {
        // QFINDTESTDATA looks the data up relative to the test's source and build folders and
        // gives an empty string when nothing is found.
        const QString data = QFINDTESTDATA("../../data/paramp");
        QVERIFY(!data.isEmpty());
        const QString dir = QFileInfo(data).absolutePath();
        SideLists lists;
        const SideFilesLoad r = LoadSideFiles(fsPath(dir), lists, nullptr);
        QVERIFY(r.zoneTypesLoaded);
        QVERIFY(r.deviceTypesLoaded);
        QVERIFY(lists.ZoneTypeList.size() >= 6);
        for (const auto& line : lists.ZoneTypeList) {
            const QString shown = QString::fromStdU16String(line);
            // Field 3 of a zone line is a byte, 0 to 255, and field 2 is a three-digit CID code.
            const auto code = parseDecimal(SideField(line, 3));
            QVERIFY2(code && *code >= 0 && *code <= 255, qPrintable(shown));
            QVERIFY2((*code & 0x0C) == 0, qPrintable(shown));  // bits 2 and 3 are the restore and siren flags
            const auto cid = SideField(line, 2);
            QVERIFY2(cid.size() == 3 && parseDecimal(cid), qPrintable(shown));
        }
        QVERIFY(lists.DeviceTypeList.size() >= 3);
        for (const auto& line : lists.DeviceTypeList) {
            // A device address, trimmed of blanks, lies in 0 to 254.
            const auto address = parseDecimal(trimmed(SideField(line, 2)));
            QVERIFY2(address && *address >= 0 && *address < 255, qPrintable(QString::fromStdU16String(line)));
        }
        QVERIFY(lists.EventTextList.size() >= 30);
        for (const auto& line : lists.EventTextList) {
            const auto code = SideField(line, 1);
            const QString shown = QString::fromStdU16String(line);
            // An event line starts with a four-digit code beginning with 1 or 3 and has a
            // non-empty text in field 2.
            QVERIFY2(code.size() == 4 && parseDecimal(code) && (code[0] == u'1' || code[0] == u'3'), qPrintable(shown));
            QVERIFY2(SideField(line, 2) != u"FALSE", qPrintable(shown));
        }
    }
};

// QTEST_GUILESS_MAIN creates a core application without a GUI, which is all these file tests need.
QTEST_GUILESS_MAIN(TestSideFiles)
#include "tst_sidefiles.moc"
