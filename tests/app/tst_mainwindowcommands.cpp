// The main window's write commands side by side while remote access is
// waiting: every one of them but the Contact ID events page leaves the serial
// port alone and queues its jobs for the remote link; the events page opens the
// port all the same; the clock write alone asks nothing.

#include <QTemporaryDir>
#include <QTest>

#include "app/Prompts.h"
#include "app/MainWindow.h"
#include "support/FakeSerial.h"
#include "support/PromptScript.h"
#include "support/TestWindow.h"

namespace {

struct Window : TestWindow {};

} // namespace

class TestTForm1Commands : public QObject {
    Q_OBJECT
private slots:
    void init() { beginPromptScript(); }
    void cleanup() { endPromptScript(); }

    void writesWhileServerWaits_data();
    void writesWhileServerWaits();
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

QTEST_MAIN(TestTForm1Commands)
#include "tst_mainwindowcommands.moc"
