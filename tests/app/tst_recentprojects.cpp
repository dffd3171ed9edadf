// Project files opened other ways than "Загрузить из файла": the file named on
// the command line (what a double-click runs) and the recent list under
// "Файл", kept across runs in the user's settings.

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QTableWidget>
#include <QTest>

#include "app/MainWindow.h"
#include "app/RecentProjects.h"
#include "pages/EventLogPage.h"
#include "pages/ObjectPage.h"
#include "support/ImageBuilder.h"
#include "support/ImageBytes.h"
#include "support/PromptScript.h"
#include "support/TestWindow.h"
#include "widgets/KeyValueGrid.h"

namespace {

// The files the recent menu offers, in its order.
QStringList recentMenuFiles(const MainWindow& f) {
    QStringList out;
    for (QAction* a : f.RecentMenu->actions())
        if (a->data().isValid()) out << a->data().toString();
    return out;
}

Image siteNumbered(const char* object) { return ImageBuilder(RealisticImage()).text(mem::ObjectNumber, object); }

QString objectShown(MainWindow& f) {
    PageValues v;
    f.objectPage->collectValues(v);
    return QString::fromStdU16String(v.object.objectNumber);
}

}  // namespace

class TestRecentProjects : public QObject {
    Q_OBJECT
private slots:
    void init() {
        beginPromptScript();
        RecentProjects::clear();
    }
    void cleanup() { endPromptScript(); }

    void fileMenuKeepsTheDesignItemsFirst() {
        TestWindow w;
        QStringList items;
        for (QAction* a : w.form->N1->actions()) items << (a->isSeparator() ? "-" : a->text().remove('&'));
        QCOMPARE(items,
                 (QStringList{"Сохранить в файл", "Загрузить из файла", "-", "Выйти", "-", "Последние проекты"}));
        // Nothing to offer yet.
        QVERIFY(!w.form->RecentMenu->menuAction()->isEnabled());
    }

    // Whichever way a file is loaded or saved, it goes first in the list; a
    // file already there moves up instead of repeating.
    void everyWayInPutsTheFileFirst_data() {
        QTest::addColumn<QString>("way");
        QTest::addRow("Загрузить из файла") << "load";
        QTest::addRow("Сохранить в файл") << "save";
        QTest::addRow("the recent menu") << "recent";
        QTest::addRow("the command line") << "start";
    }
    void everyWayInPutsTheFileFirst() {
        QFETCH(QString, way);
        TestWindow w;
        MainWindow& f = *w.form;
        for (const char* name : {"a.prg", "b.prg", "c.prg"}) w.writeFile(name, bytesOf(siteNumbered("000111")));
        w.writeFile("b.prg", bytesOf(siteNumbered("000222")));
        RecentProjects::remember(w.file("b.prg"));
        RecentProjects::remember(w.file("a.prg"));
        RecentProjects::remember(w.file("c.prg"));

        if (way == "load") {
            Prompts::setNextFileName(w.file("b.prg"));
            f.N7Click();
        } else if (way == "save") {
            QVERIFY(w.saveProject("b.prg"));
        } else if (way == "recent") {
            f.N1->aboutToShow();
            QCOMPARE(recentMenuFiles(f), (QStringList{w.file("c.prg"), w.file("a.prg"), w.file("b.prg")}));
            f.RecentMenu->findChild<QAction*>("RecentProject3")->trigger();
        } else {
            f.openProjectOnStart(w.file("b.prg"));
            f.Timer2Timer();
        }
        if (way != "save") QCOMPARE(objectShown(f), QStringLiteral("000222"));
        QCOMPARE(RecentProjects::files(), (QStringList{w.file("b.prg"), w.file("c.prg"), w.file("a.prg")}));
        QCOMPARE(recentMenuFiles(f), RecentProjects::files());
        QVERIFY(f.RecentMenu->menuAction()->isEnabled());
        // The next file dialog starts in the file's folder.
        QCOMPARE(Prompts::projectFolder(), w.dir.path());
    }

