#pragma once
// The main window as the widget tests drive it: a fake serial line, no QTimer
// running (tests call the ticks), a temporary program directory for side and
// project files, and remote access on a free loopback port. Header only: the
// core tests that share this folder never include it.

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <optional>

#include "app/MainWindow.h"
#include "support/FakeSerial.h"

struct TestWindow {
    struct Setup {
        // UTC minus local time in minutes; unset asks the computer.
        std::optional<int> biasMinutes = 0;
        // As after a read: the write commands enabled.
        bool writesEnabled = false;
        // 0 for any free port.
        quint16 serverPort = 0;
        // The module history's folder; empty for "history" in the temporary directory.
        QString historyDirectory;
    };

    explicit TestWindow(const Setup& setup) {
        MainWindow::Options o;
        o.serial = &serial;
        o.runTimers = false;
        o.programDirectory = dir.path();
        o.biasMinutes = setup.biasMinutes;
        o.serverPort = setup.serverPort;
        o.serverLoopbackOnly = true;
        o.historyDirectory = setup.historyDirectory.isEmpty() ? dir.filePath(QStringLiteral("history")) : setup.historyDirectory;
        form = std::make_unique<MainWindow>(o);
        if (setup.writesEnabled) form->SpeedButton5Click();
    }
    TestWindow() : TestWindow(Setup{}) {}

    QString file(const QString& name) const { return dir.filePath(name); }
    void writeFile(const QString& name, const QByteArray& bytes) const {
        QFile f(file(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The queued jobs as "address/length ...".
    QString jobs() const {
        QStringList parts;
        for (int i = 0; i < form->WriteJobList.count(); ++i)
            parts << QStringLiteral("%1/%2").arg(form->WriteJobList.at(i).address).arg(form->WriteJobList.at(i).length);
        return parts.join(' ');
    }

    QTemporaryDir dir;
    FakeSerial serial;
    std::unique_ptr<MainWindow> form;
};
