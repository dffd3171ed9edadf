// The "Объект", "GSM номера" and "Коды и Разделы" pages: what their editors
// and dialogs do, and what each write button stores into ConfigImage and
// queues, in order.

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "app/MainWindow.h"
#include "image/MemoryMap.h"
#include "link/LinkState.h"
#include "link/ModuleLink.h"
#include "pages/CodesPage.h"
#include "pages/GsmNumberDialog.h"
#include "pages/GsmPage.h"
#include "pages/ObjectPage.h"
#include "pages/PageText.h"
#include "pages/UserCodeDialog.h"
#include "pages/ZonesPage.h"
#include "support/FakeSerial.h"
#include "support/ImageBytes.h"
#include "support/PromptScript.h"
#include "support/TestWindow.h"
#include "widgets/CheckListBox.h"
#include "widgets/KeyValueGrid.h"
#include "widgets/Prompts.h"
#include "widgets/RadioGroup.h"
#include "widgets/UpDown.h"

namespace {

// A TestWindow with its write buttons enabled, so a write reaches the question, the store and the
// queue.
struct Window : TestWindow {
    Window() : TestWindow(Setup{.writesEnabled = true}) {}
};

// Copies the queued jobs in order, so a whole queue can be compared with one QCOMPARE.
std::vector<WriteJob> jobsOf(const WriteJobList& list) {
    std::vector<WriteJob> out;
    for (int i = 0; i < list.count(); ++i) out.push_back(list.at(i));
    return out;
}

// Runs a dialog with `fill` as the user's entries, then OK (or Cancel).
void answerDialog(std::function<void(QDialog*)> fill, bool ok = true) {
    // The scripted callback replaces the dialog's modal run: fill edits the dialog's widgets, and
    // the returned code decides whether the caller keeps those edits.
    Prompts::setNextDialog([fill, ok](QDialog* d) {
        fill(d);
        return int(ok ? QDialog::Accepted : QDialog::Rejected);
    });
}

}  // namespace

class TestFirstPages : public QObject {
    Q_OBJECT
private slots:
    void init() { beginPromptScript(); }
    void cleanup() { endPromptScript(); }

    void writePatternStopsOnPortFailureAndCancel_data();
    void writePatternStopsOnPortFailureAndCancel();
    void objectPageWrite();
    void pinFrame_data();
    void pinFrame();
    void pinFrameFollowsTheGroup();
    void upDownsSitBesideTheirEdits();
    void pinTakesDigitsOnly_data();
    void pinTakesDigitsOnly();
    void objectValuesRoundTrip();
    void gsmDialogCodeControls_data();
    void gsmDialogCodeControls();
    void gsmDialogEditsTheRowAndTables();
    void gsmPageWrite();
    void gsmCellDialogAndWriteAgree_data();
    void gsmCellDialogAndWriteAgree();
    void code99TakesOnePartition_data();
    void code99TakesOnePartition();
    void codeDialogEditsReceivedImage();
    void codeLengthSwitch();
    void codeLengthBackAndForthKeepsTyping_data();
    void codeLengthBackAndForthKeepsTyping();
    void codesPageWrite();
};

void TestFirstPages::writePatternStopsOnPortFailureAndCancel_data() {
    QTest::addColumn<int>("page");
    QTest::addRow("Объект") << 0;
    QTest::addRow("GSM номера") << 1;
    QTest::addRow("Коды и Разделы") << 2;
}

void TestFirstPages::writePatternStopsOnPortFailureAndCancel() {
    QFETCH(int, page);
    Window w;
    MainWindow& f = *w.form;
    // Each data row presses its own page's write button; all three must stop at the same two
    // points checked below.
    auto press = [&] {
        if (page == 0) f.objectPage->SpeedButton9->click();
        if (page == 1) f.gsmPage->SpeedButton12->click();
        if (page == 2) f.codesPage->SpeedButton14->click();
    };
    // Kept to show that a cancelled write leaves the configuration image as it was.
    const Image before = f.ConfigImage;

    // The port cannot be opened: its box, no question, nothing queued.
    w.serial.openResult = PortOpenResult::InvalidHandle;
    Prompts::setNextAnswer(Prompts::Answer::Ok);
    press();
    QCOMPARE(Prompts::records().size(), 1);
    QCOMPARE(Prompts::lastRecord().text, QStringLiteral("Invalid Handle Value"));
    QVERIFY(f.WriteJobList.empty());

    // Cancel in the question: nothing encoded or queued.
    w.serial.openResult = PortOpenResult::Ok;
    // A pending edit that any store into ConfigImage would expose, so equality afterwards shows
    // that nothing was stored before the Cancel.
    f.objectPage->ValueListEditor1->setValue(0, QStringLiteral("999999"));
    Prompts::setNextAnswer(Prompts::Answer::Cancel);
    press();
    checkPageWriteQuestion(Prompts::lastRecord());
    QVERIFY(f.WriteJobList.empty());
    QCOMPARE(f.ConfigImage, before);
}

