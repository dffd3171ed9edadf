/*
 * Checks HistoryStore, which keeps each read or written image as a .prg file in a folder named
 * after the image's object number, under a root folder. File names carry a keep order of at least
 * six digits, the local time and a kind. parseFileName reads these names back and also accepts an
 * earlier form without an order. list returns entries newest first and objects the folder names.
 * Bounds on file count and total bytes make keep remove the oldest entries by keep order. Further
 * tests cover permissions, name collisions and failure reports.
 */
#include <QtTest>

#include <sys/stat.h>

#include "history/HistoryStore.h"
#include "image/MemoryMap.h"

namespace fs = std::filesystem;

namespace {

fs::path fsPath(const QString& p) { return fs::path(p.toStdString()); }

// Builds an image filled with fill whose object-number field holds objectNumber followed by zeros,
// cut at the field size. Different fill values let a test tell kept files apart by content.
Image imageOf(const char* objectNumber, std::uint8_t fill = 0x11) {
    Image image;
    image.fill(fill);
    std::fill_n(image.begin() + mem::ObjectNumber.address, mem::ObjectNumber.size, std::uint8_t(0));
    for (std::size_t i = 0; objectNumber[i] && i < mem::ObjectNumber.size; ++i)
        image[mem::ObjectNumber.address + i] = std::uint8_t(objectNumber[i]);
    return image;
}

// All times fall on one day at hour 10; only minute and second vary.
LocalDateTime at(int minute, int second = 0) { return {2026, 12, 12, 10, minute, second}; }

// Gives "object/filename" for each entry, in list order.
QStringList names(const std::vector<HistoryEntry>& entries) {
    QStringList out;
    for (const HistoryEntry& e : entries) out << QString::fromStdString(e.object + "/" + e.path.filename().string());
    return out;
}

}  // namespace

