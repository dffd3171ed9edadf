/*
 * Exercises LoadProjectFile and SaveProjectFile on real files in a QTemporaryDir. A load copies at
 * most one Image's worth of bytes into the caller's Image and leaves it untouched when it fails. A
 * save writes a dot-named temporary beside the target, syncs it, then puts it under the target's
 * name, so the old file survives any failure. The helpers build seeded byte patterns, read and
 * write whole files and list folder entries, so each test can check that no temporary is left.
 * Some tests change process-wide state (umask, RLIMIT_FSIZE, the SIGXFSZ handler, the sync
 * observer) just around one call and restore it before asserting.
 */
#include <QtTest>

#include <chrono>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "image/ProjectFile.h"
#include "support/ImageBytes.h"

namespace {

// QString::toStdString gives UTF-8, so on POSIX the path holds the UTF-8 bytes of names such as
// "объект 12.prg".
std::filesystem::path fsPath(const QString& p) { return std::filesystem::path(p.toStdString()); }

// Byte i is i*13+seed, truncated to 8 bits, so seed 4 gives 4, 17, 30, … and pattern(0) starts
// with 00. Different seeds let a test tell an Image's earlier contents from what was loaded or
// saved.
Image pattern(std::uint8_t seed) {
    Image image;
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = std::uint8_t(i * 13 + seed);
    return image;
}

QByteArray contents(const QString& path) {
    QFile f(path);
    // An unopenable file yields a marker rather than an empty array, so it can never match an
    // expected empty or short content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // Inside a void helper, QVERIFY returns only from the helper; the failure is still recorded
    // against the running test.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Names of the entries of a directory, to see that no temporary file is left.
QStringList entries(const QString& dir) {
    // Hidden is needed because save temporaries begin with a dot and would otherwise not be
    // listed.
    return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

}  // namespace

class TestProjectFile : public QObject {
    Q_OBJECT
private slots:
    // The rows treat an Image as 4096 bytes: the replaced count is min(size, 4096), so 5000 bytes
    // replace 4096 and an empty file replaces none yet still counts as a successful load.
    void loadReplacesOnlyTheFilesBytes_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("replaced");
        QTest::addRow("empty file") << 0 << 0;
        QTest::addRow("100 bytes") << 100 << 100;
        QTest::addRow("a whole image") << 4096 << 4096;
        QTest::addRow("longer than an image") << 5000 << 4096;
    }
    void loadReplacesOnlyTheFilesBytes() {
        QFETCH(int, size);
        QFETCH(int, replaced);
        QTemporaryDir dir;
        QByteArray file(size, '\0');
        // The file's bytes follow a different sequence from pattern(1), so the prefix comparison
        // below shows that the bytes really came from the file.
        for (int i = 0; i < size; ++i) file[i] = char(i * 31 + 5);
        const QString path = dir.filePath("object.prg");
        writeFile(path, file);

        Image received = pattern(1);
        const Image before = received;
        const ProjectFileResult r = LoadProjectFile(fsPath(path), received);
        QVERIFY(r.ok);
        QVERIFY(r.error.empty());
        QCOMPARE(int(r.bytesRead), replaced);
        QCOMPARE(bytesOf(received).left(replaced), file.left(replaced));
        // The tail beyond the bytes read must still hold the earlier pattern; for the empty file
        // that tail is the whole Image.
        QCOMPARE(bytesOf(received).mid(replaced), bytesOf(before).mid(replaced));
    }

    // Each row expects the same error prefix with its own reason. The pipe row checks that a
    // non-regular file is refused before any read, since reading a FIFO with no writer would
    // block.
    void loadFailureChangesNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::addRow("missing file") << "нет такого.prg"
                                      << "файл или папка не найдены";
        QTest::addRow("a folder") << "folder"
                                  << "по этому пути находится папка, а не файл";
        QTest::addRow("missing folder on the way") << "nowhere/x.prg"
                                                   << "файл или папка не найдены";
        QTest::addRow("a pipe, which would never end") << "pipe"
                                                       << "это не обычный файл";
    }
    void loadFailureChangesNothing() {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        // The folder and the FIFO are made for every row, so each row's name points at a prepared
        // kind of entry or at nothing.
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
        const QString path = dir.filePath(name);
        Image received = pattern(2);
        const Image before = received;
        const ProjectFileResult r = LoadProjectFile(fsPath(path), received);
        QVERIFY(!r.ok);
        QVERIFY(received == before);
        // The error text is a fixed prefix, the path in «» and then ": " followed by the reason.
        QCOMPARE(QString::fromStdU16String(r.error), "Не удалось открыть файл «" + path + "»: " + reason);
    }