void TestFirstPages::objectPageWrite() {
    Window w;
    MainWindow& f = *w.form;
    ObjectPage& p = *f.objectPage;
    // The first three values make the 14 bytes at address 0, placed back to back as 6, 4 and 4
    // characters.
    p.ValueListEditor1->setValue(0, QStringLiteral("123456"));
    p.ValueListEditor1->setValue(1, QStringLiteral("A1B2"));
    p.ValueListEditor1->setValue(2, QStringLiteral("0001"));
    p.ValueListEditor2->setValue(0, QStringLiteral("192.168.001.010"));
    p.ValueListEditor2->setValue(1, QStringLiteral("8099"));
    p.ValueListEditor2->setValue(2, QStringLiteral("internet"));
    p.ValueListEditor2->setValue(4, QStringLiteral("pw"));
    p.UpDown4->setPosition(300);
    p.UpDown8->setPosition(15);
    p.UpDown9->setPosition(1);
    p.UpDown7->setPosition(20);
    p.CheckBox2->setChecked(true);
    p.CheckBox1->setChecked(true);
    p.Edit5->setText(QStringLiteral("12"));
    p.RadioGroup2->click(2);
    f.codesPage->UpDown3->setPosition(6);
    f.ConfigImage[mem::OptionFlags.address] = 0xFE;  // bits 1 and 3..7 belong to other pages

    // Ok answers the write question, so the page stores and queues.
    Prompts::setNextAnswer(Prompts::Answer::Ok);
    p.SpeedButton9->click();

    const Image& c = f.ConfigImage;
    QCOMPARE(bytesOf(c, 0, 14), QByteArray("123456A1B20001"));
    // In the 19 bytes at 115, the port comes before the address.
    QCOMPARE(bytesOf(c, 115, 19), QByteArray("8099192.168.001.010"));
    // Text fields end in a semicolon followed by zero fill.
    QCOMPARE(bytesOf(c, 134, 10), QByteArray("internet;\0", 10));
    QCOMPARE(bytesOf(c, 175, 2), QByteArray(";\0", 2));  // an empty user is ";" and zeros
    QCOMPARE(bytesOf(c, 196, 4), QByteArray("pw;\0", 4));
    // The codes page's UpDown3 value 6 is stored at 760 by the object page's write.
    QCOMPARE(c[760], 6);
    QCOMPARE(c[1508], 0xFB);  // GPRS off set, programming report cleared, the rest kept
    // UpDown4's 300 is stored low byte first: 0x012C gives 2C 01.
    QCOMPARE(bytesOf(c, 1579, 2), QByteArray("\x2C\x01", 2));
    QCOMPARE(c[763], 0x0E);
    QCOMPARE(c[765], 20);
    QCOMPARE(bytesOf(c, 1022, 5), QByteArray("\xFF"
                                             "2\0\0\x02",
                                             5));  // a short PIN is written as off

    // This is the order the write queues its jobs. A job can span more than the checked bytes:
    // 134/41 runs up to the user field at 175.
    const std::vector<WriteJob> expected = {{0, 14},  {115, 19}, {134, 41}, {175, 42}, {768, 19},
                                            {760, 1}, {1508, 1}, {1579, 2}, {763, 3},  {1022, 5}};
    QCOMPARE(jobsOf(f.WriteJobList), expected);
    // Queuing puts the link in its Send step; nothing goes onto the line until the timer ticks.
    QCOMPARE(f.link().state().writeStep, WriteStep::Send);

    // The next engine tick sends the first job over the serial line.
    f.Timer2Timer();
    QVERIFY(!w.serial.written.empty());
    QVERIFY(w.serial.written.back().size() > 8);
    // Only the frame's first eight bytes are compared, and the frame must be longer than them.
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(w.serial.written.back().data()), 8), QByteArray("IP~BLWR="));
    QVERIFY(f.statusText(1).startsWith(QStringLiteral(" Запись данных --")));
}

