// The hidden "События" page: the Contact ID list, the event editor (ZoneEventDialog in
// event mode), the change flags and what a write of them queues, and the
// reference list ContactIdReference.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTextEdit>
#include <QToolButton>
#include <QTreeWidget>

#include "image/EventRoutes.h"
#include "image/MemoryMap.h"
#include "image/PageWrites.h"
#include "pages/ContactIdReference.h"
#include "pages/EventsPage.h"
#include "pages/ZoneEventDialog.h"
#include "support/PromptScript.h"
#include "widgets/CheckListBox.h"
#include "widgets/Prompts.h"

namespace {

// Builds an EventsPage showing 30 distinct codes with no change flags set. It lets a test edit one
// row through the scripted editor and read the write jobs the page's flags produce.
struct Fixture {
    Fixture() {
        // Hands the page form5 as its event editor before any row is opened.
        page.setDialog(&form5);
        // Codes 100, 101, ... with key bytes 0 and nothing routed.
        PageValues pages;
        for (int n = 0; n < 30; ++n) {
            // Each route entry is 12 bytes; entry n gets the ASCII digits of 100 + n in its first
            // three bytes and zeros in the other nine, so row 12 shows code 112.
            std::uint8_t* e = pages.events.routeTable.data() + 12 * n;
            const QByteArray code = QByteArray::number(100 + n);
            std::copy(code.begin(), code.end(), e);
            // The row is built from the finished entry bytes, so its caption matches the table.
            pages.events.rows[std::size_t(n)] = EventRouteRowOf(e);
        }
        page.showValues(pages);
    }
    QString jobsAfterWrite() {
        // Collects the page, stores it with the page's current flags into a blank image, and lists
        // each queued job as address/length in queue order. If no flag is set, the result is an
        // empty string.
        PageValues pages;
        page.collectValues(pages);
        Image config{};
        WriteJobList jobs;
        StoreEventsPage(pages.events, page.changes(), {config, jobs});
        QStringList parts;
        for (int i = 0; i < jobs.count(); ++i)
            parts << QStringLiteral("%1/%2").arg(jobs.at(i).address).arg(jobs.at(i).length);
        return parts.join(' ');
    }
    // Opens row `row` and confirms the editor after `edit`.
    void editRow(int row, const std::function<void(ZoneEventDialog*)>& edit, bool ok = true) {
        // The double-click handler acts on the current item, so the row is made current first. The
        // scripted dialog then runs edit and returns Accepted or Rejected in place of a real modal
        // run.
        page.ListView1->setCurrentItem(page.ListView1->topLevelItem(row));
        Prompts::setNextDialog([edit, ok](QDialog* d) {
            edit(static_cast<ZoneEventDialog*>(d));
            return int(ok ? QDialog::Accepted : QDialog::Rejected);
        });
        page.ListView1DblClick();
    }
    // Declared before page, so form5 is built first and destroyed last, and it outlives the
    // pointer handed to setDialog.
    ZoneEventDialog form5;
    EventsPage page;
};

QByteArray entry(const EventsPage& page, int n) {
    // Copies entry n's 12 bytes from the page's own route table, so tests see exactly what an edit
    // stored.
    return QByteArray(reinterpret_cast<const char*>(page.routeTable().data() + 12 * n), 12);
}

}  // namespace

class TestEventsPage : public QObject {
    Q_OBJECT
private slots:
    // Each test runs inside its own prompt script, begun before and ended after it, so scripted
    // dialogs and answers do not carry into the next test.
    void init() { beginPromptScript(); }
    void cleanup() { endPromptScript(); }

    void pageAtStart();
    void rowsShowTheTable();
    void eventEditorLoadsAndStores();
    void eventEditorCancelAndNoSelection();
    void writeByRowGroups_data();
    void writeByRowGroups();
    void indicationFlags();
    void readStartEmptiesTheList();
    void codeListWindow();
};

void TestEventsPage::pageAtStart() {
    EventsPage page;
    QCOMPARE(page.ListView1->columnCount(), 4);
    const QTreeWidgetItem* header = page.ListView1->headerItem();
    QCOMPARE(header->text(0), QStringLiteral("Код Contact ID"));
    QCOMPARE(header->text(1), QStringLiteral("TCLIP"));
    QCOMPARE(header->text(2), QStringLiteral("SMS"));
    QCOMPARE(header->text(3), QString());
    QCOMPARE(page.ListView1->columnWidth(0), 100);
    // The list holds its 30 rows before any values are shown.
    QCOMPARE(page.ListView1->topLevelItemCount(), 30);
    QVERIFY(page.SpeedButton10->isEnabled());
    QVERIFY(page.SpeedButton10->toolTip().startsWith(QStringLiteral("Записать")));
    QVERIFY(page.GroupBox16->isHidden());
    QCOMPARE(page.GroupBox16->title(), QStringLiteral("Индикация "));
    QCOMPARE(page.ComboBox3->itemText(1), QStringLiteral("по снятию объекта"));
    QCOMPARE(page.ComboBox4->count(), 1);
    QCOMPARE(page.CheckListBox2->count(), 8);
}

