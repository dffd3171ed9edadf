// The module session under its two front ends: the same project file reaches
// a module byte for byte the same from the window and from korvan's path
// (the session alone); what the writes since the last read sent is verified
// whole; compare shows what write-all would send.

#include <QLineEdit>
#include <QtTest>

#include <algorithm>
#include <random>

#include "app/CompareWindow.h"
#include "app/HistoryWindow.h"
#include "app/MainWindow.h"
#include "app/PanelStatusBar.h"
#include "history/HistoryStore.h"
#include "image/ProjectFile.h"
#include "pages/ObjectPage.h"
#include "pages/ZonesPage.h"
#include "support/ImageBuilder.h"
#include "support/PromptScript.h"
#include "support/TestWindow.h"
#include "widgets/KeyValueGrid.h"
#include "widgets/UpDown.h"
#include <QCheckBox>

namespace {

using Frames = std::vector<std::vector<std::uint8_t>>;

// A view that shows nothing: korvan's path without its printing.
class QuietView : public SessionView {
public:
    void showStatus(int panel, const QString& text) override {
        if (panel >= 0 && panel <= 2) status[panel] = text;
    }
    QString shownStatus(int panel) const override { return panel >= 0 && panel <= 2 ? status[panel] : QString(); }
    void showPortError(const QString&, const QString&) override {}
    void showWarning(const QString&, const QString&) override {}
    void append(Memo, std::string_view) override {}
    QString status[3];
};

bool isWriteFrame(const std::vector<std::uint8_t>& f) {
    static const std::string head = "IP~BLWR=";
    return f.size() > head.size() && std::equal(head.begin(), head.end(), f.begin());
}

// Runs a queued write to its end, the module acknowledging every frame, and
// gives the write frames that went out.
Frames runWrite(FakeSerial& serial, WriteJobList& jobs, const std::function<void()>& receive,
                const std::function<void()>& engine) {
    for (int t = 0; t < 400 && !jobs.empty(); ++t) {
        const std::size_t before = serial.written.size();
        engine();
        if (serial.written.size() > before && isWriteFrame(serial.written.back())) serial.feed("~W=\r");
        receive();
    }
    Frames frames;
    for (const auto& f : serial.written)
        if (isWriteFrame(f)) frames.push_back(f);
    return frames;
}

Image randomImage(unsigned seed) {
    std::mt19937 random(seed);
    Image image{};
    for (std::uint8_t& b : image) b = std::uint8_t(random());
    return image;
}

Image withText(const Image& start, mem::Field field, std::string_view bytes) {
    ImageBuilder b(start);
    b.fill(field, 0);
    b.bytes(field, bytes);
    return b.image();
}

// A module on the fake line: it takes write frames into its memory and
// acknowledges them, until `acknowledge` says otherwise.
struct FakeModule {
    Image memory{};
    int framesTaken = 0;
    int answerFrames = 1000;  // frames answered; later ones get no answer

    // Runs the window's engine until its write has ended.
    void serveWrite(TestWindow& w) {
        MainWindow& f = *w.form;
        for (int t = 0; t < 600 && !f.WriteJobList.empty(); ++t) {
            const std::size_t before = w.serial.written.size();
            f.Timer2Timer();
            for (std::size_t i = before; i < w.serial.written.size(); ++i) {
                const auto& frame = w.serial.written[i];
                if (!isWriteFrame(frame) || framesTaken >= answerFrames) continue;
                const std::size_t address = std::size_t(frame[8]) << 8 | frame[9];
                std::copy(frame.begin() + 13, frame.end() - 1, memory.begin() + long(address));
                ++framesTaken;
                w.serial.feed("~W=\r");
            }
            f.Timer1Timer();
        }
    }
};

QStringList rowNames(const CompareWindow& c) {
    QStringList out;
    for (const CompareWindow::Row& r : c.rows()) out << r.page + QStringLiteral(" | ") + r.label;
    return out;
}

// A module whose read password is the empty field's.
Image openModule() { return ImageBuilder(RealisticImage()).bytes(mem::ReadPassword, {0xFF, 0xFF}).image(); }

}  // namespace

class TestSession : public QObject {
    Q_OBJECT
private slots:
    void init() { beginPromptScript(); }
    void cleanup() { endPromptScript(); }