void TestFirstPages::pinFrame_data() {
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("pin");
    QTest::addColumn<bool>("frame");
    // Shape1 frames the PIN when the PIN is on and shorter than four characters; when the PIN is
    // off, no length shows it.
    QTest::addRow("on with four characters") << true << "1234" << false;
    QTest::addRow("on with two characters") << true << "12" << true;
    QTest::addRow("on and empty") << true << "" << true;
    QTest::addRow("off with two characters") << false << "12" << false;
}

void TestFirstPages::pinFrame() {
    QFETCH(bool, on);
    QFETCH(QString, pin);
    QFETCH(bool, frame);
    ObjectPage page;
    QVERIFY(page.Shape1->isHidden());
    if (on) page.CheckBox1->click();
    // Setting x first makes the next setText a real change even for the empty PIN, so the page
    // reacts to it.
    page.Edit5->setText(QStringLiteral("x"));
    page.Edit5->setText(pin);
    QCOMPARE(!page.Shape1->isHidden(), frame);
}

void TestFirstPages::objectValuesRoundTrip() {
    ObjectPage page;
    PageValues in;
    in.object.objectNumber = u"123456";
    in.object.apn = u"internet.mts.ru";
    in.object.pollTime = 1000;  // beyond what can be typed, but the module may hold it
    in.object.ipAttempts1 = 15;
    in.object.ipAttempts2 = 2;
    in.object.ipAttemptTime = 100;
    in.object.gprsOff = true;
    in.object.pinOn = true;
    in.object.pin = u"0000";
    in.object.secondIpMode = 1;
    // Showing and then collecting must return every field, including values the editors would not
    // accept when typed.
    page.showValues(in);
    PageValues out;
    page.collectValues(out);
    QCOMPARE(out.object.objectNumber, in.object.objectNumber);
    QCOMPARE(out.object.apn, in.object.apn);
    QCOMPARE(out.object.pollTime, 1000);
    QCOMPARE(out.object.ipAttempts1, 15);
    QCOMPARE(out.object.ipAttempts2, 2);
    QCOMPARE(out.object.ipAttemptTime, 100);
    QVERIFY(out.object.gprsOff && out.object.pinOn);
    QCOMPARE(out.object.pin, std::u16string(u"0000"));
    QCOMPARE(out.object.secondIpMode, 1);
    // Typing stops at three digits.
    page.Edit4->clear();
    // Edit4 stops typed input at three characters.
    QTest::keyClicks(page.Edit4, QStringLiteral("12345"));
    QCOMPARE(page.Edit4->text(), QStringLiteral("123"));
}

void TestFirstPages::upDownsSitBesideTheirEdits() {
    // A layout row taller than its edit (the poll time's row, with the
    // advanced rows hidden) must not stretch the arrows past the edit.
    ObjectPage page;
    page.resize(740, 380);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Runs twice, since hiding the advanced rows changes the row heights that the arrows could
    // stretch to.
    for (const bool advanced : {false, true}) {
        page.setAdvancedVisible(advanced);
        QCoreApplication::processEvents();
        int checked = 0;
        for (const UpDown* u : page.findChildren<UpDown*>()) {
            // Only visible UpDowns that have an associated edit are measured.
            if (!u->isVisibleTo(&page) || !u->associate()) continue;
            const QRect arrows(u->mapTo(&page, QPoint(0, 0)), u->size());
            const QRect edit(u->associate()->mapTo(&page, QPoint(0, 0)), u->associate()->size());
            QCOMPARE(arrows.top(), edit.top());
            QCOMPARE(arrows.height(), edit.height());
            ++checked;
        }
        // One such pair shows with the advanced rows hidden, and four with them shown.
        QCOMPARE(checked, advanced ? 4 : 1);
    }
}

void TestFirstPages::pinTakesDigitsOnly_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addRow("digits") << "1234"
                            << "1234";
    QTest::addRow("letters refused") << "abcd"
                                     << "";
    QTest::addRow("letters among digits") << "1a2b3c4d"
                                          << "1234";
    QTest::addRow("a fifth digit") << "12345"
                                   << "1234";
    // Arabic-Indic digits are refused like letters, even though Unicode counts them as digits.
    QTest::addRow("digits of another script") << QString::fromUtf8("١٢٣٤") << "";
}

// A SIM takes digits only; a PIN with a letter would be written as active.
void TestFirstPages::pinTakesDigitsOnly() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    ObjectPage page;
    page.CheckBox1->click();
    // Typed one character at a time, as a keyboard of any layout sends them.
    for (const QChar c : typed) {
        // Key_unknown carrying the character as text, so the edit sees only the text, as any
        // keyboard layout would send it.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(page.Edit5, &press);
    }
    QCOMPARE(page.Edit5->text(), shown);
}

