// One installer's session through the main window and the real serial port:
// "Считать / Настройки модуля" from the simulated module on COM1 of the
// program directory, one edit on every page with a write button and that
// page's write, then "Записать / Настройки модуля". After every write the
// module's memory file must hold the edit, equal ConfigImage inside the jobs
// the write queued, and be unchanged everywhere else.

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "SimWindowRig.h"
#include "app/MainWindow.h"
#include "app/PasswordDialog.h"
#include "image/MemoryMap.h"
#include "link/ModuleLink.h"
#include "pages/CodesPage.h"
#include "pages/GsmNumberDialog.h"
#include "pages/GsmPage.h"
#include "pages/ObjectPage.h"
#include "pages/SettingsTabPage.h"
#include "pages/SmsPage.h"
#include "pages/SmsTextDialog.h"
#include "pages/UserCodeDialog.h"
#include "pages/ZoneEventDialog.h"
#include "pages/ZonesPage.h"
#include "support/PromptScript.h"
#include "support/UserPick.h"
#include "widgets/CheckListBox.h"
#include "widgets/KeyValueGrid.h"
#include "widgets/Prompts.h"
#include "widgets/UpDown.h"

namespace {

const QString kReadDone = QStringLiteral(" Чтение данных завершено");
const QString kWriteDone = QStringLiteral(" Запись данных завершена");

// The window on the simulated module's COM1, named by the program's port file.
class Session : public SimWindowRig {
public:
    bool start() { return writeProgramFile(QStringLiteral("param2"), "1\r\n") && SimWindowRig::start(); }
};

// A field of the module as it must read after a write.
struct Change {
    mem::Field field;
    QByteArray bytes;
};

// One page's edit through its widgets and dialogs, and its write button.
struct PageWrite {
    const char* what;
    std::function<void(MainWindow&)> edit;
    std::function<QAbstractButton*(MainWindow&)> button;
    bool asks;  // "Сохранить изменения ?"
    std::vector<Change> changes;
};

// A single-byte text zero-padded to its field.
QByteArray text(const char* ascii, int size) {
    QByteArray out(ascii);
    out.append(QByteArray(size - out.size(), '\0'));
    return out;
}

// UTF-16LE padded with 0xFF to the message's 20 bytes.
QByteArray smsText(const QString& s) {
    QByteArray out(mem::smsText(1).size, char(0xFF));
    for (int i = 0; i < s.size(); ++i) {
        out[2 * i] = char(s.at(i).unicode() & 0xFF);
        out[2 * i + 1] = char(s.at(i).unicode() >> 8);
    }
    return out;
}

QByteArray bytes(std::initializer_list<int> values) {
    QByteArray out;
    for (int v : values) out.append(char(v));
    return out;
}

QByteArray fieldOf(const QByteArray& memory, mem::Field f) { return memory.mid(f.address, f.size); }

// The dialog a grid's ellipsis button opens, answered by `fill` and OK.
template <typename Dialog>
void editThroughDialog(KeyValueGrid* grid, int row, std::function<void(Dialog&)> fill) {
    Prompts::setNextDialog([fill](QDialog* d) {
        fill(*static_cast<Dialog*>(d));
        return int(QDialog::Accepted);
    });
    grid->clickEditButton(row);
}

std::vector<PageWrite> installerEdits() {
    std::vector<PageWrite> edits;
    edits.push_back({"Объект: object number",
                     [](MainWindow& f) { f.objectPage->ValueListEditor1->item(0, 1)->setText(QStringLiteral("4321")); },
                     [](MainWindow& f) { return f.objectPage->SpeedButton9; },
                     true,
                     {{mem::ObjectNumber, text("4321", mem::ObjectNumber.size)}}});
    edits.push_back({"GSM номера: number 4 through GsmNumberDialog",
                     [](MainWindow& f) {
                         editThroughDialog<GsmNumberDialog>(f.gsmPage->ValueListEditor3, 3, [](GsmNumberDialog& d) {
                             d.Edit1->setText(QStringLiteral("9998887766"));
                         });
                     },
                     [](MainWindow& f) { return f.gsmPage->SpeedButton12; },
                     true,
                     {{mem::gsmNumber(4), text("9998887766", 10)}}});
    edits.push_back({"Коды и Разделы: user code 4 with partition 3 through UserCodeDialog",
                     [](MainWindow& f) {
                         editThroughDialog<UserCodeDialog>(f.codesPage->ValueListEditor9, 3, [](UserCodeDialog& d) {
                             d.Edit1->setText(QStringLiteral("9876"));
                             d.CheckListBox1->toggle(2);
                         });
                     },
                     [](MainWindow& f) { return f.codesPage->SpeedButton14; },
                     true,
                     // Six packed digits, the first in the low nibble; a four-digit code ends in zeros.
                     {{mem::userCode(4), bytes({0x89, 0x67, 0x00})}, {mem::codePartitions(4), bytes({0x04})}}});
    edits.push_back({"SMS сообщения: text 8 through SmsTextDialog",
                     [](MainWindow& f) {
                         editThroughDialog<SmsTextDialog>(f.smsPage->ValueListEditor5, 7, [](SmsTextDialog& d) {
                             d.Edit1->setText(QStringLiteral("Открыто"));
                         });
                     },
                     [](MainWindow& f) { return f.smsPage->SpeedButton11; },
                     true,
                     {{mem::smsText(8), smsText(QStringLiteral("Открыто"))}}});
    edits.push_back({"Характеристики: zone 5 through ZoneEventDialog",
                     [](MainWindow& f) {
                         editThroughDialog<ZoneEventDialog>(f.zonesPage->ValueListEditor8, 4, [](ZoneEventDialog& d) {
                             pickItem(d.ComboBox10, d.ComboBox10->findText(QStringLiteral("Объём")));
                             d.UpDown1->setPosition(3);
                         });
                     },
                     [](MainWindow& f) { return f.zonesPage->SpeedButton18; },
                     true,
                     // Type 2 of "paramp" with the siren its pick sets, and the type's Contact ID
                     // code 132; partitions count from 0.
                     {{mem::zoneType(5), bytes({0x02 | mem::kZoneSirenBit})},
                      {mem::zoneEventCode(5), bytes({0x01, 0x32})},
                      {mem::zonePartition(5), bytes({2})}}});
    edits.push_back({"Характеристики: siren timer",
                     [](MainWindow& f) { f.zonesPage->UpDown11->setPosition(90); },
                     [](MainWindow& f) { return f.zonesPage->SpeedButton13; },
                     true,
                     // Output 1 is in a siren mode, whose partition checks the page clears on
                     // every read: the first write of the page stores them cleared.
                     {{mem::SirenTime, bytes({90})}, {mem::outputPartitions(1), bytes({0})}}});
    edits.push_back({"Настройки: a device added",
                     [](MainWindow& f) {
                         SettingsTabPage* p = f.settingsTabPage;
                         p->ComboBox7->setCurrentIndex(
                             p->ComboBox7->findText(QStringLiteral("Клавиатура 3 . Адрес 3")));
                         p->SpeedButton15->click();
                     },
                     [](MainWindow& f) { return f.settingsTabPage->SpeedButton16; },
                     true,
                     {{mem::DeviceAddresses, bytes({1, 2, 5, 3}) + QByteArray(12, char(0xFF))}}});
    edits.push_back({"Настройки: NTP interval",
                     [](MainWindow& f) { f.settingsTabPage->UpDown10->setPosition(12); },
                     [](MainWindow& f) { return f.settingsTabPage->SpeedButton17; },
                     false,
                     {{mem::NtpInterval, bytes({12})}}});
    return edits;
}

bool inside(const std::vector<WriteJob>& jobs, int address) {
    for (const WriteJob& j : jobs)
        if (address >= j.address && address < j.address + j.length) return true;
    return false;
}

// The module after a write: ConfigImage inside the write's jobs, the memory
// before it everywhere else, and no byte changed but those of `changes`: a
// write must not alter what the installer did not touch. Empty when it holds,
// else the first difference.
QString differenceAfterWrite(const QByteArray& before, const QByteArray& after, const Image& config,
                             const std::vector<WriteJob>& jobs, const std::vector<Change>& changes) {
    if (after.size() != int(kImageSize)) return QStringLiteral("the memory file has %1 bytes").arg(after.size());
    for (int a = 0; a < int(kImageSize); ++a) {
        const bool edited = std::any_of(changes.begin(), changes.end(),
                                        [a](const Change& c) { return a >= c.field.address && a < c.field.end(); });
        if (after[a] != before[a] && !edited)
            return QStringLiteral("module byte %1 changed from %2 to %3, though nobody edited it")
                .arg(a)
                .arg(quint8(before[a]))
                .arg(quint8(after[a]));
        const bool sent = inside(jobs, a);
        const quint8 expected = sent ? config[std::size_t(a)] : quint8(before[a]);
        if (quint8(after[a]) != expected)
            return QStringLiteral("module byte %1 (%2 the jobs) is %3, expected %4")
                .arg(a)
                .arg(sent ? QStringLiteral("inside") : QStringLiteral("outside"))
                .arg(quint8(after[a]))
                .arg(expected);
    }
    return {};
}

}  // namespace

