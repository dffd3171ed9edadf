/*
 * Tests the event log page: its table layout, how a decoded image fills the 50 journal rows, and
 * the read-only status panel. The decodeInto helper runs the window's order of steps: collect the
 * page's values, decode the image into them with DecodeImage, then show them. The journal cases
 * decode through FileLoad and the panel case through SerialRead. The last test checks that a later
 * FileLoad changes the list but leaves the panel's text from the SerialRead as it was.
 */
#include <QAction>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTest>

#include "image/Decoder.h"
#include "image/MemoryMap.h"
#include "pages/EventLogPage.h"
#include "support/ImageBuilder.h"

namespace {

// Code-and-text pairs split by a tab; the journal cases expect code 1130 to show the text after
// its tab.
const std::vector<std::u16string> kEventTexts = {u"1130\tТревога проникновения", u"1401\tСнятие"};

// Decodes `image` as the window does: the page's values go in, the decoded
// values come out on the page.
void decodeInto(EventLogPage& page, DecodeVariant variant, const Image& image, int zoneHours) {
    // Collecting first hands the decode the page's current values rather than empty ones.
    PageValues values;
    page.collectValues(values);
    // A zeroed scratch image for the decode's config argument; no test reads it back.
    Image config{};
    DecodeImage(variant, image, config, values, {nullptr, &kEventTexts, zoneHours});
    page.showValues(values);
}

QStringList row(const QTableWidget* list, int r) {
    QStringList cells;
    // Reads every column of row r, the hidden Code column included, so the expected lists hold
    // five cells; item() must not be null for any cell read.
    for (int c = 0; c < list->columnCount(); ++c) cells << list->item(r, c)->text();
    return cells;
}

}  // namespace

class TestEventLogPage : public QObject {
    Q_OBJECT
private slots:
    void layoutAsDesigned();
    void journalRows_data();
    void journalRows();
    void statusPanelOnlyFromAModule();
};

void TestEventLogPage::layoutAsDesigned() {
    EventLogPage page;
    QTableWidget* list = page.ListView3;
    QStringList titles;
    for (int c = 0; c < list->columnCount(); ++c) titles << list->horizontalHeaderItem(c)->text();
    QCOMPARE(titles, QStringList({"Время", "Код", "Событие", "Раздел/Прибор", "Зона/Код"}));
    QVERIFY(list->isColumnHidden(EventLogPage::Code));
    QVERIFY(list->columnWidth(EventLogPage::Time) >= 100);
    QVERIFY(list->columnWidth(EventLogPage::Partition) <= 100);
    QVERIFY(list->columnWidth(EventLogPage::Zone) <= 100);
    QVERIFY(list->showGrid());
    QCOMPARE(list->rowCount(), 0);
    QVERIFY(page.N12->isSeparator());
    QCOMPARE(page.N13->text(), QStringLiteral("Очистить журнал событий"));
    QVERIFY(!page.N13->isEnabled());
    QVERIFY(page.Memo7->isReadOnly());
    QVERIFY(page.Memo7->toPlainText().isEmpty());
}

void TestEventLogPage::journalRows_data() {
    QTest::addColumn<Image>("image");
    QTest::addColumn<int>("zoneHours");
    QTest::addColumn<QStringList>("first");
    QTest::addRow("erased journal") << ImageBuilder(0xFF).image() << 0
                                    << QStringList({"2036-02-07 06-28-15", "????", "", "255", "255"});
    // Two zone hours move the same time from 06-28-15 to 08-28-15.
    QTest::addRow("erased journal, GMT+02:00")
        << ImageBuilder(0xFF).image() << 2 << QStringList({"2036-02-07 08-28-15", "????", "", "255", "255"});
    // Zeroed records read as the first second of 1900, and five zone hours give 05-00-00.
    QTest::addRow("cleared journal, GMT+05:00") << ImageBuilder(0xFF).fill(mem::EventLog, 0).image() << 5
                                                << QStringList({"1900-01-01 05-00-00", "0000", "", "0", "0"});
    // One event a day after the epoch among cleared records: it comes first.
    const Image oneEvent = ImageBuilder(0xFF)
                               .fill(mem::EventLog, 0)
                               .bytes(mem::eventLogRecord(7), {0x80, 0x51, 0x01, 0x00, 0x11, 0x30, 0x00, 2, 14})
                               .image();
    // Entry 7 is the one filled record, yet it is expected in row 0, ahead of the zeroed records.
    QTest::addRow("an event at GMT+03:00")
        << oneEvent << 3 << QStringList({"1900-01-02 03-00-00", "1130", "Тревога проникновения", "2", "14"});
    QTest::addRow("an event with no zone")
        << oneEvent << 0 << QStringList({"1900-01-02 00-00-00", "1130", "Тревога проникновения", "2", "14"});
}

void TestEventLogPage::journalRows() {
    QFETCH(Image, image);
    QFETCH(int, zoneHours);
    QFETCH(QStringList, first);
    EventLogPage page;
    decodeInto(page, DecodeVariant::FileLoad, image, zoneHours);
    QCOMPARE(page.ListView3->rowCount(), 50);
    QCOMPARE(row(page.ListView3, 0), first);
    // The rows survive a collect and show.
    PageValues values;
    // Collecting must return all 50 rows, and showing them again must rebuild the same first row.
    page.collectValues(values);
    QCOMPARE(values.eventLog.size(), std::size_t(50));
    page.showValues(values);
    QCOMPARE(row(page.ListView3, 0), first);
}

void TestEventLogPage::statusPanelOnlyFromAModule() {
    EventLogPage page;
    const Image module = ImageBuilder(0xFF)
                             .byte(mem::ModuleVersion, 0x4A)
                             .bytes(mem::LastCode, {0x21, 0x43, 0x65})
                             .byte(mem::PartitionStates, 0x05)
                             .image();
    // The expected lines show ModuleVersion 0x4A as the text 4A and the LastCode bytes 0x21 0x43
    // 0x65 as 123456, low digit of each byte first.
    decodeInto(page, DecodeVariant::SerialRead, module, 0);
    const QStringList lines = page.Memo7->toPlainText().split('\n');
    QCOMPARE(lines.size(), 14);
    QCOMPARE(lines[0], QStringLiteral("Версия: 4A"));
    QCOMPARE(lines[3], QStringLiteral("123456"));
    // PartitionStates 0x05 has bit 0 set and bit 1 clear, and partitions 1 and 2 show different
    // states.
    QCOMPARE(lines[5], QStringLiteral("Раздел1: Охране"));
    QCOMPARE(lines[6], QStringLiteral("Раздел2: Снят"));

    // A project file's status bytes do not reach the panel.
    decodeInto(page, DecodeVariant::FileLoad, ImageBuilder(0x00).image(), 0);
    QCOMPARE(page.Memo7->toPlainText().split('\n'), lines);
    // The list's change to the zero image's 1900 time shows this decode did run, so the unchanged
    // panel is not a skipped decode.
    QCOMPARE(page.ListView3->item(0, 0)->text(), QStringLiteral("1900-01-01 00-00-00"));
}

QTEST_MAIN(TestEventLogPage)
#include "tst_eventlogpage.moc"