void TestFirstPages::pinFrameFollowsTheGroup() {
    ObjectPage page;
    page.resize(740, 380);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // The advanced rows above the PIN group push it down; the frame goes along.
    page.setAdvancedVisible(true);
    QCoreApplication::processEvents();
    // Shape1's geometry must enclose GroupBox5's in both layouts, so the frame moves with the
    // group.
    QVERIFY(page.Shape1->geometry().contains(page.GroupBox5->geometry()));
    page.setAdvancedVisible(false);
    QCoreApplication::processEvents();
    QVERIFY(page.Shape1->geometry().contains(page.GroupBox5->geometry()));
}

void TestFirstPages::gsmDialogCodeControls_data() {
    QTest::addColumn<int>("item");
    QTest::addColumn<bool>("label");
    QTest::addColumn<bool>("code");
    // Only item 3 shows the code edit and its arrows, and items 2 and 3 show Label4; Edit2,
    // UpDown1 and Label3 stay hidden for every item.
    QTest::addRow("Нет") << 0 << false << false;
    QTest::addRow("Контроль") << 1 << false << false;
    QTest::addRow("Перепостановка shows the bare label") << 2 << true << false;
    QTest::addRow("Постановка/Снятие shows the code") << 3 << true << true;
    QTest::addRow("Сервис") << 4 << false << false;
}

void TestFirstPages::gsmDialogCodeControls() {
    QFETCH(int, item);
    QFETCH(bool, label);
    QFETCH(bool, code);
    GsmNumberDialog dialog;
    QCOMPARE(dialog.Label4->text(), QStringLiteral("Код:    99"));
    dialog.ComboBox1->setCurrentIndex(item);
    QCOMPARE(!dialog.Label4->isHidden(), label);
    QCOMPARE(!dialog.Edit3->isHidden(), code);
    QCOMPARE(!dialog.UpDown2->isHidden(), code);
    QVERIFY(dialog.Edit2->isHidden() && dialog.UpDown1->isHidden() && dialog.Label3->isHidden());
}

void TestFirstPages::gsmDialogEditsTheRowAndTables() {
    Window w;
    GsmPage& page = *w.form->gsmPage;
    PageValues values;
    // Row 2 (GSM number 3) uses slot 3 of the function, partition and code tables; the blanks and
    // the remark after the comma are not part of the number.
    values.gsm.numbers[2] = u" 123 , note";
    values.gsm.functions[3] = 3;  // an unknown code: no suffix, the dialog opens on "Нет"
    values.gsm.partitions[3] = 6;
    values.gsm.codeNumbers[3] = 9;
    page.showValues(values);
    QCOMPARE(page.ValueListEditor3->keyDisplayText(2), QStringLiteral("GSM номер 3"));

    answerDialog([](QDialog* d) {
        auto* dlg = static_cast<GsmNumberDialog*>(d);
        // Each check sits in its own void lambda. QCOMPARE returns from its enclosing function on
        // failure, so a failing check ends only that lambda and the edits below still run.
        [&] { QCOMPARE(dlg->windowTitle(), QStringLiteral("GSM номер 3")); }();
        [&] { QCOMPARE(dlg->Edit1->text(), QStringLiteral("123")); }();
        [&] { QCOMPARE(dlg->ComboBox1->currentIndex(), 0); }();
        dlg->Edit1->setText(QStringLiteral("9001234567"));
        dlg->ComboBox1->setCurrentIndex(GsmNumberDialog::ArmDisarm);
        dlg->UpDown2->setPosition(5);
    });
    page.ValueListEditor3->clickEditButton(2);
    QCOMPARE(page.ValueListEditor3->value(2), QStringLiteral("9001234567"));
    // Arm/disarm is stored as function 7 with code slot 5, and the partition slot becomes 1.
    QCOMPARE(page.functions[3], 7);
    QCOMPARE(page.codeNumbers[3], 5);
    QCOMPARE(page.partitions[3], 1);
    // The key gets the function's name as a suffix and is coloured blue; Control turns it red.
    QCOMPARE(page.ValueListEditor3->keyDisplayText(2), QStringLiteral("GSM номер 3(Постановка/Снятие)"));
    QCOMPARE(page.ValueListEditor3->keyDisplayColour(2), QColor(0, 0, 255));

    // Going to "Контроль" keeps the partition and code slots.
    answerDialog([](QDialog* d) {
        auto* dlg = static_cast<GsmNumberDialog*>(d);
        [&] { QCOMPARE(dlg->UpDown2->position(), 5); }();
        dlg->ComboBox1->setCurrentIndex(GsmNumberDialog::Control);
    });
    page.ValueListEditor3->clickEditButton(2);
    QCOMPARE(page.functions[3], 1);
    // Control keeps code slot 5 from the previous edit.
    QCOMPARE(page.codeNumbers[3], 5);
    QCOMPARE(page.ValueListEditor3->keyDisplayColour(2), QColor(255, 0, 0));

    // Cancel changes nothing.
    answerDialog(
        [](QDialog* d) {
            auto* dlg = static_cast<GsmNumberDialog*>(d);
            dlg->Edit1->setText(QStringLiteral("000"));
            dlg->ComboBox1->setCurrentIndex(GsmNumberDialog::Service);
        },
        false);
    // Rejected: the typed number and Service are dropped, and the cell and function stay as they
    // were.
    page.ValueListEditor3->clickEditButton(2);
    QCOMPARE(page.ValueListEditor3->value(2), QStringLiteral("9001234567"));
    QCOMPARE(page.functions[3], 1);
}

