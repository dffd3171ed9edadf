// "Сервис" against the simulated module on the real serial port: comparing the
// pages with the module, and verifying writes with a module that acknowledges
// one write frame without keeping it.

#include <QDir>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <functional>

#include "SimWindowRig.h"
#include "app/CompareWindow.h"
#include "app/MainWindow.h"
#include "app/PasswordDialog.h"
#include "history/HistoryStore.h"
#include "image/MemoryMap.h"
#include "image/ProjectFile.h"
#include "link/ModuleLink.h"
#include "pages/ObjectPage.h"
#include "pages/ZonesPage.h"
#include "remote/RemoteServer.h"
#include "support/PromptScript.h"
#include "support/TestWindow.h"
#include "widgets/KeyValueGrid.h"
#include "widgets/Prompts.h"
#include "widgets/UpDown.h"

namespace {

const QString kReadDone = QStringLiteral(" Чтение данных завершено");
const QString kWriteDone = QStringLiteral(" Запись данных завершена");

// The window on the simulated module, with a history folder, the side files
// loaded by its first tick.
class Session : public SimWindowRig {
public:
    bool start(const QStringList& simArguments) {
        const QString history = QDir(line.sim.directory()).filePath(QStringLiteral("history"));
        if (!SimWindowRig::start(simArguments, [&](MainWindow::Options& o) { o.historyDirectory = history; }))
            return false;
        form->Timer2Timer();  // the side files
        return true;
    }

    // The password dialog answered with the module's empty password, then the read.
    bool read(const std::function<void()>& command) {
        Prompts::setNextDialog([](QDialog* d) {
            static_cast<PasswordDialog*>(d)->Password->clear();
            return int(QDialog::Accepted);
        });
        form->setStatus(1, QString());
        command();
        return runUntil(
                   [this] { return form->statusText(1).startsWith(kReadDone) || !form->link().state().readActive; },
                   60) &&
               !form->link().state().readActive;
    }
    bool write(const std::function<void()>& command) { return SimWindowRig::write(command, 400); }
};

QStringList rowNames(const CompareWindow& c) {
    QStringList out;
    for (const CompareWindow::Row& r : c.rows()) out << r.page + QStringLiteral(" | ") + r.label;
    return out;
}

}  // namespace

class TestServiceSession : public QObject {
    Q_OBJECT
private slots:
    void init() { beginPromptScript(); }
    void cleanup() { endPromptScript(); }

    void compareWithTheModule() {
        Session s;
        QVERIFY(s.start({}));
        MainWindow& f = *s.form;
        QVERIFY(s.read([&] { f.N8Click(); }));
        const Image received = f.ReceivedImage, config = f.ConfigImage;

        // Right after a read the pages differ from the module only where a
        // read changes what they would write: output 1 is in a siren mode,
        // whose partition checks the page clears.
        const QString partitions = QStringLiteral("Характеристики | Режим выход 1 · Разделы");
        QVERIFY(s.read([&] { f.CompareModuleClick(); }));
        QCOMPARE(rowNames(*f.comparison()), QStringList({partitions}));

        f.zonesPage->UpDown11->setPosition(90);
        QVERIFY(s.read([&] { f.CompareModuleClick(); }));
        QCOMPARE(f.statusText(1), kReadDone);
        QCOMPARE(rowNames(*f.comparison()), QStringList({partitions, "Характеристики | Таймера, сек · Сирена"}));
        QCOMPARE(f.comparison()->rows().at(1).now, QStringLiteral("90"));
        QCOMPARE(f.comparison()->rows().at(1).other, QStringLiteral("120"));
        QCOMPARE(f.ReceivedImage, received);
        QCOMPARE(f.ConfigImage, config);
        QCOMPARE(f.zonesPage->UpDown11->position(), 90);
        QCOMPARE(f.history().list().size(), std::size_t(3));
    }

    // The module acknowledges the write frame at 750 but keeps its old bytes.
    void verifyFindsTheWriteThatDidNotLand() {
        Session s;
        QVERIFY(s.start({QStringLiteral("--ignore-write"), QStringLiteral("750")}));
        MainWindow& f = *s.form;
        QVERIFY(s.read([&] { f.N8Click(); }));

        // A page write that lands: confirmed.
        f.objectPage->ValueListEditor1->setValue(1, QStringLiteral("R7A2"));
        QVERIFY(s.write([&] { f.SpeedButton9Click(); }));
        QVERIFY(f.VerifyWriteAction->isEnabled());
        QVERIFY(s.read([&] { f.VerifyWriteClick(); }));
        QCOMPARE(f.statusText(1), QStringLiteral("Запись подтверждена"));

        // What is verified is what was written: another site's project loaded
        // since then does not make the module look wrong.
        Image otherSite = f.ConfigImage;
        std::fill_n(otherSite.begin() + mem::ObjectNumber.address, mem::ObjectNumber.size, std::uint8_t('9'));
        const QString otherFile = QDir(s.line.sim.directory()).filePath(QStringLiteral("other.prg"));
        QVERIFY(SaveProjectFile(otherFile.toStdString(), otherSite).ok);
        QVERIFY(f.loadProject(otherFile));
        QVERIFY(s.read([&] { f.VerifyWriteClick(); }));
        QCOMPARE(f.statusText(1), QStringLiteral("Запись подтверждена"));

        // Everything written, one field changed in the dropped frame's bytes.
        f.comparison()->hide();
        const int before = f.objectPage->UpDown7->position();
        f.objectPage->UpDown7->setPosition(before == 40 ? 50 : 40);
        QVERIFY(s.write([&] { f.N15Click(); }));
        QCOMPARE(f.session().record().jobCount(), 20);
        QVERIFY(s.read([&] { f.VerifyWriteClick(); }));
        QVERIFY(f.statusText(1).startsWith(QStringLiteral("Запись не подтверждена")));
        QVERIFY(f.comparison()->isVisible());
        QCOMPARE(rowNames(*f.comparison()), QStringList({"Объект | Время попытки, сек."}));
        QCOMPARE(f.comparison()->rows().at(0).other, QString::number(before));

        // Reads, writes and verifications are all in the history.
        QStringList kinds;
        for (const HistoryEntry& e : f.history().list())
            kinds << (e.kind == HistoryKind::Read         ? "R"
                      : e.kind == HistoryKind::Write      ? "W"
                      : e.kind == HistoryKind::VerifyRead ? "V"
                                                          : "C");
        kinds.sort();
        QCOMPARE(kinds, QStringList({"R", "V", "V", "V", "W", "W"}));
    }

