// The main window's write commands side by side while remote access is
// waiting: every one of them but the Contact ID events page leaves the serial
// port alone and queues its jobs for the remote link; the events page opens the
// port all the same; the clock write alone asks nothing. And the module's
// dotted addresses under all the commands that store them: the page writes,
// the write-all and the project save.

#include <QCheckBox>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include "app/MainWindow.h"
#include "image/MemoryMap.h"
#include "pages/ObjectPage.h"
#include "pages/SettingsTabPage.h"
#include "support/FakeSerial.h"
#include "support/ImageBytes.h"
#include "support/PromptScript.h"
#include "support/TestWindow.h"
#include "widgets/KeyValueGrid.h"
#include "widgets/Prompts.h"

namespace {

struct Window : TestWindow {
    Window() : TestWindow(Setup{.writesEnabled = true}) {}
};

// Where each dotted address is typed, and the page write that sends it.
enum class Address { Ip1, Ip2, Ntp, Prog };

void typeAddress(MainWindow& f, Address a, const QString& text) {
    if (a == Address::Ntp) {
        f.settingsTabPage->CheckBox3->setChecked(true);
        SettingsTabPage::setMaskedValue(f.settingsTabPage->MaskEdit1, text);
        f.settingsTabPage->showAddress(f.settingsTabPage->MaskEdit1);  // as when typing ends
        return;
    }
    if (a == Address::Prog) {
        SettingsTabPage::setMaskedValue(f.settingsTabPage->MaskEdit2, text);
        f.settingsTabPage->showAddress(f.settingsTabPage->MaskEdit2);
        return;
    }
    // As a user's edit of the cell: the page sees the change.
    f.objectPage->ValueListEditor2->item(a == Address::Ip1 ? 0 : 5, 1)->setText(text);
}

QString shownAddress(const MainWindow& f, Address a) {
    if (a == Address::Ntp) return SettingsTabPage::maskedValue(f.settingsTabPage->MaskEdit1);
    if (a == Address::Prog) return SettingsTabPage::maskedValue(f.settingsTabPage->MaskEdit2);
    return f.objectPage->ValueListEditor2->value(a == Address::Ip1 ? 0 : 5);
}

mem::Field fieldOf(Address a) {
    switch (a) {
    case Address::Ip1: return mem::IpAddress1;
    case Address::Ip2: return mem::IpAddress2;
    case Address::Ntp: return mem::NtpServer;
    case Address::Prog: return mem::ProgServer;
    }
    return mem::IpAddress1;
}

void pageWrite(MainWindow& f, Address a) {
    if (a == Address::Ntp || a == Address::Prog)
        f.SpeedButton17Click();
    else
        f.SpeedButton9Click();
}

}  // namespace

class TestTForm1Commands : public QObject {
    Q_OBJECT
private slots:
    void init() { beginPromptScript(); }
    void cleanup() { endPromptScript(); }

    void writesWhileServerWaits_data();
    void writesWhileServerWaits();
    void halfTypedAddressStopsTheWrites_data();
    void halfTypedAddressStopsTheWrites();
    void completeAddressIsZeroPadded_data();
    void completeAddressIsZeroPadded();
};

void TestTForm1Commands::writesWhileServerWaits_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("opensPort");
    QTest::addRow("SpeedButton9") << "9" << true << false;
    QTest::addRow("SpeedButton11") << "11" << true << false;
    QTest::addRow("SpeedButton12") << "12" << true << false;
    QTest::addRow("SpeedButton13") << "13" << true << false;
    QTest::addRow("SpeedButton14") << "14" << true << false;
    QTest::addRow("SpeedButton16") << "16" << true << false;
    QTest::addRow("SpeedButton17") << "17" << false << false;
    QTest::addRow("SpeedButton18") << "18" << true << false;
    QTest::addRow("N13") << "N13" << true << false;
    QTest::addRow("N15") << "N15" << true << false;
    QTest::addRow("SpeedButton10") << "10" << true << true;
}

void TestTForm1Commands::writesWhileServerWaits() {
    QFETCH(QString, command);
    QFETCH(bool, asks);
    QFETCH(bool, opensPort);
    Window w;
    MainWindow& f = *w.form;
    f.N18Click();
    QVERIFY(f.serverActive());
    if (asks) Prompts::setNextAnswer(Prompts::Answer::Ok);
    if (command == "9") f.SpeedButton9Click();
    if (command == "11") f.SpeedButton11Click();
    if (command == "12") f.SpeedButton12Click();
    if (command == "13") f.SpeedButton13Click();
    if (command == "14") f.SpeedButton14Click();
    if (command == "16") f.SpeedButton16Click();
    if (command == "17") f.SpeedButton17Click();
    if (command == "18") f.SpeedButton18Click();
    if (command == "N13") f.N13Click();
    if (command == "N15") f.N15Click();
    if (command == "10") f.SpeedButton10Click();
    QCOMPARE(w.serial.openedPorts.empty(), !opensPort);
    QCOMPARE(Prompts::records().size(), asks ? 1 : 0);
    if (asks) QVERIFY(Prompts::lastRecord().owned);
    // The events page queues only what its change flags name; none are set here.
    QCOMPARE(f.WriteJobList.empty(), command == "10");
}

