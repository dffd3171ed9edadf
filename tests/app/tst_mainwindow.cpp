// The main window as a user meets it: start-up state, the menu commands, the
// port dialog, project files, a serial read end to end, and the trace memos.

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "app/MainWindow.h"
#include "app/PanelStatusBar.h"
#include "app/PasswordDialog.h"
#include "app/PortDialog.h"
#include "app/TraceMemo.h"
#include "image/MemoryMap.h"
#include "link/LinkState.h"
#include "link/ModuleLink.h"
#include "pages/CodesPage.h"
#include "pages/ContactIdReference.h"
#include "pages/GsmNumberDialog.h"
#include "pages/GsmPage.h"
#include "pages/GsmSelectionDialog.h"
#include "pages/ObjectPage.h"
#include "pages/RearmCodeDialog.h"
#include "pages/SettingsTabPage.h"
#include "pages/SmsTextDialog.h"
#include "pages/UserCodeDialog.h"
#include "pages/ZoneEventDialog.h"
#include "support/FakeSerial.h"
#include "support/LinkFixture.h"
#include "support/PromptScript.h"
#include "support/TestWindow.h"
#include "widgets/KeyValueGrid.h"
#include "widgets/Prompts.h"
#include "widgets/UpDown.h"

namespace {

// Every test builds its window through this wrapper, which passes the given bias as Setup's
// biasMinutes; the default of 0 gives the UTC case, and startZone passes its table's values
// instead.
struct Window : TestWindow {
    explicit Window(std::optional<int> bias = 0) : TestWindow(Setup{.biasMinutes = bias}) {}
};

// Lets the menu checks below be written as plain lists: each action becomes its shown caption, and
// each separator becomes "-".
QStringList menuEntries(QMenu* menu) {
    QStringList out;
    // The caption as shown: without the "&" that marks its Alt letter.
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("-") : a->text().remove(QLatin1Char('&')));
    return out;
}

// Starts from LinkFixture's module memory and writes the six ASCII digits "123456" at the object
// number's address. The string's terminating zero is not copied. serialReadFillsThePages expects
// exactly these digits in the object grid after a read, and a wrong-password read fails against
// this image.
Image sampleModule() {
    Image m = LinkFixture::moduleMemory(0xFFFF);
    const char object[] = "123456";
    std::copy(object, object + 6, m.begin() + mem::ObjectNumber.address);
    return m;
}

}  // namespace

// Qt Test calls init before and cleanup after each test function, so every test runs between
// beginPromptScript and endPromptScript.
class TestTForm1 : public QObject {
    Q_OBJECT
private slots:
    void init() { beginPromptScript(); }
    void cleanup() { endPromptScript(); }

    void frameTabsAndStatusAtStart();
    void menuAtStart();
    void startZone_data();
    void startZone();
    void writeCommandsEnabledTogetherAndStay();
    void memosEmptyPastFiveHundredLines();
    void firstTickLoadsSideFiles();
    void portDialogSavesTheTypedNumber();
    void projectFileSaveAndLoad();
    void failedLoadChangesNothing();
    void serialReadFillsThePages();
    void readPasswordDialogEnablesOk();
    void passwordChangeRules_data();
    void passwordChangeRules();
    void factoryReset();
    void partitionStateResetQueuesOneJob();
    void advancedViewToggles();
    void writeEverything();
    void exitClosesWithoutQuestion();
    void ctrlAInFieldsSelectsAll_data();
    void ctrlAInFieldsSelectsAll();
};