    // The list holds the last eight files, one entry per file however its path was written.
    void listKeepsEightDistinctFiles() {
        for (int i = 1; i <= 10; ++i) RecentProjects::remember(QStringLiteral("/sites/%1.prg").arg(i));
        RecentProjects::remember(QStringLiteral("/sites/old/../9.prg"));
        const QStringList files = RecentProjects::files();
        QCOMPARE(files.size(), RecentProjects::kMaxFiles);
        QCOMPARE(files.first(), QStringLiteral("/sites/9.prg"));
        QCOMPARE(files.mid(1, 2), (QStringList{"/sites/10.prg", "/sites/8.prg"}));
        QVERIFY(!files.contains("/sites/2.prg") && !files.contains("/sites/1.prg"));
        // A relative name is remembered by its absolute path.
        RecentProjects::remember(QStringLiteral("rel.prg"));
        QCOMPARE(RecentProjects::files().first(), QDir::current().absoluteFilePath("rel.prg"));
    }

    // A file that could not be loaded is not offered again as if it had been.
    void failedLoadIsNotRemembered() {
        TestWindow w;
        Prompts::setNextFileName(w.file("missing.prg"));
        Prompts::setNextAnswer(Prompts::Answer::Ok);
        w.form->N7Click();
        QCOMPARE(Prompts::lastRecord().icon, Prompts::Icon::Exclamation);
        QVERIFY(RecentProjects::files().isEmpty());
    }

    // A file gone since: the user is told, the pages stay, the entry leaves the list.
    void vanishedFileLeavesTheList() {
        TestWindow w;
        MainWindow& f = *w.form;
        w.writeFile("kept.prg", bytesOf(siteNumbered("000333")));
        w.writeFile("gone.prg", bytesOf(siteNumbered("000444")));
        QVERIFY(f.loadProject(w.file("kept.prg")));
        RecentProjects::remember(w.file("kept.prg"));
        RecentProjects::remember(w.file("gone.prg"));
        f.N1->aboutToShow();
        QVERIFY(QFile::remove(w.file("gone.prg")));
        Prompts::setNextAnswer(Prompts::Answer::Ok);
        f.RecentMenu->findChild<QAction*>("RecentProject1")->trigger();
        QVERIFY(
            Prompts::lastRecord().text.startsWith(QStringLiteral("Файл проекта не найден:\n") + w.file("gone.prg")));
        QCOMPARE(objectShown(f), QStringLiteral("000333"));
        QCOMPARE(recentMenuFiles(f), QStringList{w.file("kept.prg")});
        // "Очистить список" empties it.
        f.RecentMenu->findChild<QAction*>("RecentClear")->trigger();
        QVERIFY(RecentProjects::files().isEmpty());
        QVERIFY(!f.RecentMenu->menuAction()->isEnabled());
    }

    // The file named on the command line is decoded once the side files are
    // in: its journal shows their descriptions, not empty cells.
    void commandLineFileWaitsForTheSideFiles() {
        TestWindow w;
        MainWindow& f = *w.form;
        w.writeFile("parame", QByteArray("\xEF\xBB\xBF") + QStringLiteral("1130\tПроникновение\n").toUtf8());
        w.writeFile("site.prg", bytesOf(siteNumbered("004512")));
        f.openProjectOnStart(w.file("site.prg"));
        QVERIFY(objectShown(f) != QStringLiteral("004512"));
        f.Timer2Timer();
        QCOMPARE(objectShown(f), QStringLiteral("004512"));
        QCOMPARE(f.eventLogPage->ListView3->item(0, EventLogPage::Event)->text(), QStringLiteral("Проникновение"));
        QCOMPARE(f.statusText(1), QStringLiteral(" Загружено: site.prg"));
        // Later ticks do not load it again over the user's edits.
        f.objectPage->ValueListEditor1->setValue(0, QStringLiteral("777777"));
        f.Timer2Timer();
        QCOMPARE(objectShown(f), QStringLiteral("777777"));
    }
};

QTEST_MAIN(TestRecentProjects)
#include "tst_recentprojects.moc"
