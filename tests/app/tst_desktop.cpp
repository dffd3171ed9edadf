// The window as a Linux desktop user meets it: serial ports numbered from the
// devices found, the port dialog's list following adapters, the reason a port
// fails, side files from the user's and the shared folder, Russian standard
// buttons, project-file folders and names, write-button hints, the SMS text
// counter, the clock button, menu accelerators and shortcuts.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>
#include <QToolButton>
#include <cerrno>

#include "app/MainWindow.h"
#include "app/PortDialog.h"
#include "desktop/DesktopPaths.h"
#include "image/PageWrites.h"
#include "link/SerialPort.h"
#include "pages/SettingsTabPage.h"
#include "pages/SmsTextDialog.h"
#include "pages/ZoneEventDialog.h"
#include "support/PromptScript.h"
#include "support/TestWindow.h"
#include "widgets/Prompts.h"
#include "widgets/UpDown.h"

namespace {

using Devices = std::vector<SerialDeviceInfo>;

const SerialDeviceInfo kFtdi{
    "/dev/ttyUSB1", "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", true, "FT232R USB UART", "FTDI", "A50285BI"};
const SerialDeviceInfo kCh340{"/dev/ttyUSB0", "usb-1a86_USB_Serial-if00-port0", true, "USB Serial", "1a86", ""};
const SerialDeviceInfo kAcm{"/dev/ttyACM0", "usb-Arduino_Uno_7563-if00", true, "Uno", "Arduino", "7563"};
const SerialDeviceInfo kTtyS0{"/dev/ttyS0", "", false, "", "", ""};
const SerialDeviceInfo kTtyS10{"/dev/ttyS10", "", false, "", "", ""};
const SerialDeviceInfo kTtyS2{"/dev/ttyS2", "", false, "", "", ""};

}  // namespace

Q_DECLARE_METATYPE(Devices)

class TestDesktop : public QObject {
    Q_OBJECT
private slots:
    void init() { beginPromptScript(); }
    void cleanup() { endPromptScript(); }

    void portNumbers_data();
    void portNumbers();
    void portDialogFollowsAdapters();
    void openFailureNamesDeviceAndReason();
    void sideFilesFromTheSharedFolder();
    void portNumberSavedToTheUserFolder();
    void standardButtonsAreRussian();
    void projectFilesFolderAndName();
    void writeButtonHints();
    void smsTextCounter();
    void currentTimeButton();
    void menuAcceleratorsAndShortcuts();
};

// Port n: a COMn link if there is one, else the n-th device, adapters first
// by their stable names, then built-in ports by number.
void TestDesktop::portNumbers_data() {
    QTest::addColumn<Devices>("found");
    QTest::addColumn<QString>("link");       // COMn made in the link folder: "n"; empty for none
    QTest::addColumn<QStringList>("ports");  // what ports 1, 2, 3, 4 open; "" for nothing
    QTest::addRow("nothing found") << Devices{} << "" << QStringList{"", "", "", ""};
    QTest::addRow("one USB adapter") << Devices{kFtdi} << "" << QStringList{"/dev/ttyUSB1", "", "", ""};
    // The FTDI adapter is /dev/ttyUSB1 but its stable name sorts after the
    // CH340's: numbers follow the names, not the order of plugging in.
    QTest::addRow("two adapters and ttyS0")
        << Devices{kTtyS0, kFtdi, kCh340} << "" << QStringList{"/dev/ttyUSB0", "/dev/ttyUSB1", "/dev/ttyS0", ""};
    QTest::addRow("ACM with USB, built-in by number")
        << Devices{kTtyS10, kAcm, kTtyS2, kFtdi} << ""
        << QStringList{"/dev/ttyACM0", "/dev/ttyUSB1", "/dev/ttyS2", "/dev/ttyS10"};
    QTest::addRow("a COM2 link takes number 2")
        << Devices{kTtyS0, kFtdi, kCh340} << "2" << QStringList{"/dev/ttyUSB0", "COM2", "/dev/ttyS0", ""};
}