// The tab table is in widget order, not name order: TabSheet11 sits between TabSheet7 and
// TabSheet8. The caption "Настройки " has a trailing space that the comparison keeps.
void TestTForm1::frameTabsAndStatusAtStart() {
    Window w;
    MainWindow& f = *w.form;
    QCOMPARE(f.windowTitle(), QStringLiteral("Programmer_Korvan"));
    QCOMPARE(f.centralWidget()->size(), QSize(750, 433));
    QVERIFY(!(f.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(f.windowFlags() & Qt::WindowMinimizeButtonHint);

    const struct {
        const char* name;
        const char* caption;
        bool shown;
    } tabs[] = {
        {"TabSheet1", "Объект", true},         {"TabSheet2", "GSM номера", true},
        {"TabSheet3", "Коды и Разделы", true}, {"TabSheet4", "События", false},
        {"TabSheet5", "Тревоги", false},       {"TabSheet6", "SMS сообщения", true},
        {"TabSheet7", "Extra", false},         {"TabSheet11", "Характеристики", true},
        {"TabSheet8", "Настройки ", true},     {"TabSheet9", "Журнал событий", true},
        {"TabSheet10", "TabSheet10", false},
    };
    // The count is checked first because a failed QCOMPARE returns, so the loop below can never
    // index past the eleventh tab.
    QCOMPARE(f.PageControl1->count(), 11);
    for (int i = 0; i < 11; ++i) {
        QCOMPARE(f.PageControl1->widget(i)->objectName(), QString::fromLatin1(tabs[i].name));
        QCOMPARE(f.PageControl1->tabText(i), QString::fromUtf8(tabs[i].caption));
        QCOMPARE(f.PageControl1->isTabVisible(i), tabs[i].shown);
    }
    QCOMPARE(f.PageControl1->currentIndex(), 0);

    QCOMPARE(f.StatusBar1->panelText(0), QString());
    QCOMPARE(f.StatusBar1->panelText(1), QString());
    QCOMPARE(f.StatusBar1->panelText(2), QStringLiteral("110313"));
    QCOMPARE(f.StatusBar1->panelWidth(0), 50);
    QCOMPARE(f.StatusBar1->panelWidth(1), 475);
    QCOMPARE(f.StatusBar1->panelWidth(2), 100);
    QCOMPARE(PanelStatusBar::panelColour(0), QColor(0, 0, 255));
    QCOMPARE(PanelStatusBar::panelColour(1), QColor(255, 0, 0));
    QCOMPARE(PanelStatusBar::panelColour(2), QColor(128, 0, 0));

    // The dialogs are built when first asked for, each once, as the window's
    // own children under their design names; start-up builds none.
    auto created = [&f] {
        QStringList names;
        for (QObject* child : f.children())
            if (qobject_cast<QDialog*>(child)) names << child->objectName();
        return names;
    };
    QVERIFY(created().isEmpty());
    using Get = std::function<QDialog*()>;
    const std::vector<std::pair<QString, Get>> accessors = {
        {"TForm2", [&f]() -> QDialog* { return f.gsmNumberDialog(); }},
        {"TForm3", [&f]() -> QDialog* { return f.rearmCodeDialog(); }},
        {"TForm4", [&f]() -> QDialog* { return f.portDialog(); }},
        {"TForm5", [&f]() -> QDialog* { return f.zoneEventDialog(); }},
        {"TForm6", [&f]() -> QDialog* { return f.contactIdReference(); }},
        {"TForm7", [&f]() -> QDialog* { return f.userCodeDialog(); }},
        {"TPasswordDlg", [&f]() -> QDialog* { return f.passwordDialog(); }},
        {"TForm9", [&f]() -> QDialog* { return f.smsTextDialog(); }},
        {"TForm10", [&f]() -> QDialog* { return f.gsmSelectionDialog(); }},
    };
    QStringList expected;
    // Each accessor is checked three ways: a second call returns the same pointer, findChild finds
    // that dialog under its design name, and no other dialog has been created alongside it.
    for (const auto& [name, get] : accessors) {
        QDialog* dialog = get();
        QCOMPARE(dialog->objectName(), name);
        QCOMPARE(get(), dialog);
        QCOMPARE(f.findChild<QDialog*>(name), dialog);
        expected << name;
        QCOMPARE(created(), expected);
    }
}

void TestTForm1::menuAtStart() {
    Window w;
    MainWindow& f = *w.form;
    QStringList top;
    // Top-level captions are read with their "&" removed, like menuEntries does for items.
    for (QAction* a : f.menuBar()->actions()) top << a->text().remove(QLatin1Char('&'));
    // The window's own menus, then the one menu of added commands, "Сервис".
    QCOMPARE(top, (QStringList{".", "Файл", "Настройки", "Считать", "test", "Записать", "Удалённый доступ", "Сервис"}));
    // The design's items first; the recent projects follow them.
    QCOMPARE(menuEntries(f.N1).mid(0, 4), (QStringList{"Сохранить в файл", "Загрузить из файла", "-", "Выйти"}));
    QCOMPARE(menuEntries(f.N2), (QStringList{"COM порт", "-", "Дополнительно", "-", "Сменить пароль доступа", "-",
                                             "Сброс настроек прибора", "-", "Сброс"}));
    QCOMPARE(menuEntries(f.N24), QStringList{"Состояние разделов"});
    QCOMPARE(menuEntries(f.N4), QStringList{"Настройки модуля"});
    QCOMPARE(menuEntries(f.N14), QStringList{"Настройки модуля"});
    QCOMPARE(menuEntries(f.IP1), (QStringList{"Ожидание", "-", "Разъединить"}));

    // N3 carries Ctrl+A. exitClosesWithoutQuestion and ctrlAInFieldsSelectsAll rely on this
    // shortcut reaching the window only when no field takes the key first.
    QCOMPARE(f.N3->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    QVERIFY(!f.N26->isVisible() && !f.N26->isEnabled());
    QVERIFY(!f.dad1->isVisible());
    QVERIFY(!f.N24->menuAction()->isVisible());
    QVERIFY(!f.N16->isEnabled());
    QVERIFY(!f.N14->menuAction()->isEnabled());
    QVERIFY(f.N11->isCheckable() && !f.N11->isChecked());
    // These eight commands must work before any read or load, unlike N16 and N14, which are
    // checked disabled above.
    for (QAction* a : {f.N5, f.N7, f.N3, f.COM1, f.N22, f.N8, f.N18, f.N19}) QVERIFY(a->isEnabled());
}

// Bias is in minutes, negative east of UTC. For example, -330 (UTC+5:30) falls to index 4, the
// GMT+05:00 item, and -780 reaches index 12, the last item. A zero or positive bias selects
// nothing, giving -1.
void TestTForm1::startZone_data() {
    QTest::addColumn<int>("bias");
    QTest::addColumn<int>("index");
    QTest::addRow("UTC+3 selects GMT+03:00") << -180 << 2;
    QTest::addRow("UTC+5:30 selects GMT+05:00") << -330 << 4;
    QTest::addRow("UTC+13 selects the last item") << -780 << 12;
    QTest::addRow("UTC leaves no selection") << 0 << -1;
    QTest::addRow("UTC-5 leaves no selection") << 300 << -1;
}

// The chosen index must be both what startZoneIndex reports and what the date-time page values
// hold, so the two cannot drift apart.
void TestTForm1::startZone() {
    QFETCH(int, bias);
    QFETCH(int, index);
    Window w(bias);
    QCOMPARE(w.form->startZoneIndex(), index);
    QCOMPARE(w.form->Pages.dateTime.timeZoneIndex, index);
}

// The three write buttons start disabled. SpeedButton5Click enables them together with N16, the
// N14 menu and N15.
void TestTForm1::writeCommandsEnabledTogetherAndStay() {
    Window w;
    MainWindow& f = *w.form;
    const auto buttons = {f.objectPage->SpeedButton9, f.gsmPage->SpeedButton12, f.codesPage->SpeedButton14};
    for (QToolButton* b : buttons) {
        QVERIFY(!b->isEnabled());
        QVERIFY(b->toolTip().startsWith(QStringLiteral("Записать")));
    }
    f.SpeedButton5Click();
    for (QToolButton* b : buttons) QVERIFY(b->isEnabled());
    QVERIFY(f.N16->isEnabled() && f.N14->menuAction()->isEnabled() && f.N15->isEnabled());

    // A later read that fails (wrong password) leaves them enabled.
    Prompts::setNextDialog([&](QDialog*) {
        f.PasswordDlg->Password->setText(QStringLiteral("1"));
        return int(QDialog::Accepted);
    });
    f.N8Click();
    f.Timer2Timer();
    w.serial.feed(LinkFixture::blockAnswer(sampleModule(), 0));
    f.Timer1Timer();
    f.Timer2Timer();
    QCOMPARE(f.statusText(1), QStringLiteral("!!! ОШИБКА чтение данных - Пароль не совпал!"));
    for (QToolButton* b : buttons) QVERIFY(b->isEnabled());
    QVERIFY(f.N14->menuAction()->isEnabled());
}

// Memo1, Memo2 and Memo6 are emptied outright, not trimmed, on the 501st line. For example, 500
// appends leave 500 lines and one more leaves 0.
void TestTForm1::memosEmptyPastFiveHundredLines() {
    Window w;
    MainWindow& f = *w.form;
    for (Memo m : {Memo::Memo1, Memo::Memo2, Memo::Memo6}) {
        for (int i = 0; i < 500; ++i) f.append(m, "line");
        QCOMPARE(f.memo(m)->lineCount(), 500);
        f.append(m, "the 501st");
        QCOMPARE(f.memo(m)->lineCount(), 0);
    }
    // Memo3 follows different rules: 600 lines stay, since its cap is TraceMemo::kLongMemoCap
    // rather than 500.
    for (int i = 0; i < 600; ++i) f.append(Memo::Memo3, "Wr_ADD 1");
    QCOMPARE(f.Memo3->lineCount(), 600);
    // Module bytes come through readable, and no single line grows without bound.
    f.append(Memo::Memo3, std::string("\xCF\xF0\xE8", 3));
    QCOMPARE(f.Memo3->lines().last(), QStringLiteral("При"));
    // A 100000-character append is stored cut to kMaxLineLength characters.
    f.append(Memo::Memo3, std::string(100000, 'x'));
    QCOMPARE(f.Memo3->lines().last().size(), TraceMemo::kMaxLineLength);
    // Appends straight to the TraceMemo until the count is one past kLongMemoCap. Crossing the cap
    // halves the memo to kLongMemoCap / 2 lines instead of emptying it.
    for (int i = f.Memo3->lineCount(); i <= TraceMemo::kLongMemoCap; ++i) f.Memo3->append(QStringLiteral("Wr_step 1"));
    QCOMPARE(f.Memo3->lineCount(), TraceMemo::kLongMemoCap / 2);
}

// The side files are written before the first Timer2Timer tick. "param2" supplies the port number,
// which reaches the link, the port dialog's counter and Memo2. "paramp" supplies one zone type,
// which joins the built-in one for a list of two.
void TestTForm1::firstTickLoadsSideFiles() {
    Window w;
    w.writeFile(QStringLiteral("param2"), "7\r\n");
    w.writeFile(QStringLiteral("paramp"), "Zone A\t130\t1\r\n");
    MainWindow& f = *w.form;
    f.Timer2Timer();
    QCOMPARE(f.link().portNumber(), 7);
    QCOMPARE(f.portDialog()->UpDown1->position(), 7);
    QCOMPARE(f.Memo2->lines().value(0), QStringLiteral("7"));
    QCOMPARE(f.Lists.ZoneTypeList.size(), std::size_t(2));  // the file's line and "24х часовая"
    // Later ticks do not load again.
    w.writeFile(QStringLiteral("param2"), "9\r\n");
    f.Timer2Timer();
    QCOMPARE(f.portDialog()->UpDown1->position(), 7);
    QCOMPARE(f.link().portNumber(), 7);
}

// The scripted dialog callback must return int, while QCOMPARE and QVERIFY return void on failure,
// so the checks are wrapped in immediately called void lambdas. A failure leaves only the lambda,
// but Qt Test still records it.
void TestTForm1::portDialogSavesTheTypedNumber() {
    Window w;
    w.writeFile(QStringLiteral("param2"), "5\r\nkept\r\n");
    MainWindow& f = *w.form;
    Prompts::setNextDialog([&](QDialog* d) {
        auto* port = static_cast<PortDialog*>(d);
        [&] { QCOMPARE(port->UpDown1->position(), 5); }();
        [&] { QVERIFY(port->deviceLabel->text().contains(QStringLiteral("COM5"))); }();
        port->Edit1->setText(QStringLiteral("12"));
        return int(QDialog::Accepted);
    });
    // Accepting "12" shows COM12 in the first panel. It also rewrites param2's first line while
    // keeping the lines after it.
    f.COM1Click();
    QCOMPARE(f.statusText(0), QStringLiteral("COM12"));
    QFile saved(w.file(QStringLiteral("param2")));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray content = saved.readAll();
    QVERIFY(content.startsWith("12"));
    QVERIFY(content.contains("kept"));

    // The next command opens the new port.
    f.SpeedButton5Click();
    // The port is opened before SpeedButton9Click's question, so port 12 appears as the only
    // opened port even though that question is answered Cancel.
    Prompts::setNextAnswer(Prompts::Answer::Cancel);
    f.SpeedButton9Click();
    QCOMPARE(w.serial.openedPorts, std::vector<int>{12});
}

// The saved project is a 4096-byte image whose first six bytes are the object number typed into
// the grid.
void TestTForm1::projectFileSaveAndLoad() {
    Window w;
    MainWindow& f = *w.form;
    f.objectPage->ValueListEditor1->setValue(0, QStringLiteral("654321"));
    const std::optional<QByteArray> saved = w.saveProject(QStringLiteral("site.prg"));
    QVERIFY(saved);
    const QByteArray bytes = *saved;
    QCOMPARE(bytes.size(), 4096);
    QCOMPARE(bytes.left(6), QByteArray("654321"));
    QCOMPARE(Prompts::lastRecord().kind, Prompts::Kind::SaveFile);
    QCOMPARE(Prompts::lastRecord().defaultSuffix, QStringLiteral("prg"));

    Window other;
    MainWindow& g = *other.form;
    QVERIFY(!g.N14->menuAction()->isEnabled());
    // The codes grid cursor is moved to row 5 first, so the check after loading shows that the
    // decode itself moves it back to row 0 and selects the code cell.
    g.codesPage->ValueListEditor9->setCurrentCell(5, 1);
    Prompts::setNextFileName(w.file(QStringLiteral("site.prg")));
    g.N7Click();
    // After a decode the codes grid has its first code selected.
    QCOMPARE(g.codesPage->ValueListEditor9->currentRow(), 0);
    QVERIFY(g.codesPage->ValueListEditor9->item(0, 1)->isSelected());
    QCOMPARE(g.objectPage->ValueListEditor1->value(0), QStringLiteral("654321"));
    QVERIFY(g.N14->menuAction()->isEnabled());
    QVERIFY(g.objectPage->SpeedButton9->isEnabled());
    // The loaded image must equal the saved file byte for byte, and the load enables the same
    // write commands a read would.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(g.ConfigImage.data()), 4096), bytes);

    // Cancelling either dialog changes nothing.
    const Image before = g.ConfigImage;
    Prompts::setNextFileCancel();
    g.N5Click();
    Prompts::setNextFileCancel();
    g.N7Click();
    QCOMPARE(g.ConfigImage, before);
}

// Loading a missing file shows an owned message box with an exclamation icon and some text. The
// typed object number and the disabled write commands stay as they were.
void TestTForm1::failedLoadChangesNothing() {
    Window w;
    MainWindow& f = *w.form;
    f.objectPage->ValueListEditor1->setValue(0, QStringLiteral("111111"));
    Prompts::setNextFileName(w.file(QStringLiteral("missing.prg")));
    Prompts::setNextAnswer(Prompts::Answer::Ok);
    f.N7Click();
    const Prompts::Record box = Prompts::lastRecord();
    QCOMPARE(box.kind, Prompts::Kind::Message);
    QCOMPARE(box.icon, Prompts::Icon::Exclamation);
    QVERIFY(box.owned);
    QVERIFY(!box.text.isEmpty());
    QCOMPARE(f.objectPage->ValueListEditor1->value(0), QStringLiteral("111111"));
    QVERIFY(!f.N14->menuAction()->isEnabled());
    QVERIFY(!f.objectPage->SpeedButton9->isEnabled());
}

// A read uses the password dialog without the two new-password fields. Each of the 8 blocks takes
// one Timer2Timer tick to request and one Timer1Timer tick to receive.
void TestTForm1::serialReadFillsThePages() {
    Window w;
    MainWindow& f = *w.form;
    const Image module = sampleModule();
    Prompts::setNextDialog([&](QDialog* d) {
        auto* dlg = static_cast<PasswordDialog*>(d);
        [&] { QVERIFY(dlg->Edit1->isHidden() && dlg->Edit2->isHidden()); }();
        [&] { QVERIFY(dlg->OKBtn->isEnabled()); }();
        dlg->Password->clear();  // empty: matches a module whose password bytes are 0xFF
        return int(QDialog::Accepted);
    });
    f.N8Click();
    QCOMPARE(w.serial.openedPorts.size(), std::size_t(1));
    for (int block = 0; block < 8; ++block) {
        f.Timer2Timer();  // requests the block
        // The status gains two stars per finished block. For example, before block 3 it reads "
        // Чтение данных " followed by 6 stars.
        QCOMPARE(f.statusText(1), QStringLiteral(" Чтение данных ") + QString(2 * block, QLatin1Char('*')));
        w.serial.feed(LinkFixture::blockAnswer(module, block));
        f.Timer1Timer();  // receives it
    }
    f.Timer2Timer();
    QCOMPARE(f.statusText(1), QStringLiteral(" Чтение данных завершено"));
    QCOMPARE(f.objectPage->ValueListEditor1->value(0), QStringLiteral("123456"));
    QVERIFY(f.N14->menuAction()->isEnabled());
    QVERIFY(f.gsmPage->SpeedButton12->isEnabled());
    // Only the first 2000 bytes of the image are compared with the module's memory.
    QVERIFY(std::equal(module.begin(), module.begin() + 2000, f.ConfigImage.begin()));
}

void TestTForm1::readPasswordDialogEnablesOk() {
    Window w;
    PasswordDialog& dlg = *w.form->passwordDialog();
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Введите пароль"));
    QCOMPARE(dlg.Label3->text(), QStringLiteral("Новый пароль подтвердить  (0...65535)"));
    QCOMPARE(dlg.Password->maxLength(), 5);
    QCOMPARE(dlg.Password->echoMode(), QLineEdit::Password);
    // One "*" per character in every password field, not the style's dot.
    dlg.ensurePolished();
    for (QLineEdit* edit : {dlg.Password, dlg.Edit1, dlg.Edit2}) {
        edit->setText(QStringLiteral("123"));
        QCOMPARE(edit->displayText(), QStringLiteral("***"));
        edit->clear();
    }
    QVERIFY(dlg.Label3->isHidden() && dlg.Edit2->isHidden());
    // A password change left with different new passwords ...
    dlg.setNewPasswordVisible(true);
    dlg.Edit1->setText(QStringLiteral("12345"));
    dlg.Edit2->setText(QStringLiteral("54321"));
    QVERIFY(!dlg.OKBtn->isEnabled());
    // ... does not lock OK for the next read.
    dlg.setNewPasswordVisible(false);
    dlg.FormShow();
    QVERIFY(dlg.OKBtn->isEnabled());
}

// Columns: the three typed passwords, whether OK ends up enabled, the status text expected when OK
// was pressed, and how many frames reach the port. An empty status means the panel is cleared. A
// one-digit current password is accepted by the dialog but sends nothing and clears the panel.
void TestTForm1::passwordChangeRules_data() {
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("new1");
    QTest::addColumn<QString>("new2");
    QTest::addColumn<bool>("okEnabled");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("frames");
    QTest::addRow("matching numbers are sent") << "00001"
                                               << "12345"
                                               << "12345" << true << "" << 1;
    QTest::addRow("different new passwords keep OK disabled") << "00001"
                                                              << "12345"
                                                              << "12346" << false << "" << 0;
    QTest::addRow("empty new passwords keep OK disabled") << "00001"
                                                          << ""
                                                          << "" << false << "" << 0;
    QTest::addRow("short current password ends silently") << "1"
                                                          << "12345"
                                                          << "12345" << true << "" << 0;
    QTest::addRow("a new password that is no number") << "00001"
                                                      << "12a"
                                                      << "12a" << true << "!!! Ошибка ввода данных" << 0;
}

// SpeedButton5Click enables N16 first. The panel is set to "before" so a rejected dialog can be
// seen leaving it alone, while an accepted one must set it to the row's status exactly.
void TestTForm1::passwordChangeRules() {
    QFETCH(QString, current);
    QFETCH(QString, new1);
    QFETCH(QString, new2);
    QFETCH(bool, okEnabled);
    QFETCH(QString, status);
    QFETCH(int, frames);
    Window w;
    MainWindow& f = *w.form;
    f.SpeedButton5Click();
    QVERIFY(f.N16->isEnabled());
    f.setStatus(1, QStringLiteral("before"));
    bool enabledSeen = false;
    Prompts::setNextDialog([&](QDialog* d) {
        auto* dlg = static_cast<PasswordDialog*>(d);
        [&] { QVERIFY(!dlg->Edit1->isHidden() && !dlg->Edit2->isHidden() && !dlg->Label3->isHidden()); }();
        dlg->Password->setText(current);
        dlg->Edit1->setText(new1);
        dlg->Edit2->setText(new2);
        enabledSeen = dlg->OKBtn->isEnabled();
        // OK cannot be pressed while disabled: the user can only cancel.
        return int(enabledSeen ? QDialog::Accepted : QDialog::Rejected);
    });
    f.N16Click();
    QCOMPARE(enabledSeen, okEnabled);
    QCOMPARE(int(w.serial.written.size()), frames);
    QCOMPARE(f.statusText(1), okEnabled ? status : QStringLiteral("before"));
}

// Answering Cancel writes nothing. The question defaults to Cancel, so pressing Enter in it also
// leaves the module unchanged.
void TestTForm1::factoryReset() {
    Window w;
    MainWindow& f = *w.form;
    Prompts::setNextAnswer(Prompts::Answer::Cancel);
    f.N22Click();
    QVERIFY(w.serial.written.empty());
    const Prompts::Record q = Prompts::lastRecord();
    QCOMPARE(q.text, QStringLiteral("Сброс настроек модуля"));
    QCOMPARE(q.caption, QStringLiteral(" Настройки"));
    QCOMPARE(q.icon, Prompts::Icon::Exclamation);
    QCOMPARE(q.buttons, Prompts::Buttons::OkCancel);
    // A stray Enter must not reset the module.
    QCOMPARE(q.defaultAnswer, Prompts::Answer::Cancel);

    // Answering OK sends the single frame "IP~KILL=\r" and shows the waiting status. The reply
    // "IP~KILL=OK\r" is handled on the next Timer1Timer tick.
    Prompts::setNextAnswer(Prompts::Answer::Ok);
    f.N22Click();
    QCOMPARE(w.serial.written.size(), std::size_t(1));
    QCOMPARE(w.serial.written[0], bytesOf("IP~KILL=\r"));
    QCOMPARE(f.statusText(1), QStringLiteral(" Сброс настроек ожидание "));
    w.serial.feed("IP~KILL=OK\r");
    f.Timer1Timer();
    QCOMPARE(f.statusText(1), QStringLiteral(" Настройки модуля приведены к заводским"));

    // A port that cannot be opened stops it before the question.
    w.serial.openResult = PortOpenResult::InvalidHandle;
    Prompts::setNextAnswer(Prompts::Answer::Ok);
    f.N22Click();
    const Prompts::Record box = Prompts::lastRecord();
    QCOMPARE(box.text, QStringLiteral("Invalid Handle Value"));
    QCOMPARE(box.caption, QStringLiteral("Vevudor1"));
    QCOMPARE(box.icon, Prompts::Icon::None);
    QVERIFY(!box.owned);
}

// Resetting partition states touches only the image and the write queue: no prompt, no port, the
// byte cleared to 0, and one job of length 1 at its address.
void TestTForm1::partitionStateResetQueuesOneJob() {
    Window w;
    MainWindow& f = *w.form;
    f.ConfigImage[mem::PartitionStates.address] = 0x0F;
    f.N25Click();
    QVERIFY(Prompts::records().isEmpty());
    QVERIFY(w.serial.openedPorts.empty());
    QCOMPARE(f.ConfigImage[mem::PartitionStates.address], 0);
    QCOMPARE(f.WriteJobList.count(), 1);
    QCOMPARE(f.WriteJobList.head(), (WriteJob{mem::PartitionStates.address, 1}));
}

// N11 shows and hides the object page's advanced controls. The hidden ones are checked both at
// start and after a second toggle.
void TestTForm1::advancedViewToggles() {
    Window w;
    MainWindow& f = *w.form;
    ObjectPage& page = *f.objectPage;
    QVERIFY(page.CheckBox2->isHidden() && page.Edit8->isHidden() && page.Label10->isHidden());
    f.N11->trigger();
    QVERIFY(f.N11->isChecked());
    QVERIFY(!page.CheckBox2->isHidden() && !page.CheckBox4->isHidden() && !page.Edit9->isHidden() &&
            !page.UpDown9->isHidden() && !page.Label9->isHidden());
    f.N11->trigger();
    QVERIFY(!f.N11->isChecked());
    QVERIFY(page.CheckBox4->isHidden() && page.UpDown7->isHidden());
}

// The confirmation comes first. Cancel leaves the write queue empty.
void TestTForm1::writeEverything() {
    Window w;
    MainWindow& f = *w.form;
    f.SpeedButton5Click();
    QVERIFY(f.N15->isEnabled());
    Prompts::setNextAnswer(Prompts::Answer::Cancel);
    f.N15->trigger();
    const Prompts::Record q = Prompts::lastRecord();
    QCOMPARE(q.text, QStringLiteral("Записать настройки модуля ?"));
    QCOMPARE(q.caption, QStringLiteral(" Запись"));
    QCOMPARE(q.icon, Prompts::Icon::Information);
    QCOMPARE(q.buttons, Prompts::Buttons::OkCancel);
    QVERIFY(f.WriteJobList.empty());

    // After OK, the grid's edits are copied into the image before queuing. That gives 20 jobs,
    // with job 3 at address 192 for 54 bytes and the last one at 1710 for 64, ending at 1774, and
    // the link set to its Send step.
    f.objectPage->ValueListEditor1->setValue(0, QStringLiteral("777777"));
    Prompts::setNextAnswer(Prompts::Answer::Ok);
    f.N15->trigger();
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(f.ConfigImage.data()), 6), QByteArray("777777"));
    QCOMPARE(f.WriteJobList.count(), 20);
    QCOMPARE(f.WriteJobList.at(3), (WriteJob{192, 54}));
    QCOMPARE(f.WriteJobList.at(19), (WriteJob{1710, 64}));
    QCOMPARE(f.link().state().writeStep, WriteStep::Send);
}

// With nothing edited, Ctrl+A on the window closes it at once and records no prompt.
void TestTForm1::exitClosesWithoutQuestion() {
    Window w;
    MainWindow& f = *w.form;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QTest::keyClick(&f, Qt::Key_A, Qt::ControlModifier);
    QVERIFY(!f.isVisible());
    QVERIFY(Prompts::records().isEmpty());
}

// Focus on the tab bar or a check box lets Ctrl+A reach the close command. A grid, the device list
// or a text field keeps the key for itself.
void TestTForm1::ctrlAInFieldsSelectsAll_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("closes");
    QTest::addRow("the tabs") << "tabs" << true;
    QTest::addRow("a check box") << "CheckBox1" << true;
    QTest::addRow("a grid") << "ValueListEditor1" << false;
    QTest::addRow("the device list") << "ListView2" << false;
    QTest::addRow("a text field") << "Edit5" << false;
}

