// The "Характеристики" and hidden "События" pages inside the main window: the
// dialogs in their places, the zone types on the first tick, the three write
// buttons (bytes, jobs, port and question), and what a read or a file load
// leaves on the pages.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "app/MainWindow.h"
#include "app/PasswordDialog.h"
#include "image/MemoryMap.h"
#include "link/ModuleLink.h"
#include "pages/ContactIdReference.h"
#include "pages/EventsPage.h"
#include "pages/ZoneEventDialog.h"
#include "pages/ZonesPage.h"
#include "support/FakeSerial.h"
#include "support/ImageBuilder.h"
#include "support/LinkFixture.h"
#include "support/PromptScript.h"
#include "support/TestWindow.h"
#include "support/UserPick.h"
#include "widgets/CheckListBox.h"
#include "widgets/KeyValueGrid.h"
#include "widgets/Prompts.h"
#include "widgets/RadioGroup.h"
#include "widgets/UpDown.h"

namespace {

struct Window : TestWindow {
    void clearJobs() { form->WriteJobList.clear(); }
    // The write engine is told to send: the head job goes out on the next tick.
    bool sendPending() const { return form->link().state().writeStep == WriteStep::Send; }
};

// A module as a serial read brings it in: output 1 a siren by timer,
// intermittent, with partitions still set; zone 2 of the 24-hour type.
Image moduleWithZones() {
    Image m = LinkFixture::moduleMemory(0xFFFF);
    m[mem::outputMode(1).address] = 0x13;
    m[mem::outputPartitions(1).address] = 0x0F;
    m[mem::outputMode(2).address] = 0x00;
    m[mem::outputPartitions(2).address] = 0x30;
    m[mem::zoneType(2).address] = 0x2F;
    return m;
}

}  // namespace

class TestTForm1Zones : public QObject {
    Q_OBJECT
private slots:
    void init() { beginPromptScript(); }
    void cleanup() { endPromptScript(); }

    void pagesAndDialogsInPlace();
    void firstTickFillsTheZoneEditor();
    void operatingModeWrite();
    void zoneTableWrite();
    void eventsWrite();
    void eventsWriteOpensThePortAndKeepsFlags();
    void serialReadShowsZonesAndOutputs();
    void fileLoadKeepsSirenPartitions();
};

void TestTForm1Zones::pagesAndDialogsInPlace() {
    Window w;
    MainWindow& f = *w.form;
    QVERIFY(f.TabSheet11->isAncestorOf(f.zonesPage));
    QVERIFY(f.TabSheet4->isAncestorOf(f.eventsPage));
    QCOMPARE(f.zoneEventDialog()->objectName(), QStringLiteral("TForm5"));
    QCOMPARE(f.contactIdReference()->windowTitle(), QStringLiteral("Form6"));
    QVERIFY(f.Form5->isHidden() && f.Form6->isHidden());
    QVERIFY(!f.zonesPage->SpeedButton13->isEnabled() && !f.zonesPage->SpeedButton18->isEnabled());
    QVERIFY(f.eventsPage->SpeedButton10->isEnabled());
    f.SpeedButton5Click();
    QVERIFY(f.zonesPage->SpeedButton13->isEnabled() && f.zonesPage->SpeedButton18->isEnabled());
}