void TestDesktop::portNumbers() {
    QFETCH(Devices, found);
    QFETCH(QString, link);
    QFETCH(QStringList, ports);
    QTemporaryDir program, user;
    if (!link.isEmpty())
        QVERIFY(QFile::link(QStringLiteral("/dev/null"), QDir(user.path()).filePath(QStringLiteral("COM") + link)));
    SerialPort port(program.path());
    port.setLinkFolders({program.path(), user.path()});
    port.setDeviceLister([found] { return found; });
    for (int n = 1; n <= ports.size(); ++n) {
        QString expected = ports[n - 1];
        if (expected.startsWith(QLatin1String("COM"))) expected = QDir(user.path()).filePath(expected);
        QCOMPARE(port.devicePath(n), expected);
    }
}

void TestDesktop::portDialogFollowsAdapters() {
    QTemporaryDir program;
    Devices found{kTtyS0};
    SerialPort port(program.path());
    port.setDeviceLister([&found] { return found; });
    PortDialog dialog;
    dialog.setResolver([&](int n) { return QString::fromStdString(port.deviceName(n)); });
    dialog.setDeviceLister([&] { return port.describePorts(); });
    dialog.Edit1->setText(QStringLiteral("1"));
    dialog.show();
    QVERIFY(dialog.deviceTimer->isActive());
    QCOMPARE(dialog.portList->count(), 1);
    QCOMPARE(dialog.portList->item(0)->text(), QStringLiteral("COM1: /dev/ttyS0"));
    QCOMPARE(dialog.deviceLabel->text(), QStringLiteral("COM1 открывается как /dev/ttyS0"));

    // An adapter is plugged in: the next tick lists it first, with its maker
    // and serial number, and port 1 now opens it.
    found.push_back(kFtdi);
    dialog.refreshDevices();
    QCOMPARE(dialog.portList->count(), 2);
    QCOMPARE(dialog.portList->item(0)->text(),
             QStringLiteral("COM1: /dev/ttyUSB1 — FT232R USB UART (FTDI, № A50285BI)"));
    QCOMPARE(dialog.portList->item(1)->text(), QStringLiteral("COM2: /dev/ttyS0"));
    QCOMPARE(dialog.deviceLabel->text(), QStringLiteral("COM1 открывается как /dev/ttyUSB1"));

    // A click on a line takes its number.
    emit dialog.portList->itemClicked(dialog.portList->item(1));
    QCOMPARE(dialog.UpDown1->position(), 2);
    QCOMPARE(dialog.Edit1->text(), QStringLiteral("2"));

    found.clear();
    dialog.refreshDevices();
    QVERIFY(dialog.portList->isHidden());
    QCOMPARE(dialog.foundLabel->text(), QStringLiteral("Последовательные порты не найдены"));
    QCOMPARE(dialog.deviceLabel->text(), QStringLiteral("COM2: устройство не найдено"));
    dialog.hide();
    QVERIFY(!dialog.deviceTimer->isActive());
}

void TestDesktop::openFailureNamesDeviceAndReason() {
    TestWindow w;
    w.serial.openResult = PortOpenResult::InvalidHandle;
    w.serial.problem = "/dev/ttyUSB0: нет доступа: добавьте пользователя в группу dialout";
    Prompts::setNextAnswer(Prompts::Answer::Ok);
    QVERIFY(!w.form->link().OpenModulePort());
    // The box keeps its text; panel 1 says what went wrong.
    QCOMPARE(Prompts::lastRecord().text, QStringLiteral("Invalid Handle Value"));
    QCOMPARE(Prompts::lastRecord().caption, QStringLiteral("Vevudor1"));
    QCOMPARE(w.form->statusText(1),
             QStringLiteral(" /dev/ttyUSB0: нет доступа: добавьте пользователя в группу dialout"));

    // The real port says so for a link whose device has gone.
    QTemporaryDir dir;
    QVERIFY(QFile::link(QStringLiteral("/dev/ttyUSB-gone"), QDir(dir.path()).filePath(QStringLiteral("COM3"))));
    SerialPort port(dir.path());
    QCOMPARE(port.open(3), PortOpenResult::InvalidHandle);
    QCOMPARE(QString::fromStdString(port.openProblem()),
             QDir(dir.path()).filePath(QStringLiteral("COM3")) + QStringLiteral(": устройство не найдено"));
    QCOMPARE(SerialOpenProblem(EACCES), std::string("нет доступа: добавьте пользователя в группу dialout"));
}

