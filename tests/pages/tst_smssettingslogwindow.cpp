// The tabs "SMS сообщения", "Настройки " and "Журнал событий" inside the main
// window: their write buttons and the journal's clear command end to end
// (port, question, bytes in ConfigImage, jobs), the device types of the first
// tick, and what a read and a file load show.

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

#include "app/MainWindow.h"
#include "app/PasswordDialog.h"
#include "image/MemoryMap.h"
#include "image/SystemEvents.h"
#include "link/ModuleLink.h"
#include "pages/EventLogPage.h"
#include "pages/GsmSelectionDialog.h"
#include "pages/SettingsTabPage.h"
#include "pages/SmsPage.h"
#include "pages/SmsTextDialog.h"
#include "support/FakeSerial.h"
#include "support/ImageBuilder.h"
#include "support/LinkFixture.h"
#include "support/PromptScript.h"
#include "support/TestWindow.h"
#include "widgets/CheckListBox.h"
#include "widgets/KeyValueGrid.h"
#include "widgets/Prompts.h"
#include "widgets/UpDown.h"

namespace {

struct Window : TestWindow {
    // A bias of -180 minutes is UTC+3, which the tests below expect as GMT+03:00 and as a
    // three-hour shift in shown times.
    Window() : TestWindow(Setup{.biasMinutes = -180 /* UTC+3: "GMT+03:00" */, .writesEnabled = true}) {}
    // Reads field f's current bytes from the window's ConfigImage, the image the write commands
    // fill.
    QByteArray config(mem::Field f) const {
        return QByteArray(reinterpret_cast<const char*>(form->ConfigImage.data() + f.address), f.size);
    }
};

// A module that passes the read checks, with a journal, a status and SMS settings.
Image sampleModule() {
    Image m = LinkFixture::moduleMemory(0xFFFF);
    ImageBuilder b(m);
    // The whole journal is zeroed first, then record 3 alone gets content.
    b.fill(mem::EventLog, 0)
        .bytes(mem::eventLogRecord(3), {0x80, 0x51, 0x01, 0x00, 0x11, 0x30, 0x00, 1, 7})
        .bytes(mem::LastCode, {0x21, 0x43, 0x65})
        .byte(mem::PartitionStates, 0x01)
        .fill(mem::DeviceAddresses, 0xFF)
        .bytes(mem::DeviceAddresses, {5, 6})
        .u16le(mem::DeviceOnBusMask, 0x0002)
        .sms(1, u"Тревога")
        .byte(mem::NtpInterval, 0);
    m = b.image();
    // Set after the builder so that event 1 (Взятие) reads back as GSM2 GSM10.
    SetSystemEventSelection(m, 1, 0x202);
    return m;
}

}  // namespace

class TestSmsSettingsLogWindow : public QObject {
    Q_OBJECT
private slots:
    // Every slot runs between beginPromptScript and endPromptScript, so its prompts take the
    // answers it queued.
    void init() { beginPromptScript(); }
    void cleanup() { endPromptScript(); }

    void pagesAndDialogsInPlace();
    void firstTickFillsDeviceTypes();
    void smsWrite();
    void recipientsTravelThroughReceivedImage();
    void writesStopOnPortFailureOrCancel_data();
    void writesStopOnPortFailureOrCancel();
    void devicesWrite();
    void deviceAddressThatIsNoNumber();
    void clockWriteAsksNothing();
    void clearJournal();
    void readShowsJournalStatusAndDevices();
    void projectFileCarriesThesePages();
};