void TestTForm1Zones::firstTickFillsTheZoneEditor() {
    Window w;
    w.writeFile(QStringLiteral("paramp"), "Perimeter\t131\t3\r\nVhod\t134\t1\r\n"
                                          "\xD2\xF0\xE5\xE2\xEE\xE6\xED\xE0\xFF\t120\t19\r\n");
    w.writeFile(QStringLiteral("paramd"), "Keyboard\t1\r\n");
    MainWindow& f = *w.form;
    // Built before the tick, the editor takes the types the tick loads (built
    // after it, it takes them at once: see the shared side files' test).
    ZoneEventDialog& e = *f.zoneEventDialog();
    f.Timer2Timer();
    QCOMPARE(e.ComboBox10->count(), 4);
    QCOMPARE(e.ComboBox10->itemText(2), QStringLiteral("Тревожная"));
    QCOMPARE(e.ComboBox10->itemText(3), QStringLiteral("24х часовая"));
    QCOMPARE(e.ComboBox10->currentIndex(), 0);
    QCOMPARE(e.Memo1->toPlainText(), QStringLiteral("131\n134\n120\n000"));
    QCOMPARE(e.Edit3->text(), QStringLiteral("131"));
    QCOMPARE(e.StaticText1->text(), QStringLiteral("Код CID: 131"));
    // The device list goes to the devices page, not to the editor's message list.
    QCOMPARE(e.ComboBox7->count(), 20);
    QCOMPARE(e.ComboBox7->itemText(19), QStringLiteral("Сообщение №20"));

    // The zone editor now stores the file's type codes.
    Prompts::setNextDialog([](QDialog* d) {
        pickItem(static_cast<ZoneEventDialog*>(d)->ComboBox10, 2);
        return int(QDialog::Accepted);
    });
    f.zonesPage->ValueListEditor8EditButtonClick(4);
    QCOMPARE(f.ReceivedImage[mem::zoneType(5).address], 19);
    QCOMPARE(f.zonesPage->ValueListEditor8->value(4), QStringLiteral("Тревожная"));
}

void TestTForm1Zones::operatingModeWrite() {
    Window w;
    MainWindow& f = *w.form;
    f.SpeedButton5Click();
    ZonesPage& p = *f.zonesPage;
    f.ConfigImage[mem::OptionFlags.address] = 0xF7;
    f.ConfigImage[mem::ExpanderZoneMask.address] = 0x2A;
    p.ComboBox6->setCurrentIndex(3);
    p.RadioGroup3->click(1);
    p.ComboBox8->setCurrentIndex(1);
    p.CheckListBox4->toggle(7);
    p.UpDown5->setPosition(20);
    p.UpDown6->setPosition(45);
    p.UpDown11->setPosition(180);
    p.UpDown12->setPosition(3);
    p.CheckBox5->setChecked(false);

    // Cancel: nothing stored, nothing queued.
    const Image before = f.ConfigImage;
    Prompts::setNextAnswer(Prompts::Answer::Cancel);
    p.SpeedButton13->click();
    checkPageWriteQuestion(Prompts::lastRecord());
    QVERIFY(f.ConfigImage == before);
    QCOMPARE(w.jobs(), QString());

    Prompts::setNextAnswer(Prompts::Answer::Ok);
    p.SpeedButton13->click();
    QCOMPARE(w.serial.openedPorts.size(), std::size_t(2));
    QCOMPARE(w.jobs(), QStringLiteral("1508/1 1083/6 1577/2 1641/1"));
    QVERIFY(w.sendPending());
    const Image& c = f.ConfigImage;
    QCOMPARE(c[mem::OptionFlags.address], 0xF7);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(c.data() + mem::OutputModes.address), 6).toHex(' '),
             QByteArray("13 01 00 80 14 2d"));
    QCOMPARE(c[mem::SirenTime.address], 180);
    QCOMPARE(c[mem::ExpanderZoneMask.address], 0x2A);  // travels as it was
    QCOMPARE(c[mem::ZoneDebounce.address], 3);

    // The buzzer bit alone changes in 1508.
    w.clearJobs();
    p.CheckBox5->setChecked(true);
    Prompts::setNextAnswer(Prompts::Answer::Ok);
    f.SpeedButton13Click();
    QCOMPARE(c[mem::OptionFlags.address], 0xFF);

    // A port that cannot be opened stops before the question.
    w.clearJobs();
    w.serial.openResult = PortOpenResult::InvalidHandle;
    Prompts::setNextAnswer(Prompts::Answer::Ok);  // taken by the port's box
    f.SpeedButton13Click();
    QCOMPARE(Prompts::lastRecord().text, QStringLiteral("Invalid Handle Value"));
    QCOMPARE(w.jobs(), QString());
}