void TestEventsPage::rowsShowTheTable() {
    EventsPage page;
    PageValues pages;
    std::uint8_t* e0 = pages.events.routeTable.data();
    const std::uint8_t routed[12] = {'1', '3', '0', 0, 0xFF, 0, 0, 0, 0, 3, 0, 2};  // restore TCLIP only
    std::copy(routed, routed + 12, e0);
    // Only row 0 is filled; rows 1 to 29 keep all-zero entries and so have empty codes.
    pages.events.rows[0] = EventRouteRowOf(e0);
    pages.events.ledMode = 1;
    pages.events.ledPartitions = 0x81;
    page.showValues(pages);
    const QTreeWidgetItem* row = page.ListView1->topLevelItem(0);
    QCOMPARE(row->text(0), QStringLiteral("130"));
    QCOMPARE(row->text(1), QStringLiteral("Да"));
    QVERIFY(!row->icon(1).isNull());
    QCOMPARE(row->text(2), QStringLiteral("Нет"));
    QVERIFY(row->icon(2).isNull());
    // An empty code leaves the cells empty.
    QCOMPARE(page.ListView1->topLevelItem(1)->text(1), QString());
    QCOMPARE(page.ComboBox3->currentIndex(), 1);
    QCOMPARE(page.CheckListBox2->mask(), 0x81u);
    // Showing sets no change flag.
    QVERIFY(!page.changes().table && !page.changes().ledMode && !page.changes().ledPartitions);

    // Collecting must return the shown bytes unchanged, and row 0's caption is its code text.
    PageValues back;
    page.collectValues(back);
    QVERIFY(back.events.routeTable == pages.events.routeTable);
    QCOMPARE(back.events.ledMode, 1);
    QCOMPARE(back.events.ledPartitions, 0x81);
    QCOMPARE(QString::fromStdU16String(back.events.rows[0].caption), QStringLiteral("130"));
}

void TestEventsPage::eventEditorLoadsAndStores() {
    Fixture f;
    bool loaded = false;
    // The checks set a flag inside the callback rather than failing there, so the edits below
    // still run and the stored bytes can be compared.
    f.editRow(12, [&](ZoneEventDialog* e) {
        loaded = e->mode() == ZoneEventDialog::Mode::Event && e->GroupBox7->isHidden() && !e->GroupBox5->isHidden() &&
                 !e->GroupBox6->isHidden() && e->GroupBox2->isHidden() && e->CheckListBox1->isHidden() &&
                 !e->ComboBox3->isHidden() && e->windowTitle() == QStringLiteral("Код Contact ID 112") &&
                 e->Edit1->text() == QStringLiteral("112") && e->Edit1->maxLength() == 3 &&
                 e->ComboBox2->currentIndex() == 0 && e->ComboBox5->currentIndex() == 0 &&
                 e->ComboBox1->currentIndex() == 0 && e->ComboBox9->currentIndex() == 0;
        e->Edit1->setText(QStringLiteral("401"));
        e->ComboBox1->setCurrentIndex(4);
        e->ComboBox2->setCurrentIndex(1);
        e->ComboBox3->setCurrentIndex(10);
        e->ComboBox7->setCurrentIndex(19);
        e->ComboBox9->setCurrentIndex(1);
    });
    QVERIFY(loaded);
    // The restore settings went through unchanged; key 1 was stored for byte 10's 0.
    QCOMPARE(entry(f.page, 12).toHex(' '), QByteArray("34 30 31 0a 00 13 00 04 02 00 01 01"));
    // 34 30 31 is the ASCII of 401: the code typed into Edit1 replaces the entry's first three
    // bytes.
    const QTreeWidgetItem* row = f.page.ListView1->topLevelItem(12);
    QCOMPARE(row->text(0), QStringLiteral("401"));
    QCOMPARE(row->text(1), QStringLiteral("Да"));
    QCOMPARE(row->text(2), QStringLiteral("Да"));
    // Besides the table flag, only the flag of the group that holds row 12 is set.
    QVERIFY(f.page.changes().table && f.page.changes().rows12to23);
    QVERIFY(!f.page.changes().rows0to11 && !f.page.changes().rows24to29);
    // One group goes out as three 48-byte jobs, 144 bytes in all, which is its 12 rows of 12
    // bytes; rows 12 to 23 start at 390.
    QCOMPARE(f.jobsAfterWrite(), QStringLiteral("390/48 438/48 486/48"));

    // An entry erased to 0xFF opens with nothing selected and keeps 0xFF.
    PageValues pages;
    f.page.collectValues(pages);
    // Erases bytes 3 to 11 of entry 29 and keeps its code 129.
    std::fill_n(pages.events.routeTable.data() + 12 * 29 + 3, 9, std::uint8_t(0xFF));
    f.page.showValues(pages);
    int selected = 0;
    f.editRow(29, [&](ZoneEventDialog* e) {
        for (QComboBox* c : {e->ComboBox1, e->ComboBox2, e->ComboBox3, e->ComboBox4, e->ComboBox5, e->ComboBox6,
                             e->ComboBox7, e->ComboBox8, e->ComboBox9})
            selected += c->currentIndex() >= 0;
    });
    // All nine combos open at -1, and OK with nothing chosen writes the erased bytes back
    // unchanged.
    QCOMPARE(selected, 0);
    QCOMPARE(entry(f.page, 29).toHex(' '), QByteArray("31 32 39 ff ff ff ff ff ff ff ff ff"));
}