// The number dialog shows the number that the page write sends, whatever
// blanks surround it in the cell.
void TestFirstPages::gsmCellDialogAndWriteAgree_data() {
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("number");
    // The number is cut at the comma, and blanks of any kind around it are dropped, no-break and
    // ideographic spaces included; a cell of blanks only gives an empty number.
    QTest::addRow("spaces and a remark") << QStringLiteral("  123 , note") << QStringLiteral("123");
    QTest::addRow("tab") << QStringLiteral("\t123\t") << QStringLiteral("123");
    QTest::addRow("no-break spaces pasted in") << QStringLiteral("\u00A0112\u00A0, ночь") << QStringLiteral("112");
    QTest::addRow("ideographic space") << QStringLiteral("\u3000911") << QStringLiteral("911");
    QTest::addRow("blanks only") << QStringLiteral(" \u00A0 ") << QString();
}

void TestFirstPages::gsmCellDialogAndWriteAgree() {
    QFETCH(QString, cell);
    QFETCH(QString, number);
    Window w;
    MainWindow& f = *w.form;
    GsmPage& page = *f.gsmPage;
    page.ValueListEditor3->setValue(0, cell);
    QString shown;
    // The dialog is cancelled; only the number it opened with is kept.
    answerDialog([&](QDialog* d) { shown = static_cast<GsmNumberDialog*>(d)->Edit1->text(); }, false);
    page.ValueListEditor3EditButtonClick(0);
    QCOMPARE(shown, number);

    Prompts::setNextAnswer(Prompts::Answer::Ok);
    page.SpeedButton12->click();
    // The write stores the same number, zero-filled to 10 bytes, at gsmNumber(1), the slot for row
    // 0; an empty number gives ten zeros.
    QByteArray stored = number.toLatin1();
    stored.resize(10, '\0');
    QCOMPARE(bytesOf(f.ConfigImage, mem::gsmNumber(1).address, 10), stored);
}

void TestFirstPages::gsmPageWrite() {
    Window w;
    MainWindow& f = *w.form;
    GsmPage& page = *f.gsmPage;
    page.ValueListEditor3->setValue(0, QStringLiteral(" 111 , first"));
    // The country row's 7 is stored as the character '7', 0x37, at 114.
    page.ValueListEditor3->setValue(GsmPage::kCountryRow, QStringLiteral("7"));
    answerDialog([](QDialog* d) {
        auto* dlg = static_cast<GsmNumberDialog*>(d);
        dlg->Edit1->setText(QStringLiteral("1010101010"));
        dlg->ComboBox1->setCurrentIndex(GsmNumberDialog::ArmDisarm);
        dlg->UpDown2->setPosition(5);
    });
    page.ValueListEditor3EditButtonClick(9);  // GSM number 10: slot 0
    page.ComboBox1->setCurrentIndex(3);
    page.UpDown2->setPosition(2);

    Prompts::setNextAnswer(Prompts::Answer::Ok);
    page.SpeedButton12->click();
    const Image& c = f.ConfigImage;
    // Each number takes 10 bytes from 14, so number 10 lands at 104 and the country byte at 114.
    QCOMPARE(bytesOf(c, 14, 10), QByteArray("111\0\0\0\0\0\0\0", 10));
    QCOMPARE(bytesOf(c, 104, 10), QByteArray("1010101010"));
    QCOMPARE(c[114], 0x37);
    QCOMPARE(c[750], 7);
    QCOMPARE(c[1038], 5);
    QCOMPARE(c[733], 3);
    QCOMPARE(c[746], 2);
    // The numbers go out as five 20-byte jobs; the last is 21 bytes so that it takes in the
    // country byte at 114.
    const std::vector<WriteJob> expected = {{14, 20},  {34, 20},   {54, 20}, {74, 20}, {94, 21},
                                            {750, 10}, {1028, 20}, {733, 2}, {745, 2}};
    QCOMPARE(jobsOf(f.WriteJobList), expected);
    QCOMPARE(f.link().state().writeStep, WriteStep::Send);
}