    // The same file through the window (load, "Записать / Настройки модуля")
    // and through korvan's path (the session's file decode and write path).
    void bothFrontEndsSendTheSameFrames_data() {
        QTest::addColumn<Image>("file");
        const Image realistic = RealisticImage();
        QTest::addRow("realistic") << realistic;
        QTest::addRow("erased") << ImageBuilder(0xFF).image();
        QTest::addRow("zeroed") << ImageBuilder(0x00).image();
        for (unsigned seed : {1u, 2u, 3u, 4u}) QTest::addRow("random %u", seed) << randomImage(seed);
        QTest::addRow("NTP server of zero bytes") << ImageBuilder(realistic).fill(mem::NtpServer, 0).image();
        QTest::addRow("IP 2 of blanks and dots") << withText(realistic, mem::IpAddress2, "  .   .   .   ");
        QTest::addRow("IP 1 unpadded") << withText(realistic, mem::IpAddress1, "10.0.0.5");
        QTest::addRow("IP 1 of blanks") << withText(realistic, mem::IpAddress1, "               ");
        QTest::addRow("NTP unpadded") << withText(realistic, mem::NtpServer, "1.2.3.4");
        QTest::addRow("NTP odd text") << withText(realistic, mem::NtpServer, "ab.1..7x");
        QTest::addRow("programming server unpadded") << withText(realistic, mem::ProgServer, "1.2.3.4");
        QTest::addRow("programming server odd text") << withText(realistic, mem::ProgServer, "z9.12.");
        QTest::addRow("programming server of zero bytes") << ImageBuilder(realistic).fill(mem::ProgServer, 0).image();
    }
    void bothFrontEndsSendTheSameFrames() {
        QFETCH(Image, file);

        TestWindow w;
        const QString path = w.file(QStringLiteral("site.prg"));
        QVERIFY(SaveProjectFile(path.toStdString(), file).ok);
        MainWindow& f = *w.form;
        QVERIFY(f.loadProject(path));
        Prompts::setNextAnswer(Prompts::Answer::Ok);
        f.N15Click();
        // Refused before the question: the box took the answer queued for it.
        std::optional<QString> windowRefusal;
        if (f.WriteJobList.empty()) windowRefusal = Prompts::lastRecord().text;
        const Frames fromWindow = runWrite(
            w.serial, f.WriteJobList, [&] { f.Timer1Timer(); }, [&] { f.Timer2Timer(); });

        FakeSerial serial;
        QuietView view;
        ModuleSession::Options o;
        o.serial = &serial;
        o.runTimers = false;
        o.programDirectory = w.dir.path();
        o.biasMinutes = 0;
        o.serverPort = 0;
        o.serverAddress = QHostAddress(QHostAddress::LocalHost);
        ModuleSession s(o, view);
        const PageValues pages = s.loadImage(file);
        const auto refusal = ModuleSession::writeEverythingRefusal(pages);
        QCOMPARE(refusal.has_value(), windowRefusal.has_value());
        if (refusal) {
            QCOMPARE(QString::fromStdU16String(*refusal), *windowRefusal);
            QVERIFY(s.writeEverything(pages).has_value());
            QVERIFY(s.WriteJobList.empty());
            return;
        }
        QVERIFY(s.openPortUnlessRemote());
        QVERIFY(!s.writeEverything(pages));
        const Frames fromSession = runWrite(
            serial, s.WriteJobList, [&] { s.receivePass(); }, [&] { s.engineTick(); });

        QCOMPARE(int(fromWindow.size()), 20);
        QCOMPARE(fromSession.size(), fromWindow.size());
        for (std::size_t i = 0; i < fromWindow.size(); ++i) {
            if (fromSession[i] == fromWindow[i]) continue;
            QByteArray a(reinterpret_cast<const char*>(fromWindow[i].data()), qsizetype(fromWindow[i].size()));
            QByteArray b(reinterpret_cast<const char*>(fromSession[i].data()), qsizetype(fromSession[i].size()));
            QFAIL(qPrintable(QStringLiteral("frame %1 differs:\n window %2\n korvan %3")
                                 .arg(i)
                                 .arg(QString::fromLatin1(a.toHex(' ')), QString::fromLatin1(b.toHex(' ')))));
        }
    }