    void loadUnreadableFile() {
        // Root bypasses permission bits, so the unreadable case cannot happen there.
        if (::geteuid() == 0) QSKIP("root reads files without read permission");
        QTemporaryDir dir;
        const QString path = dir.filePath("locked.prg");
        writeFile(path, QByteArray(4096, 'x'));
        // Only WriteOwner is left, which removes read permission from the owner.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        Image received = pattern(3);
        const Image before = received;
        const ProjectFileResult r = LoadProjectFile(fsPath(path), received);
        QVERIFY(!r.ok);
        QVERIFY(received == before);
        QVERIFY(QString::fromStdU16String(r.error).endsWith("нет прав доступа"));
    }

    void saveWritesExactlyTheImage() {
        QTemporaryDir dir;
        const QString path = dir.filePath("объект 12.prg");
        // The older file is longer than an Image; an exact comparison afterwards shows it was
        // replaced, not overwritten in place.
        writeFile(path, QByteArray(9000, 'o'));  // an older, longer file is replaced whole
        const Image config = pattern(4);
        const ProjectFileResult r = SaveProjectFile(fsPath(path), config);
        QVERIFY2(r.ok, qPrintable(QString::fromStdU16String(r.error)));
        QCOMPARE(contents(path), bytesOf(config));
        // Only the target remains, so the temporary was renamed away and not left beside it.
        QCOMPARE(entries(dir.path()), QStringList{"объект 12.prg"});

        // Loading into a differently seeded Image proves the round trip instead of an unchanged
        // buffer.
        Image back = pattern(9);
        QVERIFY(LoadProjectFile(fsPath(path), back).ok);
        QVERIFY(back == config);
    }