class TestSerialSession : public QObject {
    Q_OBJECT
private slots:
    void init() { beginPromptScript(); }
    void cleanup() { endPromptScript(); }

    void readEditEveryPageAndWrite();
    void changedPasswordSurvivesWritingEverything();

private:
    // Presses `button` (answering its question when `asks`), runs the engine
    // until the module has every job, and checks the module's memory.
    void writeAndCheck(Session& s, const PageWrite& page);
};

void TestSerialSession::writeAndCheck(Session& s, const PageWrite& page) {
    MainWindow& f = *s.form;
    const char* what = page.what;
    QAbstractButton* button = page.button(f);
    const bool asks = page.asks;
    const QByteArray before = s.line.moduleMemory();
    const int framesBefore = s.line.requests("BLWR");
    f.setStatus(1, QString());
    if (asks) Prompts::setNextAnswer(Prompts::Answer::Ok);
    QVERIFY2(button->isEnabled(), what);
    button->click();
    if (asks) QCOMPARE(Prompts::lastRecord().text, QStringLiteral("Сохранить изменения ?"));

    std::vector<WriteJob> jobs;
    for (int i = 0; i < f.WriteJobList.count(); ++i) jobs.push_back(f.WriteJobList.at(i));
    QVERIFY2(!jobs.empty(), what);
    QVERIFY2(s.runUntil([&] { return f.WriteJobList.empty(); }, 10 * int(jobs.size())), what);
    QCOMPARE(f.statusText(1), kWriteDone);
    // Every job went once: a job sent again would mean a lost acknowledgement.
    QCOMPARE(s.line.requests("BLWR") - framesBefore, int(jobs.size()));
    const QString difference = differenceAfterWrite(before, s.line.moduleMemory(), f.ConfigImage, jobs, page.changes);
    QVERIFY2(difference.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(QString::fromUtf8(what), difference)));
}