    // Three page writes, then "Проверить запись": all three pages are checked,
    // not only the last, and a byte of the first that did not stay is found.
    void verifyChecksEveryPageWrittenSinceTheRead() {
        TestWindow w;
        MainWindow& f = *w.form;
        FakeModule module{openModule()};
        w.serialRead(module.memory);
        QVERIFY(!f.VerifyWriteAction->isEnabled());

        f.objectPage->ValueListEditor1->setValue(0, QStringLiteral("7311"));
        Prompts::setNextAnswer(Prompts::Answer::Ok);
        f.SpeedButton9Click();
        module.serveWrite(w);
        Prompts::setNextAnswer(Prompts::Answer::Ok);
        f.SpeedButton12Click();
        module.serveWrite(w);
        f.zonesPage->UpDown5->setPosition(47);
        Prompts::setNextAnswer(Prompts::Answer::Ok);
        f.SpeedButton13Click();
        module.serveWrite(w);
        QVERIFY(f.VerifyWriteAction->isEnabled());
        QCOMPARE(f.session().record().unacknowledgedJobCount(), 0);

        w.serial.written.clear();
        Prompts::setNextDialog([](QDialog*) { return int(QDialog::Accepted); });
        f.VerifyWriteClick();
        w.answerRead(module.memory);
        QCOMPARE(f.statusText(1), QStringLiteral("Запись подтверждена"));
        const QString checked = f.StatusBar1->toolTip();
        for (const char* page : {"Объект", "GSM номера", "Характеристики"})
            QVERIFY2(checked.contains(QString::fromUtf8(page)), qPrintable(checked));

        // The module lost the object number of the first write.
        std::copy_n("9999", 4, module.memory.begin() + mem::ObjectNumber.address);
        Prompts::setNextDialog([](QDialog*) { return int(QDialog::Accepted); });
        f.VerifyWriteClick();
        w.answerRead(module.memory);
        QVERIFY(f.statusText(1).startsWith(QStringLiteral("Запись не подтверждена")));
        QCOMPARE(rowNames(*f.comparison()), QStringList({"Объект | Объект №"}));
        QCOMPARE(f.comparison()->rows().at(0).now, QStringLiteral("7311"));

        // The history files every entry with the site read, and says what is what.
        QStringList kinds;
        for (const HistoryEntry& e : f.history().list())
            kinds << QString::fromStdString(e.object) + QLatin1Char(' ') + HistoryWindow::kindText(e);
        QCOMPARE(kinds, QStringList({"004512 Чтение для проверки (объект 9999)",
                                     "004512 Чтение для проверки (объект 7311)", "004512 Запись (объект 7311)",
                                     "004512 Запись (объект 7311)", "004512 Запись (объект 7311)", "004512 Чтение"}));
    }

    // The clock, the last code, the partition states and the devices on the
    // bus change in a running module by themselves: verify judges the settings
    // and lists those apart.
    void verifyLeavesTheModulesOwnBytesApart() {
        TestWindow w;
        MainWindow& f = *w.form;
        FakeModule module{openModule()};
        w.serialRead(module.memory);
        Prompts::setNextAnswer(Prompts::Answer::Ok);
        f.N15Click();
        module.serveWrite(w);
        QCOMPARE(f.statusText(1), QStringLiteral(" Запись данных завершена"));

        module.memory[mem::DeviceClock.address] += 37;  // the clock ran on
        module.memory[mem::LastCode.address] ^= 0x11;
        module.memory[mem::PartitionStates.address] ^= 0x01;
        module.memory[mem::DeviceOnBusMask.address] ^= 0x02;
        Prompts::setNextDialog([](QDialog*) { return int(QDialog::Accepted); });
        f.VerifyWriteClick();
        w.answerRead(module.memory);
        QCOMPARE(f.statusText(1), QStringLiteral("Запись подтверждена"));
        QVERIFY2(f.StatusBar1->toolTip().contains(QStringLiteral("для сведения")), qPrintable(f.StatusBar1->toolTip()));

        // A setting that did not stay is still found, the module's own bytes listed apart.
        module.memory[mem::SirenTime.address] ^= 0x01;
        Prompts::setNextDialog([](QDialog*) { return int(QDialog::Accepted); });
        f.VerifyWriteClick();
        w.answerRead(module.memory);
        QCOMPARE(f.statusText(1), QStringLiteral("Запись не подтверждена, различий: 1"));
        const QStringList rows = rowNames(*f.comparison());
        QVERIFY2(rows.filter(QStringLiteral("Меняется модулем (для сведения)")).size() >= 3,
                 qPrintable(rows.join('\n')));
    }