void TestFirstPages::code99TakesOnePartition_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<unsigned>("mask");
    // Code 99 keeps a single partition, so of the two toggles only the last, item 4 (0x10), stays;
    // code 9 keeps both, 0x02 | 0x10 = 0x12.
    QTest::addRow("code 99 keeps the last partition") << int(CodesPage::kCode99Row) << 0x10u;
    QTest::addRow("code 9 keeps both") << 8 << 0x12u;
}

void TestFirstPages::code99TakesOnePartition() {
    QFETCH(int, row);
    QFETCH(unsigned, mask);
    Window w;
    CodesPage& page = *w.form->codesPage;
    answerDialog([](QDialog* d) {
        auto* dlg = static_cast<UserCodeDialog*>(d);
        dlg->CheckListBox1->toggle(1);  // "Раздел 2"
        dlg->CheckListBox1->toggle(4);  // "Раздел 5"
    });
    page.ValueListEditor9->clickEditButton(row);
    // Code 99 has its own partition byte; for other codes, row r is code r + 1.
    const int address =
        row == CodesPage::kCode99Row ? mem::Code99Partitions.address : mem::codePartitions(row + 1).address;
    QCOMPARE(unsigned(w.form->ReceivedImage[address]), mask);
}

void TestFirstPages::codeDialogEditsReceivedImage() {
    Window w;
    MainWindow& f = *w.form;
    CodesPage& page = *f.codesPage;
    Image& r = f.ReceivedImage;
    // Row 15 is code 16: its mask 0x81 and its bypass, bit 7 of the byte after CodeBypassLow, are
    // set before the dialog opens.
    r[mem::codePartitions(16).address] = 0x81;
    r[mem::CodeBypassLow.address + 1] = 0x80;  // code 16 bypasses
    r[mem::Code99Partitions.address] = 0x04;
    r[mem::OptionFlags.address] = mem::kOptCode99Bypass;

    // The dialog opens on the image's values.
    answerDialog([](QDialog* d) {
        auto* dlg = static_cast<UserCodeDialog*>(d);
        [&] { QCOMPARE(dlg->windowTitle(), QStringLiteral("Код 16")); }();
        [&] { QVERIFY(dlg->Edit1->isEnabled()); }();
        [&] { QVERIFY(dlg->CheckBox1->isChecked()); }();
        [&] { QCOMPARE(dlg->CheckListBox1->mask(), 0x81u); }();
        dlg->Edit1->setText(QStringLiteral("4321"));
        dlg->CheckBox1->setChecked(false);
    });
    page.ValueListEditor9->clickEditButton(15);
    QCOMPARE(page.ValueListEditor9->value(15), QStringLiteral("4321"));
    // Clearing the bypass in the dialog clears bit 7, leaving the byte at 0.
    QCOMPARE(r[mem::CodeBypassLow.address + 1], 0);

    // Code 17's bypass is bit 0 of the high byte.
    answerDialog([](QDialog* d) { static_cast<UserCodeDialog*>(d)->CheckBox1->setChecked(true); });
    page.ValueListEditor9->clickEditButton(16);
    QCOMPARE(r[mem::CodeBypassHigh.address], 0x01);

    answerDialog([](QDialog* d) {
        auto* dlg = static_cast<UserCodeDialog*>(d);
        // Code 99 opens with its code edit disabled and empty, its bypass taken from OptionFlags
        // and its mask from its own byte.
        [&] { QVERIFY(!dlg->Edit1->isEnabled() && dlg->Edit1->text().isEmpty()); }();
        [&] { QVERIFY(dlg->CheckBox1->isChecked()); }();
        [&] { QCOMPARE(dlg->CheckListBox1->mask(), 0x04u); }();
        dlg->CheckBox1->setChecked(false);
    });
    page.ValueListEditor9->clickEditButton(CodesPage::kCode99Row);
    QCOMPARE(r[mem::OptionFlags.address] & mem::kOptCode99Bypass, 0);
    // The change reaches a project file too, not only this page's write.
    answerDialog([](QDialog* d) { static_cast<UserCodeDialog*>(d)->CheckListBox1->toggle(6); });
    page.ValueListEditor9->clickEditButton(CodesPage::kCode99Row);
    // Toggling item 6 replaces the old single bit 2: 0x04 becomes 0x40.
    QCOMPARE(r[mem::Code99Partitions.address], 0x40);
    const std::optional<QByteArray> saved = w.saveProject(QStringLiteral("codes.prg"));
    QVERIFY(saved);
    QCOMPARE(quint8(saved->at(mem::Code99Partitions.address)), 0x40);
    QCOMPARE(page.ValueListEditor9->value(CodesPage::kCode99Row), QString());

    // Cancel leaves masks and flags as they were.
    const Image before = r;
    answerDialog(
        [](QDialog* d) {
            auto* dlg = static_cast<UserCodeDialog*>(d);
            dlg->CheckBox1->setChecked(true);
            dlg->CheckListBox1->toggle(7);
        },
        false);
    page.ValueListEditor9->clickEditButton(2);
    // Cancel leaves the received image unchanged byte for byte.
    QCOMPARE(r, before);
}