// The zone editor's changes live in ReceivedImage until the zone table write
// copies them into ConfigImage and queues them.
void TestTForm1Zones::zoneTableWrite() {
    Window w;
    MainWindow& f = *w.form;
    f.SpeedButton5Click();
    f.ConfigImage.fill(0xEE);
    Prompts::setNextDialog([](QDialog* d) {
        auto* e = static_cast<ZoneEventDialog*>(d);
        e->ComboBox1->setCurrentIndex(2);
        e->ComboBox2->setCurrentIndex(1);
        e->CheckListBox1->toggle(0);
        e->CheckListBox1->toggle(9);
        e->ComboBox7->setCurrentIndex(17);
        return int(QDialog::Accepted);
    });
    f.zonesPage->ValueListEditor8EditButtonClick(2);
    QCOMPARE(f.ReceivedImage[mem::zoneTclip(3).address], 0x52);
    QCOMPARE(f.ConfigImage[mem::zoneTclip(3).address], 0xEE);

    Prompts::setNextAnswer(Prompts::Answer::Ok);
    f.zonesPage->SpeedButton18->click();
    QCOMPARE(w.jobs(), QStringLiteral("1051/32 1243/32 1578/1 1089/32 1121/32 1609/32 1545/32 1667/32 1275/32"));
    QVERIFY(w.sendPending());
    QCOMPARE(f.ConfigImage[mem::zoneTclip(3).address], 0x52);
    QCOMPARE(f.ConfigImage[mem::zoneSmsHigh(3).address], 0x12);
    QCOMPARE(f.ConfigImage[mem::zoneSmsMask(3).address], 0x01);
    for (mem::Field field : {mem::ZoneTypes, mem::ZoneEventCodes, mem::ZonePartitions, mem::ZoneTclip, mem::ZoneSmsHigh,
                             mem::ZoneSmsFlags, mem::ZoneSmsMask, mem::ExpanderZoneMask})
        QVERIFY(std::equal(f.ReceivedImage.begin() + field.address, f.ReceivedImage.begin() + field.end(),
                           f.ConfigImage.begin() + field.address));
    QCOMPARE(f.ConfigImage[mem::SirenTime.address], 0xEE);  // not this write's byte
}

void TestTForm1Zones::eventsWrite() {
    Window w;
    MainWindow& f = *w.form;
    EventsPage& p = *f.eventsPage;
    for (int row : {0, 29}) {
        p.ListView1->setCurrentItem(p.ListView1->topLevelItem(row));
        Prompts::setNextDialog([](QDialog* d) {
            auto* e = static_cast<ZoneEventDialog*>(d);
            e->Edit1->setText(QStringLiteral("602"));
            e->ComboBox1->setCurrentIndex(3);
            return int(QDialog::Accepted);
        });
        p.ListView1DblClick();
    }
    p.ComboBox3->setCurrentIndex(1);

    Prompts::setNextAnswer(Prompts::Answer::Ok);
    p.SpeedButton10->click();
    QCOMPARE(w.jobs(), QStringLiteral("246/48 294/48 342/48 534/48 582/48 766/1"));
    QVERIFY(w.sendPending());
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(f.ConfigImage.data() + mem::eventRouteEntry(29).address), 3),
             QByteArray("602"));
    QCOMPARE(f.ConfigImage[mem::eventRouteEntry(29).address + 7], 3);
    QCOMPARE(f.ConfigImage[mem::LedMode.address], 1);

    // The flags went with the write: the next one queues nothing.
    w.clearJobs();
    Prompts::setNextAnswer(Prompts::Answer::Ok);
    f.SpeedButton10Click();
    QCOMPARE(w.jobs(), QString());

    // Saving a project file carries the table.
    const std::optional<QByteArray> saved = w.saveProject(QStringLiteral("events.prg"));
    QVERIFY(saved);
    QCOMPARE(saved->mid(mem::eventRouteEntry(0).address, 3), QByteArray("602"));
}