void TestSerialSession::readEditEveryPageAndWrite() {
    Session s;
    QVERIFY(s.start());
    MainWindow& f = *s.form;
    const QByteArray original = s.line.moduleMemory();
    QCOMPARE(original.size(), int(kImageSize));

    // "Считать / Настройки модуля" with the password field left empty: the
    // module's 0xFFFF.
    Prompts::setNextDialog([](QDialog* d) {
        static_cast<PasswordDialog*>(d)->Password->clear();
        return int(QDialog::Accepted);
    });
    f.N8Click();
    QVERIFY(s.runUntil([&] { return f.statusText(1) == kReadDone; }, 50));
    QVERIFY(std::equal(f.ReceivedImage.begin(), f.ReceivedImage.begin() + mem::SerialReadArea.size,
                       reinterpret_cast<const std::uint8_t*>(original.constData())));

    // The pages show the simulated module.
    const struct {
        const char* what;
        QString shown;
        QString expected;
    } shown[] = {
        {"object number", f.objectPage->ValueListEditor1->value(0), QStringLiteral("1234")},
        {"GSM number 1", f.gsmPage->ValueListEditor3->value(0), QStringLiteral("9161234567")},
        {"user code 2", f.codesPage->ValueListEditor9->value(1), QStringLiteral("5678")},
        {"SMS text 1", f.smsPage->ValueListEditor5->value(0), QStringLiteral("Тревога")},
        {"zone 1", f.zonesPage->ValueListEditor8->value(0), QStringLiteral("Вход/Выход")},
        {"siren timer", QString::number(f.zonesPage->UpDown11->position()), QStringLiteral("120")},
        {"third device", f.settingsTabPage->ListView2->item(2, SettingsTabPage::Address)->text(), QStringLiteral("5")},
        {"NTP interval", QString::number(f.settingsTabPage->UpDown10->position()), QStringLiteral("24")},
    };
    for (const auto& row : shown)
        QVERIFY2(row.shown == row.expected, qPrintable(QLatin1String(row.what) + QStringLiteral(": ") + row.shown));
    QCOMPARE(f.settingsTabPage->ListView2->rowCount(), 3);

    const std::vector<PageWrite> edits = installerEdits();
    for (const PageWrite& page : edits) {
        page.edit(f);
        writeAndCheck(s, page);
        if (QTest::currentTestFailed()) return;
        const QByteArray memory = s.line.moduleMemory();
        for (const Change& c : page.changes)
            QVERIFY2(fieldOf(memory, c.field) == c.bytes,
                     qPrintable(QStringLiteral("%1: module bytes %2 are %3, expected %4")
                                    .arg(QString::fromUtf8(page.what))
                                    .arg(c.field.address)
                                    .arg(QString::fromLatin1(fieldOf(memory, c.field).toHex(' ')),
                                         QString::fromLatin1(c.bytes.toHex(' ')))));
    }

    // "Записать / Настройки модуля": everything the pages hold, the edits
    // included. The module already has all of it, so nothing may change.
    const QByteArray beforeAll = s.line.moduleMemory();
    Prompts::setNextAnswer(Prompts::Answer::Ok);
    f.N15Click();
    QCOMPARE(Prompts::lastRecord().text, QStringLiteral("Записать настройки модуля ?"));
    std::vector<WriteJob> jobs;
    for (int i = 0; i < f.WriteJobList.count(); ++i) jobs.push_back(f.WriteJobList.at(i));
    QCOMPARE(int(jobs.size()), 20);
    QVERIFY(s.runUntil([&] { return f.WriteJobList.empty(); }, 200));
    QCOMPARE(f.statusText(1), kWriteDone);
    const QByteArray written = s.line.moduleMemory();
    const QString difference = differenceAfterWrite(beforeAll, written, f.ConfigImage, jobs, {});
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
    for (const PageWrite& page : edits)
        for (const Change& c : page.changes)
            QVERIFY2(
                fieldOf(written, c.field) == c.bytes,
                qPrintable(QStringLiteral("after writing everything, %1 is lost").arg(QString::fromUtf8(page.what))));
    // The journal lies between the two runs of the write and stays the module's.
    QCOMPARE(fieldOf(written, mem::EventLog), fieldOf(original, mem::EventLog));
}