    // A write that fails after some jobs is never confirmed, even where the
    // module happens to hold what was meant, and an earlier write that landed
    // does not speak for it.
    void verifyAfterAFailedWrite() {
        TestWindow w;
        MainWindow& f = *w.form;
        FakeModule module{openModule()};
        w.serialRead(module.memory);

        Prompts::setNextAnswer(Prompts::Answer::Ok);
        f.SpeedButton12Click();
        module.serveWrite(w);
        QCOMPARE(f.session().record().unacknowledgedJobCount(), 0);

        f.objectPage->ValueListEditor1->setValue(0, QStringLiteral("7311"));
        module.answerFrames = module.framesTaken + 3;
        Prompts::setNextAnswer(Prompts::Answer::Ok);  // "Сохранить изменения ?"
        Prompts::setNextAnswer(Prompts::Answer::Ok);  // the box of the write that gets no answer
        f.SpeedButton9Click();
        module.serveWrite(w);
        QCOMPARE(f.statusText(1), QStringLiteral(" Ошибка записи данных"));
        QCOMPARE(f.session().record().unacknowledgedJobCount(), 7);

        Prompts::setNextDialog([](QDialog*) { return int(QDialog::Accepted); });
        f.VerifyWriteClick();
        w.answerRead(module.memory);
        QVERIFY2(f.statusText(1).startsWith(QStringLiteral("Запись не подтверждена")), qPrintable(f.statusText(1)));
        QVERIFY(f.statusText(1).contains(QStringLiteral("модуль не подтвердил блоков записи: 7")));
        QVERIFY(f.comparison()->isVisible());
        const QStringList rows = rowNames(*f.comparison());
        QVERIFY2(!rows.filter(QRegularExpression(QStringLiteral("^Не подтверждено модулем \\| Адреса"))).isEmpty(),
                 qPrintable(rows.join('\n')));
    }

    // "Сравнить с файлом" compares what write-all would send: a field that a
    // file save does not store (the entry delay) is listed when the page changes it.
    void compareShowsWhatWriteAllSends() {
        TestWindow w;
        MainWindow& f = *w.form;
        w.serialRead(openModule());
        const auto saved = w.saveProject(QStringLiteral("site.prg"));
        QVERIFY(saved);

        f.zonesPage->UpDown5->setPosition(47);
        Prompts::setNextFileName(w.file(QStringLiteral("site.prg")));
        f.CompareFileClick();
        const QStringList rows = rowNames(*f.comparison());
        const int at = int(rows.indexOf(QRegularExpression(QStringLiteral("^Характеристики \\| .*Вход"))));
        QVERIFY2(at >= 0, qPrintable(rows.join('\n')));
        QCOMPARE(f.comparison()->rows().at(at).now, QStringLiteral("47"));
        QCOMPARE(f.comparison()->rows().at(at).other, QStringLiteral("30"));
        // Built on a copy: the pages and ConfigImage stay as they are.
        QCOMPARE(int(f.ConfigImage[mem::EntryDelay.address]), 30);
        QCOMPARE(f.zonesPage->UpDown5->position(), 47);
    }

    // A file save records the page's switches without sending them: a later
    // write of another page takes option byte 1508's other bits from what the
    // module holds, not from the save.
    void aFileSaveDoesNotReachTheModule() {
        TestWindow w;
        MainWindow& f = *w.form;
        FakeModule module{openModule()};
        module.memory[mem::OptionFlags.address] &= std::uint8_t(~mem::kOptBuzzerOff);
        w.serialRead(module.memory);

        f.zonesPage->CheckBox5->setChecked(true);  // "Отключить зуммер"
        const auto saved = w.saveProject(QStringLiteral("site.prg"));
        QVERIFY(saved);
        QVERIFY(quint8(saved->at(mem::OptionFlags.address)) & mem::kOptBuzzerOff);

        Prompts::setNextAnswer(Prompts::Answer::Ok);
        f.SpeedButton9Click();
        module.serveWrite(w);
        QCOMPARE(f.statusText(1), QStringLiteral(" Запись данных завершена"));
        QCOMPARE(module.memory[mem::OptionFlags.address] & mem::kOptBuzzerOff, 0);
    }

private:
};

QTEST_MAIN(TestSession)
#include "tst_session.moc"