void TestDesktop::sideFilesFromTheSharedFolder() {
    QTemporaryDir program, user, shared;
    QFile::copy(QFINDTESTDATA("../../data/paramp"), QDir(shared.path()).filePath(QStringLiteral("paramp")));
    QFile::copy(QFINDTESTDATA("../../data/paramd"), QDir(shared.path()).filePath(QStringLiteral("paramd")));
    FakeSerial serial;
    MainWindow::Options o;
    o.serial = &serial;
    o.runTimers = false;
    o.programDirectory = program.path();
    o.userDataDirectory = user.path();
    o.sharedDataDirectory = shared.path();
    o.serverPort = 0;
    o.serverLoopbackOnly = true;
    MainWindow form(o);
    form.Timer2Timer();
    QVERIFY(form.Lists.ZoneTypeList.size() > 5);
    QVERIFY(form.zoneEventDialog()->ComboBox10->count() > 5);
    QVERIFY(!form.Lists.DeviceTypeList.empty());
}

void TestDesktop::portNumberSavedToTheUserFolder() {
    QTemporaryDir user, shared;
    // A program folder that takes nothing: an installed program's /usr/bin.
    QTemporaryDir parent;
    const QString program = parent.filePath(QStringLiteral("bin"));
    QFile blocker(program);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FakeSerial serial;
    MainWindow::Options o;
    o.serial = &serial;
    o.runTimers = false;
    o.programDirectory = program;
    o.userDataDirectory = user.filePath(QStringLiteral("programmer-korvan"));  // made on the first save
    o.sharedDataDirectory = shared.path();
    o.serverPort = 0;
    o.serverLoopbackOnly = true;
    MainWindow form(o);
    form.Timer2Timer();
    Prompts::setNextDialog([](QDialog* d) {
        static_cast<PortDialog*>(d)->Edit1->setText(QStringLiteral("4"));
        return int(QDialog::Accepted);
    });
    form.COM1Click();
    QFile saved(QDir(o.userDataDirectory).filePath(QStringLiteral("param2")));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), QByteArray("4\r\n"));
    // The next start finds it there.
    MainWindow again(o);
    again.Timer2Timer();
    QCOMPARE(again.portDialog()->UpDown1->position(), 4);
}

void TestDesktop::standardButtonsAreRussian() {
    QVERIFY(DesktopPaths::installRussianTranslations(*QCoreApplication::instance()));
    QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
    // The program's own dialogs use the same word.
    SmsTextDialog sms;
    QCOMPARE(sms.BitBtn2->text(), QStringLiteral("Отмена"));
}

void TestDesktop::projectFilesFolderAndName() {
    QSettings(QStringLiteral("programmer-korvan"), QStringLiteral("programmer-korvan")).clear();
    TestWindow w;
    MainWindow& f = *w.form;
    QCOMPARE(Prompts::projectFolder(), QDir::homePath());

    f.Pages.object.objectNumber = u"4711";
    f.showPages();
    const QString folder = w.file(QStringLiteral("projects"));
    QVERIFY(QDir().mkpath(folder));
    Prompts::setNextFileName(QDir(folder).filePath(QStringLiteral("4711.prg")));
    f.N5Click();
    QCOMPARE(Prompts::lastRecord().suggestedName, QStringLiteral("4711.prg"));
    QCOMPARE(Prompts::lastRecord().directory, QDir::homePath());
    QCOMPARE(f.statusText(1), QStringLiteral(" Сохранено: 4711.prg"));

    // Cancelling keeps the folder; the next dialog, even in a new window (a
    // new run reads the same settings), starts where the last file was.
    Prompts::setNextFileCancel();
    f.N7Click();
    TestWindow next;
    Prompts::setNextFileName(QDir(folder).filePath(QStringLiteral("4711.prg")));
    next.form->N7Click();
    QCOMPARE(Prompts::lastRecord().directory, folder);
    QCOMPARE(next.form->statusText(1), QStringLiteral(" Загружено: 4711.prg"));
    QVERIFY(next.form->N15->isEnabled());

    // No object number, no name offered.
    f.Pages.object.objectNumber = u"";
    f.showPages();
    Prompts::setNextFileCancel();
    f.N5Click();
    QCOMPARE(Prompts::lastRecord().suggestedName, QString());
}