void TestEventsPage::eventEditorCancelAndNoSelection() {
    Fixture f;
    const QByteArray before = entry(f.page, 3);
    f.editRow(
        3, [](ZoneEventDialog* e) { e->ComboBox1->setCurrentIndex(2); }, false);
    // Rejecting the editor leaves the entry's bytes and the table flag untouched.
    QCOMPARE(entry(f.page, 3), before);
    QVERIFY(!f.page.changes().table);

    // Without a selected row nothing opens (a dialog would be an unexpected prompt).
    f.page.ListView1->clearSelection();
    f.page.ListView1->setCurrentItem(nullptr);
    f.page.ListView1DblClick();
    // The one record is the cancelled editor run above; the second double-click added none.
    QVERIFY(Prompts::records().size() == 1);
}

void TestEventsPage::writeByRowGroups_data() {
    QTest::addColumn<QList<int>>("rows");
    QTest::addColumn<QString>("jobs");
    // The groups are rows 0–11, 12–23 and 24–29. The expected jobs start them at 246, 390 and 534,
    // which is 246 plus 12 bytes per row.
    QTest::addRow("row 12") << QList<int>{12} << "390/48 438/48 486/48";
    QTest::addRow("rows 0 and 29") << QList<int>{0, 29} << "246/48 294/48 342/48 534/48 582/48";
    // Rows from two groups plus a repeated row give each touched group's jobs once, in address
    // order.
    QTest::addRow("rows 11 and 23, twice") << QList<int>{11, 23, 23} << "246/48 294/48 342/48 390/48 438/48 486/48";
    // With no edit, no flag is set and nothing is queued.
    QTest::addRow("nothing edited") << QList<int>{} << "";
}

void TestEventsPage::writeByRowGroups() {
    QFETCH(QList<int>, rows);
    QFETCH(QString, jobs);
    Fixture f;
    for (int row : rows) f.editRow(row, [](ZoneEventDialog* e) { e->ComboBox1->setCurrentIndex(1); });
    QCOMPARE(f.jobsAfterWrite(), jobs);
    // The write's own clearing leaves nothing for the next one.
    f.page.clearChangeFlags();
    QCOMPARE(f.jobsAfterWrite(), QString());
}

void TestEventsPage::indicationFlags() {
    Fixture f;
    // Changing the mode combo sets ledMode, which queues the single byte at 766 and nothing else.
    f.page.ComboBox3->setCurrentIndex(1);
    QVERIFY(f.page.changes().ledMode);
    QCOMPARE(f.jobsAfterWrite(), QStringLiteral("766/1"));
    // Starting from the fixture's zero mask, toggling items 2 and 7 sets bits 2 and 7, giving
    // 0x84.
    f.page.CheckListBox2->toggle(2);
    f.page.CheckListBox2->toggle(7);
    QVERIFY(f.page.changes().ledPartitions);
    PageValues pages;
    f.page.collectValues(pages);
    Image config{};
    WriteJobList jobs;
    StoreEventsPage(pages.events, f.page.changes(), {config, jobs});
    QCOMPARE(config[mem::LedMode.address], 1);
    QCOMPARE(config[mem::LedPartitions.address], 0x84);
    // With both indication flags set, the store writes both bytes into the blank config and queues
    // two jobs.
    QCOMPARE(jobs.count(), 2);
}

void TestEventsPage::readStartEmptiesTheList() {
    Fixture f;
    f.editRow(0, [](ZoneEventDialog*) {});
    QVERIFY(f.page.changes().table);
    // A read start empties the list and clears the flags the earlier edit had set.
    f.page.readStarted();
    QCOMPARE(f.page.ListView1->topLevelItemCount(), 0);
    QVERIFY(!f.page.changes().table && !f.page.changes().rows0to11);
    // No row, no editor.
    f.page.ListView1DblClick();
    // The next decode brings the 30 rows back.
    f.page.showValues(PageValues{});
    QCOMPARE(f.page.ListView1->topLevelItemCount(), 30);
}

void TestEventsPage::codeListWindow() {
    ContactIdReference form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Form6"));
    QCOMPARE(form.size(), QSize(570, 400));
    const QString text = form.RichEdit1->toPlainText();
    // The reference window keeps its designer title and size and stays hidden until shown; its
    // text must hold each heading and code line listed here.
    for (const char* line : {"Medical Alarms -100", "Fire Alarms -110", "Burglar Alarms -130", "130\tBurglary\tZone",
                             "401\tO/C by user\tUser", "602\tPeriodic test report\tZone"})
        QVERIFY2(text.contains(QString::fromLatin1(line)), line);
    QVERIFY(form.isHidden());
}

QTEST_MAIN(TestEventsPage)
#include "tst_eventspage.moc"