namespace {

quint16 passwordOf(const QByteArray& memory) {
    return quint16(quint8(memory[mem::ReadPassword.address]) << 8 | quint8(memory[mem::ReadPassword.address + 1]));
}

// "Считать / Настройки модуля" with `password` typed, run to its end.
bool readWith(Session& s, const QString& password) {
    Prompts::setNextDialog([password](QDialog* d) {
        static_cast<PasswordDialog*>(d)->Password->setText(password);
        return int(QDialog::Accepted);
    });
    s.form->N8Click();
    return s.runUntil([&] { return !s.form->link().state().readActive; }, 50) && s.form->statusText(1) == kReadDone;
}

// "Сменить пароль доступа" from `current` to `next`, and the module's answer.
void changePassword(Session& s, const QString& current, const QString& next) {
    Prompts::setNextDialog([current, next](QDialog* d) {
        auto* dialog = static_cast<PasswordDialog*>(d);
        dialog->Password->setText(current);
        dialog->Edit1->setText(next);
        dialog->Edit2->setText(next);
        return int(QDialog::Accepted);
    });
    s.line.exchange([&] { s.form->N16Click(); }, [&] { s.form->Timer1Timer(); });
}

bool writeEverything(Session& s) {
    return s.write([&] { s.form->N15Click(); }, 200);
}

}  // namespace

// The read password changed after a read is what the module keeps through the
// next "Записать / Настройки модуля" (whose jobs cover bytes 244-245), what
// the next read needs, and what a project saved afterwards holds; a change
// the module refuses leaves everything at the password it has.
void TestSerialSession::changedPasswordSurvivesWritingEverything() {
    Session s;
    QVERIFY(s.start());
    MainWindow& f = *s.form;
    QVERIFY(readWith(s, QString()));  // the simulated module's 0xFFFF
    changePassword(s, QStringLiteral("65535"), QStringLiteral("00123"));
    QCOMPARE(f.statusText(1), QStringLiteral(" Пароль на чтение изменён"));
    QCOMPARE(passwordOf(s.line.moduleMemory()), quint16(123));

    QVERIFY(readWith(s, QStringLiteral("00123")));
    changePassword(s, QStringLiteral("00123"), QStringLiteral("00456"));
    QCOMPARE(f.statusText(1), QStringLiteral(" Пароль на чтение изменён"));
    QVERIFY(writeEverything(s));
    QCOMPARE(passwordOf(s.line.moduleMemory()), quint16(456));
    QVERIFY(readWith(s, QStringLiteral("00456")));

    const QString path = QDir(s.line.sim.directory()).filePath(QStringLiteral("after.prg"));
    Prompts::setNextFileName(path);
    f.N5Click();
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(passwordOf(saved.readAll()), quint16(456));

    // A change with a wrong current password: the module refuses it.
    changePassword(s, QStringLiteral("00999"), QStringLiteral("00777"));
    QVERIFY(f.statusText(1) != QStringLiteral(" Пароль на чтение изменён"));
    QVERIFY(writeEverything(s));
    QCOMPARE(passwordOf(s.line.moduleMemory()), quint16(456));
    QVERIFY(readWith(s, QStringLiteral("00456")));
}

QTEST_MAIN(TestSerialSession)
#include "tst_serialsession.moc"