void TestSmsSettingsLogWindow::pagesAndDialogsInPlace() {
    Window w;
    MainWindow& f = *w.form;
    QCOMPARE(f.smsPage->parentWidget(), f.TabSheet6);
    QCOMPARE(f.settingsTabPage->parentWidget(), f.TabSheet8);
    QCOMPARE(f.eventLogPage->parentWidget(), f.TabSheet9);
    // The two editors of the page, built when first asked for.
    SmsTextDialog* text = f.smsTextDialog();
    GsmSelectionDialog* selection = f.gsmSelectionDialog();
    QCOMPARE(f.findChild<SmsTextDialog*>(QStringLiteral("TForm9")), text);
    QCOMPARE(f.findChild<GsmSelectionDialog*>(QStringLiteral("TForm10")), selection);
    // The window's zone is the page's ComboBox18.
    QCOMPARE(f.settingsTabPage->ComboBox18->currentText(), QStringLiteral("GMT+03:00"));
    QCOMPARE(f.zoneOffsetHours(), 3);
    // Index 0 is GMT+01:00 and index 4 gives 5 hours, so index i stands for i+1 hours and
    // GMT+03:00 sits at index 2.
    f.settingsTabPage->ComboBox18->setCurrentIndex(4);
    QCOMPARE(f.zoneOffsetHours(), 5);
}

void TestSmsSettingsLogWindow::firstTickFillsDeviceTypes() {
    Window w;
    MainWindow& f = *w.form;
    SettingsTabPage& page = *f.settingsTabPage;
    // Before the first tick the combo still shows its design text.
    QCOMPARE(page.ComboBox7->currentText(), QStringLiteral("ComboBox7"));
    // Each paramd line is a device name, a TAB and an address, and the tick turns each line into
    // one combo item.
    w.writeFile(QStringLiteral("paramd"), QByteArray("Keypad\t3\r\nRelay\t10\r\n"));
    f.Timer2Timer();
    QCOMPARE(page.ComboBox7->count(), 2);
    QCOMPARE(page.ComboBox7->currentText(), QStringLiteral("Keypad . Адрес 3"));
    // SpeedButton15 adds the selected device as a row of ListView2.
    page.SpeedButton15->click();
    QCOMPARE(page.ListView2->item(0, SettingsTabPage::Device)->text(), QStringLiteral("Keypad"));
}

void TestSmsSettingsLogWindow::smsWrite() {
    Window w;
    MainWindow& f = *w.form;
    SmsPage& page = *f.smsPage;
    Prompts::setNextDialog([](QDialog* d) {
        static_cast<SmsTextDialog*>(d)->Edit1->setText(QStringLiteral("Тревога"));
        return int(QDialog::Accepted);
    });
    // Opens the text dialog for row 0 through the grid's edit button, and the queued answer enters
    // the text.
    page.ValueListEditor5->clickEditButton(0);
    page.reserveBoxes[0]->setChecked(true);
    page.reserveBoxes[7]->setChecked(true);
    // Index 2 is stored as backup number 02, and reserve boxes 0 and 7 give the flags 0x81.
    page.ComboBox19->setCurrentIndex(2);
    Prompts::setNextAnswer(Prompts::Answer::Ok);
    page.SpeedButton11->click();
    checkPageWriteQuestion(Prompts::lastRecord());
    // The same thirteen jobs as the page's own store: the shared nibbles, the low bytes, the text
    // blocks and the two bytes at 1603.
    QCOMPARE(w.jobs(), QStringLiteral("1583/4 1699/8 788/40 828/40 868/40 908/40 948/40 "
                                      "1307/40 1347/40 1387/40 1427/40 1467/40 1603/2"));
    QCOMPARE(w.config(mem::smsText(1)).toHex(), QByteArray("22044004350432043e0433043004ffffffffffff"));
    // Row 2 was never given a text, so its field is all 0xFF.
    QCOMPARE(w.config(mem::smsText(2)), QByteArray(20, char(0xFF)));
    QCOMPARE(w.config(mem::SmsBackupNumber).toHex(), QByteArray("02"));
    QCOMPARE(w.config(mem::ReserveFlags).toHex(), QByteArray("81"));
    // After the write, the link must be in the Send step.
    QCOMPARE(f.link().state().writeStep, WriteStep::Send);
}