void TestFirstPages::codeLengthSwitch() {
    Window w;
    CodesPage& page = *w.form->codesPage;
    PageValues values;
    values.codes.codeLength = 0;
    values.codes.userCodes[0] = u"1234";
    values.codes.userCodes[1] = u"????";
    values.codes.userCodes[3] = u"567890";  // kept whole from an earlier six-digit view
    page.showValues(values);
    QCOMPARE(page.ValueListEditor9->rowMask(0), QStringLiteral("0000"));

    // The six-digit choice shows in ComboBox9, in every row's mask and in the dialog's typing
    // limit. Four-character codes get 00 on the right, an empty code stays empty, and a
    // six-character code is kept.
    page.RadioGroup1->click(1);
    QCOMPARE(page.ComboBox9->currentIndex(), 1);
    QCOMPARE(page.ValueListEditor9->rowMask(0), QStringLiteral("000000"));
    QCOMPARE(page.ValueListEditor9->rowMask(23), QStringLiteral("000000"));
    QCOMPARE(typingLimit(w.form->userCodeDialog()->Edit1), 6);
    QCOMPARE(page.ValueListEditor9->value(0), QStringLiteral("123400"));
    QCOMPARE(page.ValueListEditor9->value(1), QStringLiteral("????00"));
    QCOMPARE(page.ValueListEditor9->value(2), QString());  // an empty code stays empty
    QCOMPARE(page.ValueListEditor9->value(3), QStringLiteral("567890"));
    QCOMPARE(page.ValueListEditor9->currentRow(), 0);

    // Back to four digits cuts nothing.
    page.RadioGroup1->click(0);
    QCOMPARE(page.ValueListEditor9->rowMask(5), QStringLiteral("0000"));
    QCOMPARE(typingLimit(w.form->userCodeDialog()->Edit1), 4);
    // Back in four-digit mode, the six-character code stays whole.
    QCOMPARE(page.ValueListEditor9->value(3), QStringLiteral("567890"));
    // Opening that code in four-digit mode and pressing OK keeps all six.
    answerDialog([](QDialog* d) {
        auto* dlg = static_cast<UserCodeDialog*>(d);
        [&] { QCOMPARE(dlg->Edit1->text(), QStringLiteral("567890")); }();
    });
    page.ValueListEditor9->clickEditButton(3);
    QCOMPARE(page.ValueListEditor9->value(3), QStringLiteral("567890"));
    // Typing stops at the limit.
    w.form->userCodeDialog()->Edit1->clear();
    QTest::keyClicks(w.form->userCodeDialog()->Edit1, QStringLiteral("123456"));
    QCOMPARE(w.form->userCodeDialog()->Edit1->text(), QStringLiteral("1234"));
}

