#include <QtTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "image/ProjectFile.h"
#include "support/ImageBytes.h"

namespace {

std::filesystem::path fsPath(const QString& p) { return std::filesystem::path(p.toStdString()); }

Image pattern(std::uint8_t seed) {
    Image image;
    for (std::size_t i = 0; i < image.size(); ++i) image[i] = std::uint8_t(i * 13 + seed);
    return image;
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}


// Names of the entries of a directory, to see that no temporary file is left.
QStringList entries(const QString& dir) { return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot); }

}  // namespace

class TestProjectFile : public QObject {
    Q_OBJECT
private slots:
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
        QCOMPARE(bytesOf(received).mid(replaced), bytesOf(before).mid(replaced));
    }

    void loadFailureChangesNothing_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("reason");
        QTest::addRow("missing file") << "нет такого.prg" << "файл или папка не найдены";
        QTest::addRow("a folder") << "folder" << "по этому пути находится папка, а не файл";
        QTest::addRow("missing folder on the way") << "nowhere/x.prg" << "файл или папка не найдены";
        QTest::addRow("a pipe, which would never end") << "pipe" << "это не обычный файл";
    }
    void loadFailureChangesNothing() {
        QFETCH(QString, name);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir("folder"));
        QCOMPARE(::mkfifo(QFile::encodeName(dir.filePath("pipe")).constData(), 0600), 0);
        const QString path = dir.filePath(name);
        Image received = pattern(2);
        const Image before = received;
        const ProjectFileResult r = LoadProjectFile(fsPath(path), received);
        QVERIFY(!r.ok);
        QVERIFY(received == before);
        QCOMPARE(QString::fromStdU16String(r.error), "Не удалось открыть файл «" + path + "»: " + reason);
    }

    void loadUnreadableFile() {
        if (::geteuid() == 0) QSKIP("root reads files without read permission");
        QTemporaryDir dir;
        const QString path = dir.filePath("locked.prg");
        writeFile(path, QByteArray(4096, 'x'));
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
        writeFile(path, QByteArray(9000, 'o'));  // an older, longer file is replaced whole
        const Image config = pattern(4);
        const ProjectFileResult r = SaveProjectFile(fsPath(path), config);
        QVERIFY2(r.ok, qPrintable(QString::fromStdU16String(r.error)));
        QCOMPARE(contents(path), bytesOf(config));
        QCOMPARE(entries(dir.path()), QStringList{"объект 12.prg"});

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
        QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser), rights);
    }

    void saveThroughALinkReplacesItsTarget() {
        QTemporaryDir dir;
        const QString real = dir.filePath("real.prg");
        const QString link = dir.filePath("link.prg");
        writeFile(real, QByteArray(4096, 'o'));
        QVERIFY(QFile::link(real, link));
        QVERIFY(SaveProjectFile(fsPath(link), pattern(6)).ok);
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
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        const ProjectFileResult r = SaveProjectFile(fsPath(path), pattern(8));
        QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        QVERIFY(!r.ok);
        QCOMPARE(QString::fromStdU16String(r.error),
                 "Не удалось сохранить файл «" + path + "»: нет прав доступа. Прежний файл не изменён.");
        QCOMPARE(contents(path), QByteArray(4096, 'o'));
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
        auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = old;
        small.rlim_cur = 1000;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const ProjectFileResult r = SaveProjectFile(fsPath(path), pattern(9));
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, previousHandler);

        QVERIFY(!r.ok);
        QCOMPARE(QString::fromStdU16String(r.error),
                 "Не удалось сохранить файл «" + path + "»: превышен допустимый размер файла. Прежний файл не изменён.");
        QCOMPARE(contents(path), QByteArray(4096, 'o'));
        QCOMPARE(entries(dir.path()), QStringList{"old.prg"});
    }
};

QTEST_GUILESS_MAIN(TestProjectFile)
#include "tst_projectfile.moc"
