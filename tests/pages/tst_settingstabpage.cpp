/*
 * Exercises the settings tab page's widgets from construction through display, editing and
 * collection to the bytes the encoder stores, using Qt Test. Most tests build a fresh page, feed
 * it PageValues through showValues or drive its widgets, then read the result back with
 * collectValues. The collected values go to StoreDevicesPage, StoreDateTimePage or
 * EncodeAllForModule, writing into a Written image whose unset bytes stay at a filler value. Each
 * _data slot supplies rows that the slot of the same stem runs once per row.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include "image/Encoder.h"
#include "image/MemoryMap.h"
#include "image/PageWrites.h"
#include "pages/SettingsTabPage.h"
#include "widgets/UpDown.h"

namespace {

// Name and address are split at the tab. The second entry checks that blanks survive in the combo
// text but are trimmed in the table. The third, with no tab, still counts as an item.
const SideList kDeviceTypes = {u"Клавиатура\t3", u" Расширитель \t 10 ", u"Без адреса"};

// Joins each row's cells with '|' so a whole table can be compared in one QCOMPARE; a cell with no
// item shows as "-", while an item with empty text shows as nothing between bars.
QStringList rowTexts(const QTableWidget* list) {
    QStringList rows;
    for (int r = 0; r < list->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < list->columnCount(); ++c) cells << (list->item(r, c) ? list->item(r, c)->text() : "-");
        rows << cells.join('|');
    }
    return rows;
}

// The image is pre-filled with 0xA5 so bytes a store leaves alone differ from the 0xFF padding a
// store writes, and every write job is collected for counting.
struct Written {
    Image config;
    WriteJobList jobs;
    Written() { config.fill(0xA5); }
    WriteTarget target() { return {config, jobs, nullptr}; }
    // Copies f.size bytes starting at f.address, so a field can be compared as hex.
    QByteArray at(mem::Field f) const {
        return QByteArray(reinterpret_cast<const char*>(config.data() + f.address), f.size);
    }
};

}  // namespace

// QTEST_MAIN runs every private slot as a test; a slot named X_data feeds rows to slot X.
class TestSettingsTabPage : public QObject {
    Q_OBJECT
private slots:
    void startState();
    void addTakesTheSelectedTypeOnly();
    void addStopsAtSixteen();
    void deleteRenumbers();
    void writeAddresses_data();
    void writeAddresses();
    void decodedRowsShowPresence();
    void ntpSwitchesItsControls();
    void ntpInterval_data();
    void ntpInterval();
    void serverAddressKeepsItsPositions_data();
    void serverAddressKeepsItsPositions();
    void pickersHoldOnlyDeviceTimes_data();
    void pickersHoldOnlyDeviceTimes();
    void clockWrite();
};

void TestSettingsTabPage::startState() {
    SettingsTabPage page;
    QCOMPARE(page.ComboBox7->count(), 0);
    // With no items, the combo's current text is its own widget name.
    QCOMPARE(page.ComboBox7->currentText(), QStringLiteral("ComboBox7"));
    QCOMPARE(page.SpeedButton15->toolTip(), QStringLiteral("Добавить "));
    QStringList titles;
    for (int c = 0; c < page.ListView2->columnCount(); ++c) titles << page.ListView2->horizontalHeaderItem(c)->text();
    QCOMPARE(titles, QStringList({"№", "Адрес", "Устройство", "На шине"}));
    QCOMPARE(page.ListView2->columnWidth(0), 60);
    QCOMPARE(page.ListView2->columnWidth(2), 120);
    QCOMPARE(page.ListView2->columnWidth(3), 60);
    QCOMPARE(page.N9->text(), QStringLiteral("Удалить"));
    QCOMPARE(page.ComboBox18->count(), 13);
    QCOMPARE(page.ComboBox18->itemText(0), QStringLiteral("GMT+01:00"));
    QCOMPARE(page.ComboBox18->itemText(12), QStringLiteral("GMT+13:00"));
    QVERIFY(!page.CheckBox3->isChecked());
    QVERIFY(!page.MaskEdit1->isEnabled());
    QVERIFY(!page.Edit12->isEnabled());
    QVERIFY(page.MaskEdit2->isEnabled());
    QCOMPARE(page.UpDown10->minimum(), 1);
    QCOMPARE(page.UpDown10->maximum(), 255);
    QCOMPARE(page.UpDown10->position(), 5);
    // Both write buttons start disabled and carry a tooltip beginning "Записать".
    for (QToolButton* b : {page.SpeedButton16, page.SpeedButton17}) {
        QVERIFY(b->toolTip().startsWith(QStringLiteral("Записать")));
        QVERIFY(!b->isEnabled());
    }
    // Before the side files load there is no device type to add.
    page.SpeedButton15Click();
    QCOMPARE(page.ListView2->rowCount(), 0);
}

void TestSettingsTabPage::addTakesTheSelectedTypeOnly() {
    SettingsTabPage page;
    page.setDeviceTypes(kDeviceTypes);
    QCOMPARE(page.ComboBox7->count(), 3);
    QCOMPARE(page.ComboBox7->currentIndex(), 0);
    // The tab becomes " . Адрес " and the entry's own blanks stay, so " Расширитель \t 10 " reads
    // " Расширитель  . Адрес  10 ".
    QCOMPARE(page.ComboBox7->itemText(1), QStringLiteral(" Расширитель  . Адрес  10 "));
    page.SpeedButton15Click();
    page.ComboBox7->setCurrentIndex(1);
    page.SpeedButton15Click();
    page.SpeedButton15Click();  // the same type twice is allowed
    // Rows are numbered from 1, the address and device name are the trimmed halves of the entry,
    // and the presence cell holds a single blank.
    QCOMPARE(rowTexts(page.ListView2), QStringList({"1|3|Клавиатура| ", "2|10|Расширитель| ", "3|10|Расширитель| "}));

    // A text typed into the combo names no entry.
    page.ComboBox7->setEditText(QStringLiteral("Клавиатура . Адрес 7"));
    // Edit text matching no item's text adds nothing; neither does index -1 with no selection.
    page.SpeedButton15Click();
    QCOMPARE(page.ListView2->rowCount(), 3);
    page.ComboBox7->setCurrentIndex(-1);
    page.SpeedButton15Click();
    QCOMPARE(page.ListView2->rowCount(), 3);
}

void TestSettingsTabPage::addStopsAtSixteen() {
    SettingsTabPage page;
    page.setDeviceTypes(kDeviceTypes);
    // Twenty clicks with the first type selected stop at sixteen rows, the last numbered 16.
    for (int i = 0; i < 20; ++i) page.SpeedButton15Click();
    QCOMPARE(page.ListView2->rowCount(), 16);
    QCOMPARE(page.ListView2->item(15, 0)->text(), QStringLiteral("16"));
}

void TestSettingsTabPage::deleteRenumbers() {
    SettingsTabPage page;
    PageValues values;
    // Rows given by showValues have empty device and presence texts, so their cells show empty
    // rather than "-".
    values.devices.rows = {{u"5", {}, {}, false}, {u"6", {}, {}, false}, {u"7", {}, {}, false}};
    page.showValues(values);
    page.N9Click();  // nothing selected: nothing happens
    QCOMPARE(page.ListView2->rowCount(), 3);
    page.ListView2->selectRow(1);
    // Removing the middle row renumbers the rest: address 7 moves from number 3 to number 2.
    page.N9->trigger();
    QCOMPARE(rowTexts(page.ListView2), QStringList({"1|5||", "2|7||"}));
}

void TestSettingsTabPage::writeAddresses_data() {
    QTest::addColumn<QStringList>("addresses");
    QTest::addColumn<bool>("stored");
    QTest::addColumn<QByteArray>("bytes");
    // All 16 bytes of the address field keep the filler when the store fails.
    const QByteArray untouched(16, char(0xA5));
    // Each address takes one byte, 3 → 03 and 10 → 0a, and the remaining 14 of 16 bytes are padded
    // with 0xFF.
    QTest::addRow("3 and 10") << QStringList({"3", "10"}) << true
                              << QByteArray::fromHex("030a") + QByteArray(14, char(0xFF));
    QTest::addRow("empty list") << QStringList() << true << QByteArray(16, char(0xFF));
    QTest::addRow("blanks around a number")
        << QStringList({" 7 "}) << true << QByteArray::fromHex("07") + QByteArray(15, char(0xFF));
    // One non-numeric address fails the whole store: false, no job, and even the valid "3" is not
    // written.
    QTest::addRow("an address that is no number stores nothing") << QStringList({"3", "FALSE"}) << false << untouched;
}

void TestSettingsTabPage::writeAddresses() {
    QFETCH(QStringList, addresses);
    QFETCH(bool, stored);
    QFETCH(QByteArray, bytes);
    SettingsTabPage page;
    PageValues values;
    // Addresses pass through showValues and collectValues first, so the table's round trip is
    // tested along with the encoder.
    for (const QString& a : addresses) values.devices.rows.push_back({a.toStdU16String(), {}, {}, false});
    page.showValues(values);
    PageValues collected;
    page.collectValues(collected);
    Written w;
    QCOMPARE(StoreDevicesPage(collected.devices, w.target()), stored);
    QCOMPARE(w.at(mem::DeviceAddresses).toHex(), bytes.toHex());
    // A successful store queues exactly one write job.
    QCOMPARE(w.jobs.count(), stored ? 1 : 0);
}

void TestSettingsTabPage::decodedRowsShowPresence() {
    SettingsTabPage page;
    PageValues values;
    values.devices.rows = {{u"5", {}, u"Нет", false}, {u"6", {}, u"Да", true}};
    page.showValues(values);
    QCOMPARE(rowTexts(page.ListView2), QStringList({"1|5||Нет", "2|6||Да"}));
    // Only a row whose onBusImage is set gets an icon; the presence text is shown either way.
    QVERIFY(page.ListView2->item(0, 3)->icon().isNull());
    QVERIFY(!page.ListView2->item(1, 3)->icon().isNull());
    PageValues collected;
    page.collectValues(collected);
    QCOMPARE(collected.devices.rows.size(), std::size_t(2));
    // Collecting keeps the image flag and the presence text from the table.
    QVERIFY(collected.devices.rows[1].onBusImage);
    QVERIFY(collected.devices.rows[1].onBus == u"Да");
}

void TestSettingsTabPage::ntpSwitchesItsControls() {
    SettingsTabPage page;
    // Each click toggles the server field, the interval edit and the spin control together.
    page.CheckBox3->click();
    QVERIFY(page.MaskEdit1->isEnabled() && page.Edit12->isEnabled() && page.UpDown10->isEnabled());
    page.CheckBox3->click();
    QVERIFY(!page.MaskEdit1->isEnabled() && !page.Edit12->isEnabled() && !page.UpDown10->isEnabled());
    // A decode that turns NTP on enables them too.
    PageValues values;
    values.dateTime.ntpOn = true;
    values.dateTime.ntpInterval = 12;
    // showValues with ntpOn set enables the same controls and moves the spin position to the
    // decoded interval.
    page.showValues(values);
    QVERIFY(page.MaskEdit1->isEnabled());
    QCOMPARE(page.UpDown10->position(), 12);
}

void TestSettingsTabPage::ntpInterval_data() {
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("stored");
    // With NTP off the byte is 0 whatever is typed.
    QTest::addRow("off writes 0") << false << "5" << 0;
    QTest::addRow("on writes the interval") << true << "5" << 5;
    QTest::addRow("on at the top of the range") << true << "255" << 255;
    // 300 is clamped to the maximum 255, and -3 to 0 below.
    QTest::addRow("above the range") << true << "300" << 255;
    // 0 lies below the spin minimum of 1 but is still stored as 0.
    QTest::addRow("typed 0: NTP not used") << true << "0" << 0;
    QTest::addRow("below the range") << true << "-3" << 0;
    // Text that is no number leaves the position set before it, 5, in force.
    QTest::addRow("not a number keeps the last position") << true << "x" << 5;
}

// The date page's write and the write-all store the same byte.
void TestSettingsTabPage::ntpInterval() {
    QFETCH(bool, on);
    QFETCH(QString, typed);
    QFETCH(int, stored);
    SettingsTabPage page;
    page.CheckBox3->setChecked(on);
    // Position 5 is set before the text is typed, so the "x" row has a known fallback.
    page.UpDown10->setPosition(5);
    page.Edit12->setText(typed);
    PageValues collected;
    page.collectValues(collected);
    Written w;
    StoreDateTimePage(collected.dateTime, page.zoneOffsetHours(), w.target());
    QCOMPARE(int(w.config[mem::NtpInterval.address]), stored);
    Image everything{};
    // The write-all path starts from an empty source image and must agree with the date page's own
    // store.
    EncodeAllForModule(collected, Image{}, everything);
    QCOMPARE(int(everything[mem::NtpInterval.address]), stored);
}

void TestSettingsTabPage::serverAddressKeepsItsPositions_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // The mask is four groups of three characters separated by dots, fifteen characters in all.
    QTest::addColumn<QString>("ntpStored");  // the NTP and programming servers, complete, zero-padded
    QTest::addRow("full groups") << "192168001020"
                                 << "192.168.001.020"
                                 << "192.168.001.020";
    // A typed dot jumps to the next group and leaves blanks in the skipped places, so "1" becomes
    // "1  ".
    QTest::addRow("short groups keep blanks") << "192.168.1.20"
                                              << "192.168.1  .20 "
                                              << "192.168.001.020";
    // An empty address is stored as the blank mask itself, not zero-padded.
    QTest::addRow("nothing typed") << ""
                                   << "   .   .   .   "
                                   << "   .   .   .   ";
    // Letters are rejected as keys, so only "12" lands; an incomplete group keeps its blank in
    // memory too.
    QTest::addRow("letters refused") << "1a2b"
                                     << "12 .   .   .   "
                                     << "12 .   .   .   ";
}

void TestSettingsTabPage::serverAddressKeepsItsPositions() {
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    QFETCH(QString, ntpStored);
    SettingsTabPage page;
    // NTP is switched on first so the server field is enabled and accepts keystrokes.
    page.CheckBox3->setChecked(true);
    for (QLineEdit* edit : {page.MaskEdit1, page.MaskEdit2}) {
        edit->setFocus();
        edit->setCursorPosition(0);
        // Both server fields get the same keys from cursor position 0.
        QTest::keyClicks(edit, typed);
    }
    PageValues collected;
    page.collectValues(collected);
    QCOMPARE(QString::fromStdU16String(collected.dateTime.ntpServer), stored);
    QCOMPARE(QString::fromStdU16String(collected.dateTime.progServer), stored);
    Written w;
    // Zone offset 0 is passed because only the server fields are compared here.
    StoreDateTimePage(collected.dateTime, 0, w.target());
    QCOMPARE(w.at(mem::NtpServer), ntpStored.toLatin1());
    QCOMPARE(w.at(mem::ProgServer), ntpStored.toLatin1());

    // When typing ends, a complete server address shows zero-padded.
    for (QLineEdit* edit : {page.MaskEdit1, page.MaskEdit2}) {
        // Finishing an edit pads a complete address with zeros; for incomplete rows ntpStored
        // equals stored, so the text stays unchanged.
        emit edit->editingFinished();
        QCOMPARE(SettingsTabPage::maskedValue(edit), ntpStored);
    }

    // What a read shows comes back unchanged, blanks in place, but for a
    // complete server address, which shows zero-padded.
    PageValues decoded;
    decoded.dateTime.ntpServer = stored.toStdU16String();
    decoded.dateTime.progServer = stored.toStdU16String();
    // Reloading the collected text shows it again and collects it back, padded only when every
    // group is full.
    page.showValues(decoded);
    page.collectValues(collected);
    QCOMPARE(QString::fromStdU16String(collected.dateTime.ntpServer), ntpStored);
    QCOMPARE(QString::fromStdU16String(collected.dateTime.progServer), ntpStored);
}

void TestSettingsTabPage::pickersHoldOnlyDeviceTimes_data() {
    QTest::addColumn<int>("zoneIndex");
    QTest::addColumn<QDateTime>("first");
    QTest::addColumn<QDateTime>("last");
    // Without a zone the range runs from 00000000 to ffffffff seconds after 1900-01-01 00:00.
    QTest::addRow("no zone") << -1 << QDateTime(QDate(1900, 1, 1), QTime(0, 0))
                             << QDateTime(QDate(2036, 2, 7), QTime(6, 28, 15));
    // Index 2 is GMT+03:00, so both limits move three hours later, to 03:00 and 09:28:15.
    QTest::addRow("GMT+03:00") << 2 << QDateTime(QDate(1900, 1, 1), QTime(3, 0))
                               << QDateTime(QDate(2036, 2, 7), QTime(9, 28, 15));
    QTest::addRow("GMT+13:00") << 12 << QDateTime(QDate(1900, 1, 1), QTime(13, 0))
                               << QDateTime(QDate(2036, 2, 7), QTime(19, 28, 15));
}

void TestSettingsTabPage::pickersHoldOnlyDeviceTimes() {
    QFETCH(int, zoneIndex);
    QFETCH(QDateTime, first);
    QFETCH(QDateTime, last);
    SettingsTabPage page;
    // Changing the zone resets the date picker's limits at once.
    page.ComboBox18->setCurrentIndex(zoneIndex);
    QCOMPARE(page.DateTimePicker1->minimumDate(), first.date());
    QCOMPARE(page.DateTimePicker1->maximumDate(), last.date());

    // Below the first day, then before the first second of it: both held at the limit.
    page.DateTimePicker1->setDate(QDate(1899, 12, 31));
    QCOMPARE(page.DateTimePicker1->date(), first.date());
    page.DateTimePicker2->setTime(QTime(0, 0));
    QCOMPARE(page.DateTimePicker2->time(), first.time());
    PageValues collected;
    page.collectValues(collected);
    Written w;
    StoreDateTimePage(collected.dateTime, page.zoneOffsetHours(), w.target());
    // The first allowed moment stores a clock of all zeros.
    QCOMPARE(w.at(mem::DeviceClock).toHex(), QByteArray("00000000"));

    page.DateTimePicker1->setDate(QDate(2040, 1, 1));
    QCOMPARE(page.DateTimePicker1->date(), last.date());
    page.DateTimePicker2->setTime(QTime(23, 59, 59));
    QCOMPARE(page.DateTimePicker2->time(), last.time());
    page.collectValues(collected);
    StoreDateTimePage(collected.dateTime, page.zoneOffsetHours(), w.target());
    // The last allowed moment stores a clock of all ones.
    QCOMPARE(w.at(mem::DeviceClock).toHex(), QByteArray("ffffffff"));

    // Any other day offers the whole day.
    page.DateTimePicker1->setDate(QDate(2000, 6, 1));
    page.DateTimePicker2->setTime(QTime(0, 0));
    QCOMPARE(page.DateTimePicker2->time(), QTime(0, 0));
    page.DateTimePicker2->setTime(QTime(23, 59, 59));
    QCOMPARE(page.DateTimePicker2->time(), QTime(23, 59, 59));
}

void TestSettingsTabPage::clockWrite() {
    SettingsTabPage page;
    PageValues values;
    // Index 0 names GMT+01:00, the first of the thirteen zones.
    values.dateTime.timeZoneIndex = 0;  // GMT+01:00
    values.dateTime.clock = {2012, 4, 12, 10, 47, 52};
    page.showValues(values);
    QCOMPARE(page.DateTimePicker1->date(), QDate(2012, 4, 12));
    QCOMPARE(page.DateTimePicker2->time(), QTime(10, 47, 52));
    PageValues collected;
    page.collectValues(collected);
    QCOMPARE(collected.dateTime.timeZoneIndex, 0);
    Written w;
    StoreDateTimePage(collected.dateTime, page.zoneOffsetHours(), w.target());
    // The clock value depends on both the shown local time and the one-hour zone offset.
    QCOMPARE(w.at(mem::DeviceClock).toHex(), QByteArray("482331d3"));
    // A date-page store queues two jobs; their addresses and lengths are fixed here.
    QCOMPARE(w.jobs.count(), 2);
    QCOMPARE(int(w.jobs.at(0).address), 1525);
    QCOMPARE(int(w.jobs.at(0).length), 20);
    QCOMPARE(int(w.jobs.at(1).address), 1588);
    QCOMPARE(int(w.jobs.at(1).length), 15);
}

// Generates main, which runs all the slots; the class is declared in this .cpp file, so its moc
// output is included after it.
QTEST_MAIN(TestSettingsTabPage)
#include "tst_settingstabpage.moc"