void TestDesktop::writeButtonHints() {
    TestWindow w;
    QStringList hints;
    const char* const buttons[] = {"SpeedButton9",  "SpeedButton11", "SpeedButton12", "SpeedButton13",
                                   "SpeedButton14", "SpeedButton16", "SpeedButton17", "SpeedButton18"};
    for (const char* name : buttons) {
        auto* b = w.form->findChild<QToolButton*>(QString::fromLatin1(name));
        QVERIFY2(b, name);
        const std::u16string_view hint = WriteButtonHint(name);
        QCOMPARE(b->toolTip(), QString::fromUtf16(hint.data(), qsizetype(hint.size())));
        // Each says "Записать" and then what it sends, and no two say the same.
        QVERIFY2(b->toolTip().startsWith(QStringLiteral("Записать ")), name);
        QVERIFY2(!hints.contains(b->toolTip()), name);
        hints << b->toolTip();
    }
    QCOMPARE(w.form->findChild<QToolButton*>(QStringLiteral("SpeedButton12"))->toolTip(),
             QStringLiteral("Записать номера GSM и их функции"));
}

void TestDesktop::smsTextCounter() {
    SmsTextDialog dialog;
    QCOMPARE(dialog.countLabel->text(), QStringLiteral("Символов: 0 из 10"));
    dialog.Edit1->setText(QStringLiteral("Тревога"));
    QCOMPARE(dialog.countLabel->text(), QStringLiteral("Символов: 7 из 10"));
    // A character beyond the Basic Multilingual Plane takes two of the ten.
    dialog.Edit1->setText(QStringLiteral("Тревога") + QString::fromUcs4(U"\U0001F525"));
    QCOMPARE(dialog.countLabel->text(), QStringLiteral("Символов: 9 из 10"));
}

void TestDesktop::currentTimeButton() {
    SettingsTabPage page;
    page.DateTimePicker1->setDate(QDate(2012, 4, 12));
    page.DateTimePicker2->setTime(QTime(10, 47, 52));
    page.setClock([] { return QDateTime(QDate(2026, 12, 12), QTime(21, 5, 30)); });
    page.CurrentTimeButton->click();
    QCOMPARE(page.DateTimePicker1->date(), QDate(2026, 12, 12));
    QCOMPARE(page.DateTimePicker2->time(), QTime(21, 5, 30));
    QCOMPARE(page.CurrentTimeButton->text(), QStringLiteral("Текущее время"));
}

void TestDesktop::menuAcceleratorsAndShortcuts() {
    TestWindow w;
    MainWindow& f = *w.form;
    // Each top menu has an Alt letter, and no two share one.
    QStringList letters;
    for (QAction* a : f.menuBar()->actions()) {
        if (!a->isVisible()) continue;
        const qsizetype amp = a->text().indexOf(QLatin1Char('&'));
        QVERIFY2(amp >= 0 && amp + 1 < a->text().size(), qPrintable(a->text()));
        const QString letter = a->text().mid(amp + 1, 1).toLower();
        QVERIFY2(!letters.contains(letter), qPrintable(a->text()));
        letters << letter;
    }
    QCOMPARE(f.N3->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    QCOMPARE(f.N8->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_R));
    QCOMPARE(f.N15->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_W));
    QList<QKeySequence> seen;
    for (QAction* a : f.findChildren<QAction*>()) {
        if (a->shortcut().isEmpty()) continue;
        QVERIFY2(!seen.contains(a->shortcut()), qPrintable(a->objectName()));
        seen << a->shortcut();
    }
}

QTEST_MAIN(TestDesktop)
#include "tst_desktop.moc"
