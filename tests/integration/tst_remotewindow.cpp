// The main window's remote access against the simulated module over TCP:
// "Ожидание", the module's greeting and report, a read started from the menu
// that fills the pages, a page write over the connection, a write with no
// module connected, and a port held by another program.

#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>

#include "SimProcess.h"
#include "app/MainWindow.h"
#include "app/PasswordDialog.h"
#include "app/TraceMemo.h"
#include "image/MemoryMap.h"
#include "link/ModuleLink.h"
#include "pages/ObjectPage.h"
#include "remote/RemoteServer.h"
#include "support/FakeSerial.h"
#include "support/PromptScript.h"
#include "support/TestWindow.h"
#include "widgets/KeyValueGrid.h"
#include "widgets/Prompts.h"

namespace {

// Test window whose remote server uses the given port; passing another listener's port lets a test
// collide with it.
struct Window : TestWindow {
    explicit Window(quint16 port = 0) : TestWindow(Setup{.biasMinutes = -60 /* GMT+01:00 */, .serverPort = port}) {}

    // "Ожидание" and a simulated module connecting; true once its report is in.
    bool waitForModule(SimProcess& sim, const QStringList& arguments = {}) {
        form->N18Click();
        // Returns false without starting the simulator if the server did not come up, for instance
        // when its port is taken.
        if (!form->serverActive()) return false;
        const QStringList args =
            arguments +
            QStringList{QStringLiteral("--tcp"), QStringLiteral("127.0.0.1:%1").arg(form->ServerSocket1->port())};
        // Waits up to 10000 ms, pumping events, until status panel 2 shows the object line that
        // the module's report produces.
        return sim.start(1, args) &&
               SimProcess::pumpUntil(
                   [&] { return form->statusText(2).startsWith(QStringLiteral("Удалённый доступ. Объект")); }, 10000);
    }
};

// Big-endian read of the two password bytes; each is cast through quint8 so a high char does not
// sign-extend. Example: bytes 0x30 0x39 give 12345.
quint16 passwordOf(const QByteArray& memory) {
    return quint16(quint8(memory[mem::ReadPassword.address]) << 8 | quint8(memory[mem::ReadPassword.address + 1]));
}

}  // namespace

class TestRemoteWindow : public QObject {
    Q_OBJECT
private slots:
    // Every test runs between beginPromptScript here and endPromptScript in cleanup, so queued
    // prompt answers do not leak across tests.
    void init() { beginPromptScript(); }
    void cleanup() { endPromptScript(); }

    void readAndWriteThroughTheMenu();
    void writeWithNoModuleEndsAsForASilentOne();
    void portHeldByAnotherProgram();
};

