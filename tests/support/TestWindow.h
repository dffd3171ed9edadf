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
#include "app/PasswordDialog.h"
#include "support/FakeSerial.h"
#include "support/LinkFixture.h"
#include "widgets/Prompts.h"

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
        o.historyDirectory =
            setup.historyDirectory.isEmpty() ? dir.filePath(QStringLiteral("history")) : setup.historyDirectory;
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
    // "Сохранить в файл" to `name` in the temporary directory, and the bytes
    // saved; nothing when no file can be read there.
    std::optional<QByteArray> saveProject(const QString& name) const {
        Prompts::setNextFileName(file(name));
        form->N5Click();
        QFile saved(file(name));
        if (!saved.open(QIODevice::ReadOnly)) return std::nullopt;
        return saved.readAll();
    }
    // The queued jobs as "address/length ...".
    QString jobs() const {
        QStringList parts;
        for (int i = 0; i < form->WriteJobList.count(); ++i)
            parts << QStringLiteral("%1/%2").arg(form->WriteJobList.at(i).address).arg(form->WriteJobList.at(i).length);
        return parts.join(' ');
    }

    // Eight block requests answered from `module`, and the tick that completes the read.
    void answerRead(const Image& module) {
        for (int block = 0; block < 8; ++block) {
            form->Timer2Timer();
            serial.feed(LinkFixture::blockAnswer(module, block));
            form->Timer1Timer();
        }
        form->Timer2Timer();
    }
    // "Считать / Настройки модуля" as the user starts it, with the empty
    // password, answered from `module`.
    void serialRead(const Image& module) {
        Prompts::setNextDialog([](QDialog* d) {
            static_cast<PasswordDialog*>(d)->Password->clear();
            return int(QDialog::Accepted);
        });
        form->N8Click();
        answerRead(module);
    }

    QTemporaryDir dir;
    FakeSerial serial;
    std::unique_ptr<MainWindow> form;
};