Q_DECLARE_METATYPE(Address)

void TestTForm1Commands::halfTypedAddressStopsTheWrites_data() {
    QTest::addColumn<Address>("address");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("name");
    QTest::addRow("IP адрес, three groups") << Address::Ip1 << "10 .0  .5  .   "
                                            << "«IP адрес»";
    QTest::addRow("IP адрес 2, group above 255") << Address::Ip2 << "300.1  .1  .1  "
                                                 << "«IP адрес 2»";
    QTest::addRow("NTP сервер, first group missing") << Address::Ntp << "   .168.1  .1  "
                                                     << "«NTP сервер»";
    QTest::addRow("Сервер программирования, three groups") << Address::Prog << "10 .0  .5  .   "
                                                           << "«Сервер программирования»";
}

// The page's write and "Записать / Настройки модуля" stop before their
// question with one box naming the field, and store nothing; a project save
// keeps the draft, blanks in place.
void TestTForm1Commands::halfTypedAddressStopsTheWrites() {
    QFETCH(Address, address);
    QFETCH(QString, typed);
    QFETCH(QString, name);
    Window w;
    MainWindow& f = *w.form;
    typeAddress(f, address, typed);
    QCOMPARE(shownAddress(f, address), typed);
    const Image before = f.ConfigImage;

    Prompts::setNextAnswer(Prompts::Answer::Ok);
    pageWrite(f, address);
    QCOMPARE(Prompts::records().size(), 1);
    const Prompts::Record box = Prompts::lastRecord();
    QVERIFY2(box.text.contains(name), qPrintable(box.text));
    QCOMPARE(box.caption, QStringLiteral(" Запись"));
    QCOMPARE(box.icon, Prompts::Icon::Exclamation);
    QCOMPARE(box.buttons, Prompts::Buttons::Ok);

    Prompts::setNextAnswer(Prompts::Answer::Ok);
    f.N15Click();
    QCOMPARE(Prompts::records().size(), 2);
    QCOMPARE(Prompts::lastRecord().text, box.text);
    QCOMPARE(f.WriteJobList.count(), 0);
    QCOMPARE(f.ConfigImage, before);

    const std::optional<QByteArray> saved = w.saveProject(QStringLiteral("draft.prg"));
    QVERIFY(saved);
    QCOMPARE(saved->size(), int(kImageSize));
    // The NTP and programming servers go only to the module; a project keeps what the image held.
    if (address != Address::Ntp && address != Address::Prog)
        QCOMPARE(saved->mid(fieldOf(address).address, fieldOf(address).size), typed.toLatin1());
}

void TestTForm1Commands::completeAddressIsZeroPadded_data() {
    QTest::addColumn<Address>("address");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    QTest::addRow("IP адрес, short groups") << Address::Ip1 << "10 .0  .0  .5  "
                                            << "010.000.000.005";
    QTest::addRow("IP адрес 2, compact") << Address::Ip2 << "192.168.1.20"
                                         << "192.168.001.020";
    QTest::addRow("IP адрес, emptied") << Address::Ip1 << "   .   .   .   "
                                       << "";
    QTest::addRow("NTP сервер, short groups") << Address::Ntp << "10 .0  .0  .5  "
                                              << "010.000.000.005";
    QTest::addRow("NTP сервер, full groups") << Address::Ntp << "192.168.001.020"
                                             << "192.168.001.020";
    QTest::addRow("Сервер программирования, short groups") << Address::Prog << "10 .0  .0  .5  "
                                                           << "010.000.000.005";
}

// A complete address is shown and stored with every group three digits, by
// the page's write and by the write-all alike; an emptied object-page cell is
// stored as zero bytes.
void TestTForm1Commands::completeAddressIsZeroPadded() {
    QFETCH(Address, address);
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    const QByteArray bytes = stored.toLatin1() + QByteArray(fieldOf(address).size - stored.size(), '\0');
    for (bool all : {false, true}) {
        // "Записать / Настройки модуля" sends the programming server as the image holds it.
        if (all && address == Address::Prog) continue;
        Window w;
        MainWindow& f = *w.form;
        typeAddress(f, address, typed);
        QCOMPARE(shownAddress(f, address), stored.isEmpty() ? QString() : stored);
        const bool datePage = address == Address::Ntp || address == Address::Prog;
        if (!datePage || all) Prompts::setNextAnswer(Prompts::Answer::Ok);
        if (all)
            f.N15Click();
        else
            pageWrite(f, address);
        QVERIFY(!f.WriteJobList.empty());
        QCOMPARE(bytesOf(f.ConfigImage, fieldOf(address)), bytes);
    }
}

QTEST_MAIN(TestTForm1Commands)
#include "tst_mainwindowcommands.moc"