    // Over the remote connection: the same compare, with the remote read.
    void compareWithTheModuleRemotely() {
        TestWindow w;
        MainWindow& f = *w.form;
        SimProcess sim;
        QVERIFY(connectModule(f, sim, {}));
        const Image received = f.ReceivedImage, config = f.ConfigImage;
        const QString objectShown = f.objectPage->ValueListEditor1->value(0);

        QVERIFY(remoteRead(f, sim, [&] { f.CompareModuleClick(); }));
        QVERIFY(w.serial.openedPorts.empty());
        QVERIFY(f.comparison()->isVisible());
        QCOMPARE(f.comparison()->Tree->headerItem()->text(3), QStringLiteral("В модуле"));
        QVERIFY(rowNames(*f.comparison()).contains(QStringLiteral("Объект | Объект №")));
        QCOMPARE(f.ReceivedImage, received);
        QCOMPARE(f.ConfigImage, config);
        QCOMPARE(f.objectPage->ValueListEditor1->value(0), objectShown);
        QVERIFY(!f.objectPage->SpeedButton9->isEnabled());
        QCOMPARE(f.history().list().size(), std::size_t(1));
    }

    // A remote write whose frame at 750 the module acknowledges but does not keep.
    void verifyRemotely() {
        TestWindow w;
        MainWindow& f = *w.form;
        SimProcess sim;
        QVERIFY(connectModule(f, sim, {QStringLiteral("--ignore-write"), QStringLiteral("750")}));
        QVERIFY(remoteRead(f, sim, [&] { f.N8Click(); }));
        f.objectPage->ValueListEditor2->setValue(6, QStringLiteral("8100"));
        Prompts::setNextAnswer(Prompts::Answer::Ok);
        f.N15Click();
        for (int t = 0; t < 400 && !f.WriteJobList.empty(); ++t) {
            f.Timer2Timer();
            SimProcess::pumpUntil([&] { return f.link().state().writeStep == WriteStep::Acknowledged; }, 300);
        }
        QCOMPARE(f.statusText(1), kWriteDone);
        QVERIFY(remoteRead(
            f, sim, [&] { f.VerifyWriteClick(); }, QStringLiteral("Запись не подтверждена")));
        QCOMPARE(rowNames(*f.comparison()), QStringList({"Объект | IP порт 2"}));
        QCOMPARE(f.comparison()->rows().at(0).now, QStringLiteral("8100"));
    }

private:
    // "Ожидание" and the simulated module connecting over TCP with `arguments`.
    static bool connectModule(MainWindow& f, SimProcess& sim, const QStringList& arguments) {
        f.N18Click();
        if (!f.serverActive()) return false;
        return sim.start(1, arguments + QStringList{QStringLiteral("--tcp"),
                                                    QStringLiteral("127.0.0.1:%1").arg(f.ServerSocket1->port())}) &&
               SimProcess::pumpUntil(
                   [&] { return f.statusText(2).startsWith(QStringLiteral("Удалённый доступ. Объект")); }, 10000);
    }
    // A read command while the server is active, with the module's own password,
    // run until panel 1 starts with `done`.
    static bool remoteRead(MainWindow& f, SimProcess& sim, const std::function<void()>& command,
                           const QString& done = kReadDone) {
        const QByteArray memory = sim.memory();
        const quint16 password =
            quint16(quint8(memory[mem::ReadPassword.address]) << 8 | quint8(memory[mem::ReadPassword.address + 1]));
        Prompts::setNextDialog([password](QDialog* d) {
            static_cast<PasswordDialog*>(d)->Password->setText(QString::number(password));
            return int(QDialog::Accepted);
        });
        f.setStatus(1, QString());
        command();
        for (int t = 0; t < 100 && !f.statusText(1).startsWith(done); ++t) {
            f.Timer4Timer();
            if (f.remote().RemoteReplyTimer == RemoteAccess::kReplyTicks)
                SimProcess::pumpUntil([&] { return f.remote().RemoteReplyTimer <= 0; }, 1500);
        }
        return f.statusText(1).startsWith(done);
    }
};

QTEST_MAIN(TestServiceSession)
#include "tst_servicesession.moc"