void TestSmsSettingsLogWindow::recipientsTravelThroughReceivedImage() {
    Window w;
    MainWindow& f = *w.form;
    // Zeroed so event 0 contributes nothing, and 1583 ends up holding only event 1's 0x2 in its
    // high nibble.
    f.ReceivedImage.fill(0);
    Prompts::setNextDialog([](QDialog* d) {
        auto* form = static_cast<GsmSelectionDialog*>(d);
        form->CheckListBox1->toggle(1);
        form->CheckListBox1->toggle(9);
        return int(QDialog::Accepted);
    });
    f.smsPage->eventButtons[1]->click();  // Button2, "Взятие"
    QCOMPARE(Prompts::lastRecord().caption, QStringLiteral("Взятие"));
    QCOMPARE(f.ReceivedImage[1700], std::uint8_t(0x02));
    QCOMPARE(f.ReceivedImage[1583], std::uint8_t(0x20));
    QCOMPARE(f.smsPage->eventEdits[1]->text(), QStringLiteral("GSM2 GSM10"));
    // The write takes them from there.
    Prompts::setNextAnswer(Prompts::Answer::Ok);
    // The write copies the masks from ReceivedImage into ConfigImage unchanged.
    f.SpeedButton11Click();
    QCOMPARE(f.ConfigImage[1700], std::uint8_t(0x02));
    QCOMPARE(f.ConfigImage[1583], std::uint8_t(0x20));
}

// Q_DECLARE_METATYPE below lets both enums serve as QTest data columns.
enum class Command { Sms, Devices, Clock, Clear };
enum class Failure { Port, Cancel };
Q_DECLARE_METATYPE(Command)
Q_DECLARE_METATYPE(Failure)

void TestSmsSettingsLogWindow::writesStopOnPortFailureOrCancel_data() {
    QTest::addColumn<Command>("command");
    QTest::addColumn<Failure>("failure");
    QTest::addRow("sms, port") << Command::Sms << Failure::Port;
    QTest::addRow("sms, cancel") << Command::Sms << Failure::Cancel;
    QTest::addRow("devices, port") << Command::Devices << Failure::Port;
    QTest::addRow("devices, cancel") << Command::Devices << Failure::Cancel;
    // Clock has no cancel row because its write asks no question, as clockWriteAsksNothing shows.
    QTest::addRow("clock, port") << Command::Clock << Failure::Port;
    QTest::addRow("clear journal, port") << Command::Clear << Failure::Port;
    QTest::addRow("clear journal, cancel") << Command::Clear << Failure::Cancel;
}

void TestSmsSettingsLogWindow::writesStopOnPortFailureOrCancel() {
    QFETCH(Command, command);
    QFETCH(Failure, failure);
    Window w;
    MainWindow& f = *w.form;
    // Fifty journal rows are shown first, so the row count checked below shows the list was left
    // as it was.
    f.eventLogPage->showValues([] {
        PageValues v;
        v.eventLog.resize(50);
        return v;
    }());
    // Snapshot used to prove that a stopped command leaves ConfigImage unchanged byte for byte.
    const Image config = f.ConfigImage;
    if (failure == Failure::Port) {
        // The port fails to open, and the error box it raises takes the queued Ok.
        w.serial.openResult = PortOpenResult::InvalidHandle;
        Prompts::setNextAnswer(Prompts::Answer::Ok);  // "Invalid Handle Value"
    } else {
        // Cancel answers the command's question.
        Prompts::setNextAnswer(Prompts::Answer::Cancel);
    }
    switch (command) {
    case Command::Sms: f.SpeedButton11Click(); break;
    case Command::Devices: f.SpeedButton16Click(); break;
    case Command::Clock: f.SpeedButton17Click(); break;
    case Command::Clear: f.eventLogPage->N13->trigger(); break;
    }
    QCOMPARE(f.WriteJobList.count(), 0);
    QCOMPARE(f.ConfigImage, config);
    QCOMPARE(f.eventLogPage->ListView3->rowCount(), 50);
    if (failure == Failure::Port) QCOMPARE(Prompts::lastRecord().text, QStringLiteral("Invalid Handle Value"));
}