void TestFirstPages::codeLengthBackAndForthKeepsTyping_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");  // after 6 -> 4 -> 6
    QTest::addColumn<QByteArray>("stored");
    QTest::addRow("five digits") << "12345"
                                 << "123450" << QByteArray("\x21\x43\x05", 3);
    QTest::addRow("six digits") << "123456"
                                << "123456" << QByteArray("\x21\x43\x65", 3);
    QTest::addRow("four digits") << "1234"
                                 << "123400" << QByteArray("\x21\x43\x00", 3);
    QTest::addRow("leading blank") << " 1234"
                                   << " 12340" << QByteArray("\x10\x32\x04", 3);
    QTest::addRow("leading blanks, three digits") << "  789"
                                                  << "  7890" << QByteArray("\x00\x87\x09", 3);
    QTest::addRow("blanks only") << "  "
                                 << "  " << QByteArray("\x00\x00\x00", 3);
}

// A code typed in six-digit mode, the length switched to four and back to
// six: no typed character is lost or moved, so the write stores what the
// code held before the switching.
void TestFirstPages::codeLengthBackAndForthKeepsTyping() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QByteArray, stored);
    Window w;
    MainWindow& f = *w.form;
    CodesPage& page = *f.codesPage;
    page.RadioGroup1->click(1);
    answerDialog([typed](QDialog* d) { static_cast<UserCodeDialog*>(d)->Edit1->setText(typed); });
    // Row 4 is code 5, whose three bytes are read at userCode(5).
    page.ValueListEditor9->clickEditButton(4);
    QCOMPARE(page.ValueListEditor9->value(4), typed);

    page.RadioGroup1->click(0);
    page.RadioGroup1->click(1);
    // Switching 6 to 4 to 6 pads the text to six with 0s on the right without moving any
    // character. Padding 0s pack like the missing characters they fill, so the stored bytes do not
    // change.
    QCOMPARE(page.ValueListEditor9->value(4), shown);

    Prompts::setNextAnswer(Prompts::Answer::Ok);
    page.SpeedButton14->click();
    QCOMPARE(bytesOf(f.ConfigImage, mem::userCode(5).address, 3), stored);
}

void TestFirstPages::codesPageWrite() {
    Window w;
    MainWindow& f = *w.form;
    CodesPage& page = *f.codesPage;
    page.ValueListEditor9->setValue(0, QStringLiteral("1234"));
    page.ValueListEditor9->setValue(1, QStringLiteral("????"));
    page.ValueListEditor6->setValue(2, QStringLiteral("0123"));
    page.ValueListEditor6->setValue(3, QStringLiteral("12"));
    f.ReceivedImage[mem::codePartitions(1).address] = 0x05;
    f.ReceivedImage[mem::Code99Partitions.address] = 0x10;
    f.ReceivedImage[mem::CodeBypassLow.address] = 0x01;
    // Bits 0, 2 and 3 are the other pages' switches as they stand now: GPRS
    // turned off since the read, the programming report turned off, the
    // buzzer still off. The code 99 bypass (bit 4) is the code dialog's.
    f.ReceivedImage[mem::OptionFlags.address] = 0x1C;
    f.objectPage->CheckBox2->setChecked(true);
    f.objectPage->CheckBox4->setChecked(false);
    f.zonesPage->CheckBox5->setChecked(true);
    page.RadioGroup1->click(1);

    Prompts::setNextAnswer(Prompts::Answer::Ok);
    page.SpeedButton14->click();
    const Image& c = f.ConfigImage;
    QCOMPARE(bytesOf(c, 1195, 6), QByteArray("\x21\x43\x00\xFF\xFF\x00", 6));
    QCOMPARE(c[mem::codePartitions(1).address], 0x05);
    QCOMPARE(c[243], 0x10);
    // Empty rows 0 and 1 of ValueListEditor6 give 0xFF 0xFF. 0123 and 12 are stored two digits a
    // byte, first digit high and right-aligned, as 01 23 and 00 12.
    QCOMPARE(bytesOf(c, 990, 8), QByteArray("\xFF\xFF\xFF\xFF\x01\x23\x00\x12", 8));
    QCOMPARE(c[1159], 0x01);
    // 0x1C becomes 0x1B: bits 0, 1, 3 and 4 end up set and bit 2 is cleared.
    QCOMPARE(c[1508], 0x1B);
    // In queue order; the partition, code 99 and bypass bytes set in ReceivedImage reach
    // ConfigImage before these jobs are queued.
    const std::vector<WriteJob> expected = {{1195, 48}, {1642, 24}, {1163, 32}, {243, 1},
                                            {990, 32},  {1159, 2},  {1162, 1},  {1508, 1}};
    QCOMPARE(jobsOf(f.WriteJobList), expected);
}

QTEST_MAIN(TestFirstPages)
#include "tst_firstpages.moc"