// This page opens the serial port even while the remote server would serve,
// and neither a port failure nor a Cancel loses its pending changes.
void TestTForm1Zones::eventsWriteOpensThePortAndKeepsFlags() {
    Window w;
    MainWindow& f = *w.form;
    EventsPage& p = *f.eventsPage;
    p.ListView1->setCurrentItem(p.ListView1->topLevelItem(12));
    Prompts::setNextDialog([](QDialog*) { return int(QDialog::Accepted); });
    p.ListView1DblClick();

    w.serial.openResult = PortOpenResult::InvalidHandle;
    Prompts::setNextAnswer(Prompts::Answer::Ok);  // the port's box
    f.SpeedButton10Click();
    QCOMPARE(w.serial.openedPorts.size(), std::size_t(1));
    QCOMPARE(Prompts::records().last().text, QStringLiteral("Invalid Handle Value"));
    QCOMPARE(w.jobs(), QString());

    w.serial.openResult = PortOpenResult::Ok;
    Prompts::setNextAnswer(Prompts::Answer::Cancel);
    f.SpeedButton10Click();
    QCOMPARE(w.jobs(), QString());

    Prompts::setNextAnswer(Prompts::Answer::Ok);
    f.SpeedButton10Click();
    QCOMPARE(w.jobs(), QStringLiteral("390/48 438/48 486/48"));
    QCOMPARE(w.serial.openedPorts.size(), std::size_t(3));
}

void TestTForm1Zones::serialReadShowsZonesAndOutputs() {
    Window w;
    w.writeFile(QStringLiteral("paramp"), "Perimeter\t131\t3\r\n");
    MainWindow& f = *w.form;
    f.Timer2Timer();  // the file's type and the appended "24х часовая"
    EventsPage& events = *f.eventsPage;
    events.ComboBox3->setCurrentIndex(1);
    QVERIFY(events.changes().ledMode);

    w.serialRead(moduleWithZones());
    QCOMPARE(f.statusText(1), QStringLiteral(" Чтение данных завершено"));
    ZonesPage& p = *f.zonesPage;
    QCOMPARE(p.ValueListEditor8->value(1), QStringLiteral("24х часовая"));
    QCOMPARE(p.ComboBox6->currentIndex(), 3);
    QVERIFY(!p.RadioGroup3->isHidden());
    QCOMPARE(p.RadioGroup3->itemIndex(), 1);
    QVERIFY(!p.CheckListBox5->isEnabled());
    QCOMPARE(p.CheckListBox5->mask(), 0u);
    QVERIFY(p.RadioGroup4->isHidden());
    QCOMPARE(p.CheckListBox4->mask(), 0x30u);
    QCOMPARE(events.ListView1->topLevelItemCount(), 30);
    // The read ended the pending change.
    QVERIFY(!events.changes().ledMode);
    Prompts::setNextAnswer(Prompts::Answer::Ok);
    f.SpeedButton10Click();
    QCOMPARE(w.jobs(), QString());
}

void TestTForm1Zones::fileLoadKeepsSirenPartitions() {
    Window w;
    MainWindow& f = *w.form;
    const Image module = moduleWithZones();
    const QString path = w.dir.filePath(QStringLiteral("site.prg"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(reinterpret_cast<const char*>(module.data()), qint64(module.size()));
    file.close();

    EventsPage& events = *f.eventsPage;
    events.CheckListBox2->toggle(0);
    Prompts::setNextFileName(path);
    f.N7Click();
    ZonesPage& p = *f.zonesPage;
    QVERIFY(!p.RadioGroup3->isHidden());
    QVERIFY(!p.CheckListBox5->isEnabled());
    QCOMPARE(p.CheckListBox5->mask(), 0x0Fu);
    QVERIFY(p.SpeedButton13->isEnabled());
    // A file load keeps the page's pending changes.
    QVERIFY(events.changes().ledPartitions);
}

QTEST_MAIN(TestTForm1Zones)
#include "tst_mainwindowzones.moc"