void TestSmsSettingsLogWindow::devicesWrite() {
    Window w;
    MainWindow& f = *w.form;
    PageValues values;
    // Addresses 3 and 10 become bytes 03 and 0a, and the other fourteen bytes of the 16-byte field
    // are 0xFF.
    values.devices.rows = {{u"3", u"Keypad", u" ", false}, {u"10", {}, u"Да", true}};
    f.settingsTabPage->showValues(values);
    Prompts::setNextAnswer(Prompts::Answer::Ok);
    f.settingsTabPage->SpeedButton16->click();
    QCOMPARE(Prompts::lastRecord().text, QStringLiteral("Сохранить изменения ?"));
    // A single 16-byte job at 1509 covers the device address list.
    QCOMPARE(w.jobs(), QStringLiteral("1509/16"));
    QCOMPARE(w.config(mem::DeviceAddresses).toHex(),
             (QByteArray::fromHex("030a") + QByteArray(14, char(0xFF))).toHex());
    QCOMPARE(f.link().state().writeStep, WriteStep::Send);
}

void TestSmsSettingsLogWindow::deviceAddressThatIsNoNumber() {
    Window w;
    MainWindow& f = *w.form;
    // A "paramd" line without a TAB gives the address "FALSE".
    w.writeFile(QStringLiteral("paramd"), QByteArray("Keypad\t3\r\nNo address\r\n"));
    f.Timer2Timer();
    // Adds item 0; after selecting item 1, the second click adds the row whose address is FALSE.
    f.settingsTabPage->SpeedButton15Click();
    f.settingsTabPage->ComboBox7->setCurrentIndex(1);
    f.settingsTabPage->SpeedButton15Click();
    const QByteArray before = w.config(mem::DeviceAddresses);
    Prompts::setNextAnswer(Prompts::Answer::Ok);
    f.SpeedButton16Click();
    const Prompts::Record told = Prompts::lastRecord();
    // The write is refused with an exclamation box naming FALSE, shown in place of the save
    // question.
    QCOMPARE(told.icon, Prompts::Icon::Exclamation);
    QVERIFY(told.text.contains(QStringLiteral("FALSE")));
    QCOMPARE(Prompts::records().size(), 1);  // no question asked
    QCOMPARE(f.WriteJobList.count(), 0);
    QCOMPARE(w.config(mem::DeviceAddresses), before);

    // "Записать / Настройки модуля" refuses the same list with the same box,
    // before its question and before anything is stored.
    const Image config = f.ConfigImage;
    Prompts::setNextAnswer(Prompts::Answer::Ok);
    // N15 writes every module page, and it must stop at the same address check with an identical
    // box, leaving the jobs and ConfigImage untouched.
    f.N15Click();
    QCOMPARE(Prompts::records().size(), 2);
    const Prompts::Record all = Prompts::lastRecord();
    QCOMPARE(all.text, told.text);
    QCOMPARE(all.caption, told.caption);
    QCOMPARE(all.icon, told.icon);
    QCOMPARE(f.WriteJobList.count(), 0);
    QCOMPARE(f.ConfigImage, config);
}

void TestSmsSettingsLogWindow::clockWriteAsksNothing() {
    Window w;
    MainWindow& f = *w.form;
    SettingsTabPage& page = *f.settingsTabPage;
    page.ComboBox18->setCurrentIndex(0);  // GMT+01:00
    page.DateTimePicker1->setDate(QDate(2012, 4, 12));
    page.DateTimePicker2->setTime(QTime(10, 47, 52));
    page.CheckBox3->setChecked(true);
    // UpDown10 sets the NTP interval that is stored below as 5.
    page.UpDown10->setPosition(5);
    page.SpeedButton17->click();
    QCOMPARE(Prompts::records().size(), 0);
    // Two jobs, 20 bytes at 1525 and 15 at 1588, and no prompt at all.
    QCOMPARE(w.jobs(), QStringLiteral("1525/20 1588/15"));
    QCOMPARE(w.config(mem::DeviceClock).toHex(), QByteArray("482331d3"));
    QCOMPARE(int(f.ConfigImage[mem::NtpInterval.address]), 5);
    // Exactly one port opening for the whole command.
    QCOMPARE(w.serial.openedPorts.size(), std::size_t(1));
}

