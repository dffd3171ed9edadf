// While remote access listens, the remote access panel's tooltip says where
// the module must connect: this computer's addresses a module can be given,
// and the port.

#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>
#include <QToolTip>

#include "app/MainWindow.h"
#include "app/PanelStatusBar.h"
#include "app/RemoteWhere.h"
#include "remote/RemoteServer.h"
#include "support/PromptScript.h"
#include "support/TestWindow.h"

class TestRemoteWhere : public QObject {
    Q_OBJECT
private slots:
    void init() { beginPromptScript(); }
    void cleanup() { endPromptScript(); }

    // Only IPv4 addresses a module on the network can reach: not loopback, not
    // link-local, not IPv6 (the module takes a dotted address); a server bound
    // to one address offers that one alone.
    void reachableAddresses_data() {
        QTest::addColumn<QStringList>("candidates");
        QTest::addColumn<QString>("bound");
        QTest::addColumn<QStringList>("expected");
        const QStringList all{"127.0.0.1",   "192.168.1.20", "::1",      "fe80::1",
                              "2001:db8::5", "169.254.3.4",  "10.8.0.2", "192.168.1.20"};
        QTest::addRow("every interface") << all << "0.0.0.0" << QStringList{"192.168.1.20", "10.8.0.2"};
        QTest::addRow("any, IPv6 and IPv4") << all << "::" << QStringList{"192.168.1.20", "10.8.0.2"};
        QTest::addRow("Qt's any") << all << "any" << QStringList{"192.168.1.20", "10.8.0.2"};
        QTest::addRow("one address") << all << "10.8.0.2" << QStringList{"10.8.0.2"};
        QTest::addRow("loopback only") << all << "127.0.0.1" << QStringList{};
        QTest::addRow("no network") << QStringList{"127.0.0.1", "::1"} << "0.0.0.0" << QStringList{};
    }
    void reachableAddresses() {
        QFETCH(QStringList, candidates);
        QFETCH(QString, bound);
        QFETCH(QStringList, expected);
        QList<QHostAddress> addresses;
        for (const QString& a : candidates) addresses << QHostAddress(a);
        const QHostAddress on = bound == "any" ? QHostAddress(QHostAddress::Any) : QHostAddress(bound);
        QCOMPARE(RemoteWhere::reachableAddresses(addresses, on), expected);
    }

    void textNamesAddressesAndPort() {
        const QString some = RemoteWhere::text({"192.168.1.20", "10.8.0.2"}, 8099);
        QVERIFY2(some.startsWith(QStringLiteral("Модуль должен подключаться к: 192.168.1.20, 10.8.0.2, порт 8099.")),
                 qPrintable(some));
        const QString none = RemoteWhere::text({}, 8099);
        QVERIFY2(none.contains(QStringLiteral("порт 8099")) && none.contains(QStringLiteral("адресов")),
                 qPrintable(none));
    }

    // The window: the tooltip of panel 2 alone, from "Ожидание" to "Разъединить".
    void panelTwoSaysWhereWhileListening() {
        TestWindow w;
        MainWindow& f = *w.form;
        QVERIFY(f.StatusBar1->panelToolTip(2).isEmpty());
        f.N18Click();
        QVERIFY(f.serverActive());
        const QString tip = f.StatusBar1->panelToolTip(2);
        // The tests' server listens on loopback alone: no address a module could reach.
        QCOMPARE(tip, RemoteWhere::text({}, f.ServerSocket1->port()));
        QVERIFY(f.StatusBar1->panelToolTip(0).isEmpty() && f.StatusBar1->panelToolTip(1).isEmpty());
        // The design's panel texts stay as they are.
        QCOMPARE(f.statusText(2), QString());

        f.show();
        QVERIFY(QTest::qWaitForWindowExposed(&f));
        const int x = f.StatusBar1->panelWidth(0) + f.StatusBar1->panelWidth(1) + 10;
        QCOMPARE(f.StatusBar1->panelAt(x), 2);
        QCOMPARE(f.StatusBar1->panelAt(10), 0);
        QCOMPARE(f.StatusBar1->panelAt(x - 20), 1);
        QHelpEvent help(QEvent::ToolTip, QPoint(x, 5), f.StatusBar1->mapToGlobal(QPoint(x, 5)));
        QApplication::sendEvent(f.StatusBar1, &help);
        QTRY_COMPARE(QToolTip::text(), tip);
        QToolTip::hideText();

        f.N19Click();
        QVERIFY(f.StatusBar1->panelToolTip(2).isEmpty());
    }
};

QTEST_MAIN(TestRemoteWhere)
#include "tst_remotewhere.moc"