class TestHistoryStore : public QObject {
    Q_OBJECT
private slots:
    void fileNamesRoundTrip_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("ours");
        QTest::addColumn<quint64>("order");
        // A name with an order needs it non-zero and at least six digits, zero-padded; longer
        // orders are written out in full.
        QTest::addRow("read") << "000007_2026-12-12_09-05-07_read.prg" << true << quint64(7);
        QTest::addRow("write, past six digits") << "1234567_2026-12-12_09-05-07_write.prg" << true << quint64(1234567);
        // The earlier form has no order and parses with order 0. It may carry a sequence -N after
        // the kind, but -1 is never written, and a name with both an order and a sequence is
        // refused.
        QTest::addRow("earlier form") << "2026-12-12_09-05-07_read.prg" << true << quint64(0);
        QTest::addRow("earlier form, third of its second") << "2026-12-12_09-05-07_write-3.prg" << true << quint64(0);
        QTest::addRow("order and a sequence") << "000007_2026-12-12_09-05-07_write-3.prg" << false << quint64(0);
        QTest::addRow("order 0") << "000000_2026-12-12_09-05-07_read.prg" << false << quint64(0);
        QTest::addRow("short order") << "07_2026-12-12_09-05-07_read.prg" << false << quint64(0);
        QTest::addRow("sequence 1 is never spelled") << "2026-12-12_09-05-07_read-1.prg" << false << quint64(0);
        QTest::addRow("other kind") << "000007_2026-12-12_09-05-07_copy.prg" << false << quint64(0);
        QTest::addRow("user's own file") << "site backup.prg" << false << quint64(0);
        // A save's temporary file starts with a dot and ends in .tmp, so it is never taken for an
        // entry.
        QTest::addRow("temporary of a save")
            << ".000007_2026-12-12_09-05-07_read.prg.12-0123456789ab.tmp" << false << quint64(0);
        QTest::addRow("letters in the date") << "000007_2026-1x-12_09-05-07_read.prg" << false << quint64(0);
        QTest::addRow("a comparison's read") << "000008_2026-12-12_09-05-07_compare.prg" << true << quint64(8);
        QTest::addRow("a verification's read") << "000009_2026-12-12_09-05-07_verify.prg" << true << quint64(9);
        // A kind may name another object after -as-. That object must be non-empty and may not
        // hold characters such as dots or %.
        QTest::addRow("a write of another object number")
            << "000010_2026-12-12_09-05-07_write-as-7311.prg" << true << quint64(10);
        QTest::addRow("a verification's read of another object number")
            << "000010_2026-12-12_09-05-07_verify-as-7311.prg" << true << quint64(10);
        QTest::addRow("path characters after -as-")
            << "000010_2026-12-12_09-05-07_read-as-..%2F.prg" << false << quint64(0);
        QTest::addRow("no object after -as-") << "000010_2026-12-12_09-05-07_write-as-.prg" << false << quint64(0);
    }
    // Parses each name. For names with a non-zero order it rebuilds the name with fileName, so
    // both directions must agree; earlier-form names are only parsed.
    void fileNamesRoundTrip() {
        QFETCH(QString, name);
        QFETCH(bool, ours);
        QFETCH(quint64, order);
        const auto e = HistoryStore::parseFileName(name.toStdString());
        QCOMPARE(e.has_value(), ours);
        if (!ours) return;
        QCOMPARE(quint64(e->order), order);
        if (order)
            QCOMPARE(QString::fromStdString(HistoryStore::fileName(e->order, e->when, e->kind, e->writtenObject)),
                     name);
    }

    void objectFolderFromTheImage_data() {
        QTest::addColumn<QByteArray>("number");
        QTest::addColumn<QString>("folder");
        // Folder names keep letters and digits and drop dots and slashes. A number that leaves
        // nothing, or is empty, becomes "none".
        QTest::addRow("digits") << QByteArray("1234") << "1234";
        QTest::addRow("six characters") << QByteArray("12AB56") << "12AB56";
        QTest::addRow("empty") << QByteArray("") << "none";
        QTest::addRow("path characters dropped") << QByteArray("../12") << "12";
        QTest::addRow("only punctuation") << QByteArray("/./") << "none";
    }
    void objectFolderFromTheImage() {
        QFETCH(QByteArray, number);
        QFETCH(QString, folder);
        QCOMPARE(QString::fromStdString(HistoryStore::objectFolder(imageOf(number.constData()))), folder);
    }

    // The five keeps share one keep order across objects, so the 0777 entry takes order 3 between
    // the 1234 entries. list sorts all objects together newest first, the later order first within
    // one second. list("0777") filters one object, and objects() returns the folder names sorted.
    void keepsEntriesPerObjectNewestFirst() {
        QTemporaryDir dir;
        HistoryStore store(fsPath(dir.path()));
        QVERIFY(store.keep(imageOf("1234", 1), HistoryKind::Read, at(1)).ok);
        QVERIFY(store.keep(imageOf("1234", 2), HistoryKind::Write, at(2)).ok);
        QVERIFY(store.keep(imageOf("0777", 3), HistoryKind::Read, at(3)).ok);
        // Two in the same second: neither overwrites the other, and the later sorts first.
        QVERIFY(store.keep(imageOf("1234", 4), HistoryKind::Read, at(3)).ok);
        const HistoryKeepResult last = store.keep(imageOf("1234", 5), HistoryKind::Write, at(3));
        QVERIFY(last.ok);

        QCOMPARE(names(store.list()),
                 QStringList({"1234/000005_2026-12-12_10-03-00_write.prg", "1234/000004_2026-12-12_10-03-00_read.prg",
                              "0777/000003_2026-12-12_10-03-00_read.prg", "1234/000002_2026-12-12_10-02-00_write.prg",
                              "1234/000001_2026-12-12_10-01-00_read.prg"}));
        QCOMPARE(store.list("0777").size(), std::size_t(1));
        QCOMPARE(store.objects(), std::vector<std::string>({"0777", "1234"}));

        QFile f(QString::fromStdString(last.path.string()));
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The kept file holds exactly the 4096 bytes of the image it was given.
        QCOMPARE(f.readAll(), QByteArray(reinterpret_cast<const char*>(imageOf("1234", 5).data()), 4096));
    }

    void boundRemovesTheOldest_data() {
        QTest::addColumn<int>("maxFiles");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<int>("left");
        // With 4096-byte entries, 2*4096+100 bytes fit two entries but not three. 10 bytes fit
        // none, yet the newest entry is kept.
        QTest::addRow("by count") << 3 << (qint64(1) << 30) << 3;
        QTest::addRow("by size") << 100 << qint64(2 * 4096 + 100) << 2;
        QTest::addRow("one entry always stays") << 5 << qint64(10) << 1;
    }
    // Keeps five entries at minutes 0..4 over objects 0001, 0002, 0001, 0003, 0001 and checks that
    // the survivors are the newest, in order.
    void boundRemovesTheOldest() {
        QFETCH(int, maxFiles);
        QFETCH(qint64, maxBytes);
        QFETCH(int, left);
        QTemporaryDir dir;
        HistoryStore store(fsPath(dir.path()), {std::size_t(maxFiles), std::uintmax_t(maxBytes)});
        // A file of the user's own in an object folder is neither counted nor removed.
        QVERIFY(QDir(dir.path()).mkpath("0002"));
        QFile own(dir.filePath("0002/notes.txt"));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.close();
        const char* objects[] = {"0001", "0002", "0001", "0003", "0001"};
        for (int i = 0; i < 5; ++i)
            QVERIFY(store.keep(imageOf(objects[i]), i % 2 ? HistoryKind::Write : HistoryKind::Read, at(i)).ok);

        const std::vector<HistoryEntry> entries = store.list();
        QCOMPARE(int(entries.size()), left);
        for (int i = 0; i < left; ++i) QCOMPARE(entries[std::size_t(i)].when, at(4 - i));
        QVERIFY(own.exists());
        // An object folder the bound emptied is gone unless it holds other files.
        QCOMPARE(QDir(dir.filePath("0003")).exists(), left >= 2);
        // The 0002 entry from minute 1 is removed in every row, but notes.txt keeps its folder.
        QVERIFY(QDir(dir.filePath("0002")).exists());
    }

    // A full store whose clock went back (or repeats the last hour of summer
    // time) keeps the new entry and drops the oldest by keep order; an entry
    // of the earlier naming counts as older than any new one.
    void theEntryJustKeptStaysWhateverTheClock() {
        // The earlier-form file is named 11:00, later than the new entries at 10:30 and 10:05, yet
        // it counts as oldest because it has no keep order. With a limit of two files, each
        // further keep removes the oldest by order: first that file, then 000001. Each time, the
        // entry just kept is listed first although its time is earlier.
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("1234"));
        QFile earlier(dir.filePath("1234/2026-12-12_11-00-00_read.prg"));
        QVERIFY(earlier.open(QIODevice::WriteOnly));
        QCOMPARE(earlier.write(QByteArray(4096, 0)), qint64(4096));
        earlier.close();
        HistoryStore store(fsPath(dir.path()), {2, std::uintmax_t(1) << 30});
        // Takes order 1 and makes two files, so nothing is removed yet.
        QVERIFY(store.keep(imageOf("1234", 1), HistoryKind::Read, at(30)).ok);
        for (int i = 0; i < 2; ++i) {
            const HistoryKeepResult back = store.keep(imageOf("1234", 2), HistoryKind::Write, at(5));
            QVERIFY(back.ok);
            QVERIFY(fs::exists(back.path));
            QCOMPARE(back.removed, 1);
            QCOMPARE(store.list().front().path, back.path);
        }
        QCOMPARE(names(store.list()), QStringList({"1234/000003_2026-12-12_10-05-00_write.prg",
                                                   "1234/000002_2026-12-12_10-05-00_write.prg"}));
    }

    // A name another program has taken since the store looked (here: a folder
    // the listing does not count) is never replaced; the next order is used.
    void aTakenNameIsNeverReplaced() {
        QTemporaryDir dir;
        // The listing does not count a folder with an entry's name, so the store picks order 1. It
        // finds that name taken, moves on to order 2 and leaves the folder as it was.
        QVERIFY(QDir(dir.path()).mkpath("1234/000001_2026-12-12_10-01-00_read.prg"));
        HistoryStore store(fsPath(dir.path()));
        const HistoryKeepResult r = store.keep(imageOf("1234"), HistoryKind::Read, at(1));
        QVERIFY(r.ok);
        QCOMPARE(QString::fromStdString(r.path.filename().string()),
                 QStringLiteral("000002_2026-12-12_10-01-00_read.prg"));
        QVERIFY(fs::is_directory(fsPath(dir.filePath("1234/000001_2026-12-12_10-01-00_read.prg"))));
    }

    // The kept images hold the module's secrets: files 0600 and folders 0700,
    // also a root an earlier version made readable for everyone.
    void entriesAreTheOwnersAlone() {
        // The root starts as 0705, readable by others, and umask 022 alone would give new files
        // 0644 and folders 0755. keep must still produce a 0600 file and a 0700 object folder, and
        // must tighten the root to 0700. The umask is restored right after keep so later tests see
        // the old one.
        QTemporaryDir dir;
        const QString root = dir.filePath("history");
        QVERIFY(QDir().mkpath(root));
        QVERIFY(QFile::setPermissions(root, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                                QFileDevice::ReadOther | QFileDevice::ExeOther));
        const mode_t umaskBefore = ::umask(022);
        const HistoryKeepResult r = HistoryStore(fsPath(root)).keep(imageOf("1234"), HistoryKind::Read, at(1));
        ::umask(umaskBefore);
        QVERIFY(r.ok);
        const auto mode = [](const fs::path& p) { return int(fs::status(p).permissions() & fs::perms::mask); };
        QCOMPARE(mode(r.path), 0600);
        QCOMPARE(mode(r.path.parent_path()), 0700);
        QCOMPARE(mode(fsPath(root)), 0700);
    }

    // Root or not, nothing can be made below a plain file.
    void unwritableFolderIsReported_data() {
        QTest::addColumn<QString>("blocker");
        QTest::addColumn<QString>("root");
        // Either the root lies below the plain file "plain", or the root exists but a file named
        // 1234 takes the place of the object's folder.
        QTest::addRow("root below a file") << "plain"
                                           << "plain/history";
        QTest::addRow("a file where the object's folder goes") << "1234"
                                                               << "";
    }
    void unwritableFolderIsReported() {
        QFETCH(QString, blocker);
        QFETCH(QString, root);
        QTemporaryDir dir;
        QFile f(dir.filePath(blocker));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        HistoryStore store(fsPath(root.isEmpty() ? dir.path() : dir.filePath(root)));
        const HistoryKeepResult r = store.keep(imageOf("1234"), HistoryKind::Read, at(1));
        // keep reports failure with a message, and no entry is listed afterwards.
        QVERIFY(!r.ok);
        QVERIFY(!r.error.empty());
        QVERIFY(store.list().empty());
    }
};

QTEST_GUILESS_MAIN(TestHistoryStore)
#include "tst_historystore.moc"