void TestSmsSettingsLogWindow::clearJournal() {
    Window plain;
    QVERIFY(plain.form->eventLogPage->N13->isEnabled());  // enabled by the fixture's SpeedButton5Click
    MainWindow::Options o;
    o.serial = &plain.serial;
    o.runTimers = false;
    o.programDirectory = plain.dir.path();
    // A window built directly, with the fixture's serial and directory but no timers, starts with
    // the clear command disabled.
    MainWindow fresh(o);
    QVERIFY(!fresh.eventLogPage->N13->isEnabled());

    Window w;
    MainWindow& f = *w.form;
    // Filled with 0x5A so the bytes just outside the journal can show they were left alone.
    f.ConfigImage.fill(0x5A);
    Prompts::setNextAnswer(Prompts::Answer::Ok);
    f.eventLogPage->N13->trigger();
    const Prompts::Record asked = Prompts::lastRecord();
    QCOMPARE(asked.text, QStringLiteral("Очистить журнал ?"));
    QCOMPARE(asked.caption, QStringLiteral(" Журнал событий"));
    QCOMPARE(asked.icon, Prompts::Icon::Information);
    QCOMPARE(asked.buttons, Prompts::Buttons::OkCancel);
    // Nine 50-byte jobs from 246 cover 450 bytes, ending just before 696.
    QCOMPARE(w.jobs(), QStringLiteral("246/50 296/50 346/50 396/50 446/50 496/50 546/50 596/50 646/50"));
    QCOMPARE(w.config(mem::EventLog), QByteArray(450, '\0'));
    // Bytes 245 and 696 sit just before and just after the cleared range and must keep 0x5A.
    QCOMPARE(f.ConfigImage[245], std::uint8_t(0x5A));
    QCOMPARE(f.ConfigImage[696], std::uint8_t(0x5A));
    QCOMPARE(f.link().state().writeStep, WriteStep::Send);
}

void TestSmsSettingsLogWindow::readShowsJournalStatusAndDevices() {
    Window w;
    MainWindow& f = *w.form;
    const Image module = sampleModule();
    // Reads sampleModule through the window's serial fixture.
    w.serialRead(module);
    QCOMPARE(f.statusText(1), QStringLiteral(" Чтение данных завершено"));

    QTableWidget* log = f.eventLogPage->ListView3;
    QCOMPARE(log->rowCount(), 50);
    // Every column shows whole beside the status panel: no sideways scrolling,
    // and the description keeps a useful width.
    f.show();
    // Column widths and the scroll range are checked on the shown window with the journal tab
    // current.
    f.PageControl1->setCurrentWidget(f.TabSheet9);
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QCOMPARE(log->horizontalScrollBar()->maximum(), 0);
    QVERIFY(log->columnWidth(EventLogPage::Event) >= 200);
    QCOMPARE(log->item(0, EventLogPage::Event)->toolTip(), log->item(0, EventLogPage::Event)->text());
    // Times are shown in the window's zone, GMT+03:00.
    QCOMPARE(log->item(0, EventLogPage::Time)->text(), QStringLiteral("1900-01-02 03-00-00"));  // GMT+03:00
    QCOMPARE(log->item(0, EventLogPage::Partition)->text(), QStringLiteral("1"));
    QCOMPARE(log->item(0, EventLogPage::Zone)->text(), QStringLiteral("7"));
    const QString status = f.eventLogPage->Memo7->toPlainText();
    // The status memo has fourteen lines, and its fourth is compared.
    QCOMPARE(status.split('\n').size(), 14);
    QCOMPARE(status.split('\n').value(3), QStringLiteral("123456"));

    QTableWidget* devices = f.settingsTabPage->ListView2;
    QCOMPARE(devices->rowCount(), 2);
    // Only the second address is on the bus, per the 0x0002 mask.
    QCOMPARE(devices->item(0, SettingsTabPage::OnBus)->text(), QStringLiteral("Нет"));
    QCOMPARE(devices->item(1, SettingsTabPage::OnBus)->text(), QStringLiteral("Да"));
    QCOMPARE(f.smsPage->eventEdits[1]->text(), QStringLiteral("GSM2 GSM10"));
    QVERIFY(f.smsPage->ValueListEditor5->value(0).startsWith(QStringLiteral("Тревога")));
    QVERIFY(!f.settingsTabPage->CheckBox3->isChecked());
    QVERIFY(!f.settingsTabPage->MaskEdit1->isEnabled());

    // A project file shows its journal and devices but leaves the status panel.
    const QString path = w.dir.filePath(QStringLiteral("site.prg"));
    {
        // A file with an all-zero journal and the single device address 9.
        const Image file = ImageBuilder(0xFF).fill(mem::EventLog, 0).bytes(mem::DeviceAddresses, {9}).image();
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(reinterpret_cast<const char*>(file.data()), int(file.size()));
    }
    Prompts::setNextFileName(path);
    f.N7Click();
    // The zeroed record shows 1900-01-01, shifted by the three-hour zone.
    QCOMPARE(log->item(0, EventLogPage::Time)->text(), QStringLiteral("1900-01-01 03-00-00"));
    // Memo7 keeps the status text from the read.
    QCOMPARE(f.eventLogPage->Memo7->toPlainText(), status);
    QCOMPARE(devices->rowCount(), 1);
    // A device loaded from a file has no on-bus text.
    QCOMPARE(devices->item(0, SettingsTabPage::OnBus)->text(), QString());
}