void TestRemoteWindow::readAndWriteThroughTheMenu() {
    Window w;
    MainWindow& f = *w.form;
    QCOMPARE(f.statusText(2), QStringLiteral("110313"));
    // Set so the next check can show that starting the server clears panel 1.
    f.setStatus(1, QStringLiteral("old"));
    f.N18Click();
    QVERIFY(f.serverActive());
    QCOMPARE(f.statusText(1), QString());
    QCOMPARE(f.statusText(2), QString());
    // Each Timer4 tick toggles panel 2 between the waiting text and empty while no module is
    // connected.
    f.Timer4Timer();
    QCOMPARE(f.statusText(2), QStringLiteral("Удалённый доступ -Ожидание-"));
    f.Timer4Timer();
    QCOMPARE(f.statusText(2), QString());

    // The date page's picker shows another day until a module connects.
    auto* picker = f.findChild<QDateTimeEdit*>(QStringLiteral("DateTimePicker1"));
    QVERIFY(picker);
    // A date far from today, so the later check can only pass if the greeting's time reached the
    // picker.
    picker->setDate(QDate(2001, 1, 1));

    SimProcess sim;
    QVERIFY(w.waitForModule(sim));
    QVERIFY(!f.Memo1->lines().filter(QStringLiteral("Connect^ ")).isEmpty());
    const QByteArray memory = sim.memory();
    // Object number: the first six bytes as Latin-1, non-digits dropped, at most four kept.
    // Example: "1234\0\0" gives "1234".
    const QString object =
        QString::fromLatin1(memory.left(6)).remove(QRegularExpression(QStringLiteral("[^0-9]"))).left(4);
    QCOMPARE(f.statusText(2), QStringLiteral("Удалённый доступ. Объект ") + object);
    // The greeting's time went to the picker (a connection just past midnight
    // may see yesterday's date).
    const QDate today = QDate::currentDate();
    QVERIFY2(picker->date() == today || picker->date() == today.addDays(-1), qPrintable(picker->date().toString()));

    // "Считать / Настройки модуля" while the server is active: the remote read.
    Prompts::setNextDialog([&](QDialog* d) {
        static_cast<PasswordDialog*>(d)->Password->setText(QString::number(passwordOf(memory)));
        return int(QDialog::Accepted);
    });
    f.N8Click();
    // No serial port was opened, so the read went over TCP.
    QVERIFY(w.serial.openedPorts.empty());
    // At most 100 ticks. When a tick has just armed the reply timer, events are pumped for up to
    // 1500 ms so the simulator's answer arrives before the next tick.
    for (int t = 0; t < 100 && f.statusText(1) != QStringLiteral(" Чтение данных завершено"); ++t) {
        f.Timer4Timer();
        if (f.remote().RemoteReplyTimer == RemoteAccess::kReplyTicks)
            SimProcess::pumpUntil([&] { return f.remote().RemoteReplyTimer <= 0; }, 1500);
    }
    QCOMPARE(f.statusText(1), QStringLiteral(" Чтение данных завершено"));
    // Only the first 1920 received bytes are compared with the module's memory.
    QVERIFY(std::equal(f.ReceivedImage.begin(), f.ReceivedImage.begin() + 1920,
                       reinterpret_cast<const std::uint8_t*>(memory.constData())));
    QVERIFY(f.ConfigImage == f.ReceivedImage);
    QVERIFY(f.objectPage->SpeedButton9->isEnabled());
    QVERIFY(!f.Pages.deviceStatus.empty());
    QVERIFY(!f.Pages.eventLog.empty());

    // A page write goes over the connection and changes the module.
    KeyValueGrid* grid = f.objectPage->ValueListEditor1;
    // Finds the grid row that shows the module's first six bytes with NULs removed. If several
    // rows match, the last one wins.
    int row = -1;
    for (int r = 0; r < grid->rowCount(); ++r)
        if (grid->value(r) == QString::fromLatin1(memory.left(6)).remove(QChar(0))) row = r;
    QVERIFY(row >= 0);
    grid->setValue(row, QStringLiteral("432100"));
    // The Ok answer is for the confirmation that the write click raises.
    Prompts::setNextAnswer(Prompts::Answer::Ok);
    f.SpeedButton9Click();
    QVERIFY(!f.WriteJobList.empty());
    // Each Timer2 tick is followed by up to 300 ms of pumping until the link reports the frame
    // acknowledged.
    for (int t = 0; t < 400 && !f.WriteJobList.empty(); ++t) {
        f.Timer2Timer();
        SimProcess::pumpUntil([&] { return f.link().state().writeStep == WriteStep::Acknowledged; }, 300);
    }
    QCOMPARE(f.statusText(1), QStringLiteral(" Запись данных завершена"));
    // The module applies the write asynchronously, so its memory is polled for up to 5000 ms.
    QVERIFY(SimProcess::pumpUntil([&] { return sim.memory().startsWith("432100"); }, 5000));
    QVERIFY(w.serial.openedPorts.empty());

    f.N19Click();
    QVERIFY(!f.serverActive());
    QCOMPARE(f.statusText(2), QStringLiteral("Удалённый доступ. Разъеденён"));
}

void TestRemoteWindow::writeWithNoModuleEndsAsForASilentOne() {
    Window w;
    MainWindow& f = *w.form;
    // The server is active but no module connects, so every write frame goes unanswered.
    f.N18Click();
    QVERIFY(f.serverActive());
    Prompts::setNextAnswer(Prompts::Answer::Ok);
    f.SpeedButton9Click();
    QVERIFY(!f.WriteJobList.empty());
    // Answers the error box that ends the failed write.
    Prompts::setNextAnswer(Prompts::Answer::Ok);
    int ticks = 0;
    // Nothing is pumped between ticks; the queue empties through time-outs alone, within 1000
    // ticks.
    while (!f.WriteJobList.empty() && ticks < 1000) {
        f.Timer2Timer();
        ++ticks;
    }
    QVERIFY(f.WriteJobList.empty());
    QCOMPARE(f.statusText(1), QStringLiteral(" Ошибка записи данных"));
    QCOMPARE(Prompts::lastRecord().caption, QStringLiteral(" Ошибка записи данных"));
    QVERIFY(!f.Memo1->lines().filter(QStringLiteral("NoConnect^")).isEmpty());
    QVERIFY(w.serial.openedPorts.empty());
}

void TestRemoteWindow::portHeldByAnotherProgram() {
    QTcpServer other;
    QVERIFY(other.listen(QHostAddress::LocalHost, 0));
    // The window's server is told to listen on the port the other server already holds.
    Window w(other.serverPort());
    MainWindow& f = *w.form;
    // Answers the exclamation box raised when listening fails.
    Prompts::setNextAnswer(Prompts::Answer::Ok);
    f.N18Click();
    QVERIFY(!f.serverActive());
    const Prompts::Record box = Prompts::lastRecord();
    QCOMPARE(box.icon, Prompts::Icon::Exclamation);
    QVERIFY(box.owned);
    QVERIFY(box.text.startsWith(QStringLiteral("Порт %1 уже занят другой программой.").arg(other.serverPort())));
    QCOMPARE(box.caption, QStringLiteral(" Удалённый доступ"));
    // With the server inactive, a Timer4 tick leaves panel 2 empty instead of showing the waiting
    // text.
    f.Timer4Timer();
    QCOMPARE(f.statusText(2), QString());
}

QTEST_MAIN(TestRemoteWindow)
#include "tst_remotewindow.moc"