// Ctrl+A ("Выйти") closes the program from the window and the tabs; a focused
// grid, list or text field takes it as its own select-all, and the window,
// with every unsaved edit, stays.
void TestTForm1::ctrlAInFieldsSelectsAll() {
    QFETCH(QString, target);
    QFETCH(bool, closes);
    Window w;
    MainWindow& f = *w.form;
    // Typing the PIN makes the window hold an unsaved change, so any close in this test asks
    // first.
    f.objectPage->Edit5->setText(QStringLiteral("1234"));
    // The device list gets two rows so a select-all can be counted.
    f.settingsTabPage->showValues([] {
        PageValues v;
        v.devices.rows = {{u"3", {}, {}, false}, {u"5", {}, {}, false}};
        return v;
    }());
    f.show();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    QWidget* widget =
        target == "tabs" ? static_cast<QWidget*>(f.PageControl1->tabBar()) : f.findChild<QWidget*>(target);
    QVERIFY(widget);
    // ListView2 lives on TabSheet8, which must be current before the list can take focus.
    if (target == "ListView2") f.PageControl1->setCurrentWidget(f.TabSheet8);
    widget->setFocus();
    QCOMPARE(QApplication::focusWidget(), widget);
    // The PIN typed is a change: closing asks first, and the answer lets it go.
    if (closes) Prompts::setNextAnswer(Prompts::Answer::Discard);
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(!f.isVisible(), closes);
    if (target == "Edit5") QCOMPARE(f.objectPage->Edit5->selectedText(), QStringLiteral("1234"));
    // With ExtendedSelection set, a second Ctrl+A selects both device rows, showing the key
    // reached the list's own select-all.
    if (target == "ListView2") {
        f.settingsTabPage->ListView2->setSelectionMode(QAbstractItemView::ExtendedSelection);
        QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
        QCOMPARE(f.settingsTabPage->ListView2->selectionModel()->selectedRows().size(), 2);
    }
}

// The test class is declared in this .cpp with Q_OBJECT, so its moc output is included here.
QTEST_MAIN(TestTForm1)
#include "tst_mainwindow.moc"