void TestSmsSettingsLogWindow::projectFileCarriesThesePages() {
    Window w;
    MainWindow& f = *w.form;
    // Row 19 is the twentieth text, stored in smsText(20).
    f.smsPage->ValueListEditor5->setValue(19, QStringLiteral("abc"));
    PageValues values;
    // collectValues comes first, so the fields not set below keep the page's values.
    f.settingsTabPage->collectValues(values);
    values.devices.rows = {{u"4", {}, {}, false}};
    values.dateTime.ntpOn = true;
    values.dateTime.ntpInterval = 12;
    values.dateTime.ntpServer = u"010.000.000.001";
    values.dateTime.timeZoneIndex = 0;
    values.dateTime.clock = {2012, 4, 12, 10, 47, 52};
    f.settingsTabPage->showValues(values);

    // The project file takes the texts; devices and clock are the module's own.
    const QString path = w.dir.filePath(QStringLiteral("out.prg"));
    Prompts::setNextFileName(path);
    f.N5Click();
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    // The project file is a 4096-byte image, and its last SMS field carries abc as UTF-16 with
    // 0xFF padding.
    QCOMPARE(bytes.size(), 4096);
    QCOMPARE(bytes.mid(mem::smsText(20).address, 20), QByteArray("a\0b\0c\0", 6) + QByteArray(14, char(0xFF)));

    // "Записать / Настройки модуля" takes all of them, with the zone of ComboBox18.
    Prompts::setNextAnswer(Prompts::Answer::Ok);
    // N15 stores the texts, device address 4 followed by 0xFF, the NTP settings and the clock. The
    // clock bytes match clockWriteAsksNothing, which used the same date, time and zone index 0.
    f.N15Click();
    QCOMPARE(w.config(mem::smsText(20)).left(6), QByteArray("a\0b\0c\0", 6));
    QCOMPARE(w.config(mem::DeviceAddresses).left(2).toHex(), QByteArray("04ff"));
    QCOMPARE(w.config(mem::DeviceClock).toHex(), QByteArray("482331d3"));
    QCOMPARE(w.config(mem::NtpServer), QByteArray("010.000.000.001"));
    QCOMPARE(w.config(mem::NtpInterval).toHex(), QByteArray("0c"));
}

QTEST_MAIN(TestSmsSettingsLogWindow)
#include "tst_smssettingslogwindow.moc"
