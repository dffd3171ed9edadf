// "Сохранить журнал в CSV…" of the event log's popup menu: the name offered,
// the two formats chosen by the dialog's filter, the rows that hold no event
// left out, and the status bar's word that the file was saved.

#include <QAction>
#include <QDate>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include "app/MainWindow.h"
#include "pages/EventLogPage.h"
#include "support/ImageBuilder.h"
#include "support/ImageBytes.h"
#include "support/PromptScript.h"
#include "support/TestWindow.h"

namespace {

// The site with three events; the other records cleared by the module, and the last one erased.
Image siteWithThreeEvents() {
    ImageBuilder b(RealisticImage());
    for (int r = 3; r < mem::kEventLogRecords; ++r) b.fill(mem::eventLogRecord(r), r == 49 ? 0xFF : 0x00);
    return b.image();
}

}  // namespace

class TestJournalSave : public QObject {
    Q_OBJECT
private slots:
    void init() { beginPromptScript(); }
    void cleanup() { endPromptScript(); }

    void formatFollowsTheChosenFilter_data() {
        QTest::addColumn<int>("filter");
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QByteArray>("firstRow");
        QTest::addRow("RFC 4180") << 0 << QByteArray("Время,Код,Событие") << QByteArray(",1130,Проникновение,3,2\r\n");
        QTest::addRow("spreadsheet") << 1 << QByteArray("\xEF\xBB\xBFВремя;Код;Событие")
                                     << QByteArray(";1130;Проникновение;3;2\r\n");
        QTest::addRow("all files") << 2 << QByteArray("Время,Код,Событие") << QByteArray(",1130,Проникновение,3,2\r\n");
    }
    void formatFollowsTheChosenFilter() {
        QFETCH(int, filter);
        QFETCH(QByteArray, start);
        QFETCH(QByteArray, firstRow);
        TestWindow w;
        MainWindow& f = *w.form;
        w.writeFile("parame", QByteArray("\xEF\xBB\xBF") + QStringLiteral("1130\tПроникновение\n").toUtf8());
        f.Timer2Timer();
        w.writeFile("site.prg", bytesOf(siteWithThreeEvents()));
        QVERIFY(f.loadProject(w.file("site.prg")));
        // The list keeps all fifty rows, as the module's journal has them.
        QCOMPARE(f.eventLogPage->ListView3->rowCount(), 50);

        Prompts::setNextFileName(w.file("journal.csv"), filter);
        f.eventLogPage->SaveJournalCsv->trigger();
        const Prompts::Record dialog = Prompts::lastRecord();
        QCOMPARE(dialog.suggestedName,
                 QStringLiteral("004512_journal_%1.csv").arg(QDate::currentDate().toString(Qt::ISODate)));
        QCOMPARE(dialog.filter.split(";;").size(), 3);

        QFile saved(w.file("journal.csv"));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray csv = saved.readAll();
        QVERIFY2(csv.startsWith(start), csv.left(40).constData());
        QCOMPARE(csv.count("\r\n"), 4);  // the header and the three events
        QVERIFY(!csv.contains("1900-01-01"));
        QVERIFY(!csv.contains("2036-02-07"));
        const QByteArray newest = csv.split('\n').at(1) + '\n';
        QVERIFY2(newest.endsWith(firstRow), newest.constData());
        QCOMPARE(f.statusText(1), QStringLiteral(" Журнал сохранён: journal.csv, записей: 3"));
    }

    // A file that cannot be written is said so, and no success is claimed.
    void unwritableFileIsReported() {
        TestWindow w;
        MainWindow& f = *w.form;
        Prompts::setNextFileName(w.file("no/such/folder/journal.csv"));
        Prompts::setNextAnswer(Prompts::Answer::Ok);
        f.eventLogPage->SaveJournalCsv->trigger();
        QCOMPARE(Prompts::lastRecord().icon, Prompts::Icon::Exclamation);
        QVERIFY(!f.statusText(1).contains(QStringLiteral("сохранён")));
        // Before any read or load the name has no object number.
        QVERIFY(Prompts::records().first().suggestedName.startsWith(QStringLiteral("journal_")));
    }
};

QTEST_MAIN(TestJournalSave)
#include "tst_journalsave.moc"