    void saveKeepsTheOldFilesAccessRights() {
        QTemporaryDir dir;
        const QString path = dir.filePath("shared.prg");
        writeFile(path, QByteArray(4096, 'o'));
        const auto rights = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                            QFileDevice::WriteGroup | QFileDevice::ReadOther;
        QVERIFY(QFile::setPermissions(path, rights));
        QVERIFY(SaveProjectFile(fsPath(path), pattern(5)).ok);
        // The User flags describe the current user and are not part of the rights that were set,
        // so they are masked out and only the owner, group and other bits are compared.
        QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), rights);
    }

    // Files holding the module's secrets are the owner's alone, a replaced
    // one too; without that wish a save keeps what the umask or the replaced
    // file says, as editors do.
    void saveSetsTheRightsAskedFor_data() {
        // With the umask forced to 022, a new plain project gets 0644. Owner-only forces 0600 even
        // over a readable file, and a replaced file without that wish keeps its 0660.
        QTest::addColumn<bool>("ownerOnly");
        QTest::addColumn<int>("oldRights");  // -1: no file before
        QTest::addColumn<int>("expected");
        QTest::addRow("new project keeps the umask") << false << -1 << 0644;
        QTest::addRow("new secret file") << true << -1 << 0600;
        QTest::addRow("secret file replacing a readable one") << true << 0644 << 0600;
        QTest::addRow("project replacing a group file") << false << 0660 << 0660;
    }
    void saveSetsTheRightsAskedFor() {
        QFETCH(bool, ownerOnly);
        QFETCH(int, oldRights);
        QFETCH(int, expected);
        QTemporaryDir dir;
        const QString path = dir.filePath("site.prg");
        if (oldRights >= 0) {
            writeFile(path, QByteArray(4096, 'o'));
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(oldRights)), 0);
        }
        // Fixing the umask makes the 0644 row independent of the runner's umask; it is restored
        // straight after the save so that later tests are unaffected.
        const mode_t umaskBefore = ::umask(022);
        SaveOptions options;
        if (ownerOnly) options.mode = kOwnerOnly;
        const ProjectFileResult r = SaveProjectFile(fsPath(path), pattern(3), options);
        ::umask(umaskBefore);
        QVERIFY(r.ok);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        // 07777 drops the file-type bits and keeps the permission, setuid, setgid and sticky bits.
        QCOMPARE(int(st.st_mode & 07777), expected);
        QCOMPARE(contents(path), bytesOf(pattern(3)));
    }

    // The new bytes reach the disk before they take the file's name, and the
    // name reaches it after: a power cut leaves the old file or the new one.
    void saveSyncsTheFileBeforeTheRenameAndTheFolderAfter() {
        QTemporaryDir dir;
        const QString path = dir.filePath("site.prg");
        writeFile(path, QByteArray(4096, 'o'));
        // Statics let the observer lambda record without captures; they are cleared each run.
        static QStringList synced;
        static QString target;
        synced.clear();
        target = path;
        // On each sync the observer records the synced entry's name and the target's first byte at
        // that moment. The old file is all 'o' (6f) and pattern(0) starts with 00, so that byte
        // shows whether the rename has happened yet.
        SetSaveSyncObserver([](const std::filesystem::path& p) {
            synced << QString::fromStdString(p.filename().string()) + QStringLiteral(" while the file holds ") +
                          QString::fromLatin1(contents(target).left(1).toHex());
        });
        const ProjectFileResult r = SaveProjectFile(fsPath(path), pattern(0));
        SetSaveSyncObserver(nullptr);
        QVERIFY(r.ok);
        // Exactly two syncs are expected: the temporary while the target is still old, then the
        // folder once the target holds the new bytes.
        QCOMPARE(synced.size(), 2);
        QVERIFY2(synced[0].startsWith(".site.prg.") && synced[0].endsWith(".tmp while the file holds 6f"),
                 qPrintable(synced[0]));
        // The second sync's path is the folder itself, so its filename is the temporary
        // directory's last component.
        QCOMPARE(synced[1], QFileInfo(dir.path()).fileName() + QStringLiteral(" while the file holds 00"));
    }

    // An exclusive save never replaces what is there, a file or a link, and
    // leaves no temporary behind.
    void exclusiveSaveLeavesATakenNameAlone_data() {
        QTest::addColumn<bool>("link");
        QTest::addRow("a file") << false;
        QTest::addRow("a link to a file") << true;
    }
    void exclusiveSaveLeavesATakenNameAlone() {
        QFETCH(bool, link);
        QTemporaryDir dir;
        const QString other = dir.filePath("other.prg");
        writeFile(other, QByteArray(4096, 'o'));
        const QString path = dir.filePath("taken.prg");
        // The link variant checks that an existing symlink counts as taken even though its target
        // is a regular file.
        if (link)
            QVERIFY(QFile::link(other, path));
        else
            writeFile(path, QByteArray(4096, 'o'));
        SaveOptions options;
        options.exclusive = true;
        const ProjectFileResult r = SaveProjectFile(fsPath(path), pattern(1), options);
        QVERIFY(!r.ok);
        // exists tells a caller that the name was taken, as opposed to another failure.
        QVERIFY(r.exists);
        QCOMPARE(contents(path), QByteArray(4096, 'o'));
        // Only the two prepared entries remain, so the refused save left no temporary.
        QCOMPARE(entries(dir.path()), (QStringList{"other.prg", "taken.prg"}));

        const QString free = dir.filePath("free.prg");
        // The same exclusive options succeed on a free name and report exists as false.
        const ProjectFileResult made = SaveProjectFile(fsPath(free), pattern(1), options);
        QVERIFY(made.ok && !made.exists);
        QCOMPARE(contents(free), bytesOf(pattern(1)));
    }

    void saveThroughALinkReplacesItsTarget() {
        QTemporaryDir dir;
        const QString real = dir.filePath("real.prg");
        const QString link = dir.filePath("link.prg");
        writeFile(real, QByteArray(4096, 'o'));
        QVERIFY(QFile::link(real, link));
        QVERIFY(SaveProjectFile(fsPath(link), pattern(6)).ok);
        // The link stays a link and its target gets the new bytes, so the save writes to the
        // resolved target instead of replacing the link with a plain file.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(contents(real), bytesOf(pattern(6)));
    }

    void saveOntoAFolderIsRefused() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("project.prg"));
        const QString path = dir.filePath("project.prg");
        const ProjectFileResult r = SaveProjectFile(fsPath(path), pattern(7));
        QVERIFY(!r.ok);
        QCOMPARE(QString::fromStdU16String(r.error),
                 "Не удалось сохранить файл «" + path + "»: по этому пути находится папка, а не файл");
        QVERIFY(QFileInfo(path).isDir());
        // No temporary appears beside the refused folder.
        QCOMPARE(entries(dir.path()), QStringList{"project.prg"});
    }

    void saveIntoAMissingFolderIsRefused() {
        QTemporaryDir dir;
        const QString path = dir.filePath("gone/project.prg");
        const ProjectFileResult r = SaveProjectFile(fsPath(path), pattern(7));
        QVERIFY(!r.ok);
        QVERIFY(QString::fromStdU16String(r.error).endsWith("файл или папка не найдены"));
    }

    void saveIntoAReadOnlyFolderKeepsTheOldFile() {
        if (::geteuid() == 0) QSKIP("root writes into read-only folders");
        QTemporaryDir dir;
        const QString path = dir.filePath("old.prg");
        writeFile(path, QByteArray(4096, 'o'));
        // The folder is made read and search only, so no temporary can be created in it while the
        // old file stays readable.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const ProjectFileResult r = SaveProjectFile(fsPath(path), pattern(8));
        // Write permission is given back before any assertion, so a failing check still lets
        // QTemporaryDir remove the folder.
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!r.ok);
        QCOMPARE(QString::fromStdU16String(r.error),
                 "Не удалось сохранить файл «" + path + "»: нет прав доступа. Прежний файл не изменён.");
        QCOMPARE(contents(path), QByteArray(4096, 'o'));
    }

    // A save removes the temporaries an interrupted save of the same target
    // left, and nothing else. In names, %own, %dead and %live stand for this
    // process's pid, a pid no process can have and a live other process's.
    void staleTemporariesAreRemoved_data() {
        // A current temporary is ".<target>.<pid>-<12 lowercase hex>.tmp". It is removed when its
        // pid is ours or belongs to no process, or when the file is two hours old. Names without a
        // pid, and a ten-digit form used only for param2, go only when aged. Any other shape,
        // another target's name, a folder or a link stays.
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("kind");  // "file", "folder" or "link"
        QTest::addColumn<bool>("aged");     // last modified two hours ago
        QTest::addColumn<bool>("removed");
        // Twelve lowercase hex digits, the count the name form requires; the eleven-digit and
        // upper-case rows differ from it by one detail each.
        const QString hex = "0123456789ab";
        QTest::addRow("own pid") << "site.prg"
                                 << ".site.prg.%own-" + hex + ".tmp"
                                 << "file" << false << true;
        QTest::addRow("dead pid") << "site.prg"
                                  << ".site.prg.%dead-" + hex + ".tmp"
                                  << "file" << false << true;
        QTest::addRow("live other pid, fresh") << "site.prg"
                                               << ".site.prg.%live-" + hex + ".tmp"
                                               << "file" << false << false;
        QTest::addRow("live other pid, aged") << "site.prg"
                                              << ".site.prg.%live-" + hex + ".tmp"
                                              << "file" << true << true;
        QTest::addRow("earlier form, fresh") << "site.prg"
                                             << ".site.prg." + hex + ".tmp"
                                             << "file" << false << false;
        QTest::addRow("earlier form, aged") << "site.prg"
                                            << ".site.prg." + hex + ".tmp"
                                            << "file" << true << true;
        QTest::addRow("earlier param2 form, fresh") << "param2"
                                                    << ".param2.3141592653.tmp"
                                                    << "file" << false << false;
        QTest::addRow("earlier param2 form, aged") << "param2"
                                                   << ".param2.3141592653.tmp"
                                                   << "file" << true << true;
        QTest::addRow("param2 form of another target") << "site.prg"
                                                       << ".site.prg.3141592653.tmp"
                                                       << "file" << true << false;
        QTest::addRow("another target's") << "site.prg"
                                          << ".other.prg.%dead-" + hex + ".tmp"
                                          << "file" << true << false;
        QTest::addRow("a longer target's") << "site.prg"
                                           << ".site.prg.bak.%dead-" + hex + ".tmp"
                                           << "file" << true << false;
        QTest::addRow("eleven hex digits") << "site.prg"
                                           << ".site.prg.%dead-0123456789a.tmp"
                                           << "file" << true << false;
        QTest::addRow("upper-case hex") << "site.prg"
                                        << ".site.prg.%dead-0123456789AB.tmp"
                                        << "file" << true << false;
        QTest::addRow("no pid") << "site.prg"
                                << ".site.prg.-" + hex + ".tmp"
                                << "file" << true << false;
        QTest::addRow("more after .tmp") << "site.prg"
                                         << ".site.prg.%dead-" + hex + ".tmp.bak"
                                         << "file" << true << false;
        QTest::addRow("without the dot") << "site.prg"
                                         << "site.prg.%dead-" + hex + ".tmp"
                                         << "file" << true << false;
        QTest::addRow("folder") << "site.prg"
                                << ".site.prg.%dead-" + hex + ".tmp"
                                << "folder" << true << false;
        QTest::addRow("link") << "site.prg"
                              << ".site.prg.%dead-" + hex + ".tmp"
                              << "link" << false << false;
    }
    void staleTemporariesAreRemoved() {
        QFETCH(QString, target);
        QFETCH(QString, name);
        QFETCH(QString, kind);
        QFETCH(bool, aged);
        QFETCH(bool, removed);

        QFile pidMax("/proc/sys/kernel/pid_max");
        QVERIFY(pidMax.open(QIODevice::ReadOnly));
        // The kernel assigns no pid above pid_max, so pid_max+1 is a pid that no process can have.
        const long deadPid = pidMax.readAll().trimmed().toLong() + 1;
        QVERIFY(deadPid > 1);
        name.replace("%own", QString::number(::getpid()))
            .replace("%dead", QString::number(deadPid))
            .replace("%live", QString::number(::getppid()));

        QTemporaryDir dir;
        const QString path = dir.filePath(name);
        const QString elsewhere = dir.filePath("elsewhere");
        if (kind == "folder") {
            QVERIFY(QDir(dir.path()).mkdir(name));
        } else if (kind == "link") {
            writeFile(elsewhere, "kept");
            QVERIFY(QFile::link(elsewhere, path));
        } else {
            writeFile(path, "left over");
        }
        // Setting the modification time two hours back makes the entry count as old.
        if (aged)
            std::filesystem::last_write_time(fsPath(path),
                                             std::filesystem::file_time_type::clock::now() - std::chrono::hours(2));

        QVERIFY(SaveFileWhole(fsPath(dir.filePath(target)), "new").ok);
        QCOMPARE(contents(dir.filePath(target)), QByteArray("new"));
        std::error_code ec;
        // symlink_status judges a link by itself and not by its target, and the error_code form
        // reports a missing entry as not existing instead of throwing.
        QCOMPARE(!std::filesystem::exists(std::filesystem::symlink_status(fsPath(path), ec)), removed);
        // A link that merely bears a temporary's name must not be followed: its target keeps its
        // bytes.
        if (kind == "link") QCOMPARE(contents(elsewhere), QByteArray("kept"));
        // The save's own temporary is gone as well.
        QStringList expected{target};
        if (!removed) expected << name;
        if (kind == "link") expected << "elsewhere";
        expected.sort();
        QStringList left = entries(dir.path());
        left.sort();
        QCOMPARE(left, expected);
    }

    // A save killed half-way (here by the file size limit's signal) leaves its
    // temporary; the next save removes it, as no process has its pid now.
    void aKilledSavesTemporaryGoesWithTheNextSave() {
        QTemporaryDir dir;
        const QString path = dir.filePath("old.prg");
        writeFile(path, QByteArray(4096, 'o'));

        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // Core dumps are turned off so that the child's death leaves no core file.
            rlimit none{0, 0};
            ::setrlimit(RLIMIT_CORE, &none);
            // A 1000-byte limit is smaller than an Image, and with the default SIGXFSZ action the
            // write past it kills the child, as an interruption would.
            rlimit small{1000, 1000};
            ::setrlimit(RLIMIT_FSIZE, &small);
            std::signal(SIGXFSZ, SIG_DFL);
            SaveProjectFile(fsPath(path), pattern(3));
            ::_exit(0);  // not reached: the write past the limit ends the process
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        // The child must have died from SIGXFSZ, not returned from the save.
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ);
        const QStringList left = entries(dir.path());
        QCOMPARE(left.size(), 2);
        // The leftover temporary carries the child's pid and twelve hex digits, the form that
        // later saves recognise.
        QVERIFY2(
            left.contains(QRegularExpression("^\\.old\\.prg\\." + QString::number(child) + "-[0-9a-f]{12}\\.tmp$")),
            qPrintable(left.join(' ')));
        QCOMPARE(contents(path), QByteArray(4096, 'o'));

        // waitpid has reaped the child, so no process has its pid and this save removes the
        // leftover.
        QVERIFY(SaveProjectFile(fsPath(path), pattern(4)).ok);
        QCOMPARE(entries(dir.path()), QStringList{"old.prg"});
        QCOMPARE(contents(path), bytesOf(pattern(4)));
    }

    // A write that runs out of room half-way (here: a file size limit, which
    // holds for root too) must leave the old project whole and no temporary
    // file behind.
    void saveThatFailsHalfWayKeepsTheOldFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("old.prg");
        writeFile(path, QByteArray(4096, 'o'));

        rlimit old{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &old), 0);
        // With SIGXFSZ ignored, the write past the limit fails with an error instead of ending the
        // process, and the save must report it.
        auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        // Only the soft limit is lowered, so the restore below can raise it back to the old value.
        small.rlim_cur = 1000;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const ProjectFileResult r = SaveProjectFile(fsPath(path), pattern(9));
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previousHandler);

        QVERIFY(!r.ok);
        QCOMPARE(QString::fromStdU16String(r.error),
                 "Не удалось сохранить файл «" + path +
                     "»: превышен допустимый размер файла. Прежний файл не изменён.");
        QCOMPARE(contents(path), QByteArray(4096, 'o'));
        // The failed save removed its own temporary.
        QCOMPARE(entries(dir.path()), QStringList{"old.prg"});
    }
};

// QTEST_GUILESS_MAIN creates a core application without a GUI, which is all these file tests need.
QTEST_GUILESS_MAIN(TestProjectFile)
#include "tst_projectfile.moc"
