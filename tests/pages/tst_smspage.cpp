/*
 * Drives the SMS page against an in-memory image: the twenty-row text grid and its text dialog,
 * the eight event recipient editors that change the received image in place, and the path from the
 * widgets through collectValues and StoreSmsPage into a configuration image and write jobs. Each
 * dialog answer is queued before the click that opens the dialog, and most answers first check
 * what the dialog was opened with. A recipient mask has ten bits, one per GSM number. Each event
 * keeps the mask's low eight bits in a byte of its own and its top two bits in a nibble it shares
 * with a neighbouring event.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include "image/MemoryMap.h"
#include "image/PageWrites.h"
#include "image/SystemEvents.h"
#include "pages/GsmSelectionDialog.h"
#include "pages/SmsPage.h"
#include "pages/SmsTextDialog.h"
#include "support/ImageBytes.h"
#include "support/PromptScript.h"
#include "widgets/CheckListBox.h"
#include "widgets/KeyValueGrid.h"
#include "widgets/Prompts.h"

namespace {

// A page wired to its dialogs and an image. Dialog answers are queued with
// answer(); the caption of the last dialog shown is caption().
struct Fixture {
    // Starts zeroed, so any nonzero byte a test reads here was set by the test itself or by the
    // page writing recipients back.
    Image received{};
    SmsTextDialog form9;
    GsmSelectionDialog form10;
    SmsPage page{received};
    // Gives the page the two fixture-owned forms as its text and recipient dialogs, so the answers
    // queued with answer() run against them.
    Fixture() { page.setDialogs(&form9, &form10); }
    static void answer(Prompts::DialogScript fill) { Prompts::setNextDialog(std::move(fill)); }
    static QString caption() { return Prompts::lastRecord().caption; }
    // Copies field f's bytes out of an image, with the address and size taken from the memory map
    // entry, so a whole field can be compared at once.
    QByteArray config(const Image& image, mem::Field f) const {
        return QByteArray(reinterpret_cast<const char*>(image.data() + f.address), f.size);
    }
};

// One code point above U+FFFF, so it takes two UTF-16 units: a surrogate pair that the ten-unit
// limits must keep or drop whole.
QString nonBmp() { return QString::fromUcs4(U"\U0001F600"); }

}  // namespace

class TestSmsPage : public QObject {
    Q_OBJECT
private slots:
    // Every test runs between beginPromptScript and endPromptScript, so the dialogs it opens are
    // answered from what it queued.
    void init() { beginPromptScript(); }
    void cleanup() { endPromptScript(); }
    void layoutAsDesigned();
    void textDialogSetsTheRowOnOkOnly();
    void textDialogTakesTenUnits_data();
    void textDialogTakesTenUnits();
    void gridCutsLongValues_data();
    void gridCutsLongValues();
    void recipientsChangeReceivedImageInPlace();
    void neighbouringEventsKeepTheirNibble();
    void clearAndOkEmptiesTheSelection();
    void writeStoresThePageFromTheWidgets();
};

void TestSmsPage::layoutAsDesigned() {
    Image image{};
    SmsPage page(image);
    QCOMPARE(page.ValueListEditor5->keyTitle(), QStringLiteral("№"));
    QCOMPARE(page.ValueListEditor5->valueTitle(), QStringLiteral("Текст"));
    // Twenty rows keyed 1 to 20, and each one must carry an ellipsis button.
    QCOMPARE(page.ValueListEditor5->rowCount(), 20);
    QCOMPARE(page.ValueListEditor5->key(0), QStringLiteral("1"));
    QCOMPARE(page.ValueListEditor5->key(19), QStringLiteral("20"));
    for (int r = 0; r < 20; ++r) QVERIFY(page.ValueListEditor5->rowHasEllipsis(r));
    // Event k's controls carry their design names.
    const char* const edits[] = {"Edit15", "Edit16", "Edit17", "Edit18", "Edit19", "Edit22", "Edit20", "Edit21"};
    // The index k is the event number, so the design names are out of order: event 5 uses Edit22
    // and Button8, and events 6 and 7 use Edit20, Edit21, Button6 and Button7.
    const char* const buttons[] = {"Button1", "Button2", "Button3", "Button4",
                                   "Button5", "Button8", "Button6", "Button7"};
    for (int k = 0; k < 8; ++k) {
        QCOMPARE(page.findChild<QLineEdit*>(edits[k]), page.eventEdits[k]);
        QVERIFY(page.eventEdits[k]->isReadOnly());
        QCOMPARE(page.findChild<QPushButton*>(buttons[k]), page.eventButtons[k]);
        // Each event k also has a check box CheckBox(6+k) titled Резерв and a hidden eleven-item
        // ComboBox(10+k).
        QCOMPARE(page.findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(6 + k))->text(), QStringLiteral("Резерв"));
        auto* hidden = page.findChild<QComboBox*>(QStringLiteral("ComboBox%1").arg(10 + k));
        QVERIFY(hidden && hidden->isHidden());
        QCOMPARE(hidden->count(), 11);
    }
    QCOMPARE(page.eventLabels[5]->text(), QStringLiteral("Восст. АКБ"));
    QCOMPARE(page.ComboBox19->count(), 11);
    // The reserve-number combo has eleven items, and item 10 reads GSM номер 10.
    QCOMPARE(page.ComboBox19->itemText(10), QStringLiteral("GSM номер 10"));
    QVERIFY(page.SpeedButton11->toolTip().startsWith(QStringLiteral("Записать")));
    // A page built on its own starts with the write button disabled.
    QVERIFY(!page.SpeedButton11->isEnabled());
}

void TestSmsPage::textDialogSetsTheRowOnOkOnly() {
    Fixture f;
    f.page.ValueListEditor5->setValue(2, QStringLiteral("old"));
    // The answer rejects unless the dialog opened holding the row's current text, so a page that
    // did not fill the editor in would fail the value check below.
    f.answer([](QDialog* d) {
        auto* form = static_cast<SmsTextDialog*>(d);
        if (form->Edit1->text() != QStringLiteral("old")) return int(QDialog::Rejected);
        form->Edit1->setText(QStringLiteral("Тревога"));
        return int(QDialog::Accepted);
    });
    f.page.ValueListEditor5EditButtonClick(2);
    // Row index 2 is captioned with its 1-based number, 3.
    QCOMPARE(f.caption(), QStringLiteral("СМС №3"));
    QCOMPARE(f.page.ValueListEditor5->value(2), QStringLiteral("Тревога"));

    // A Cancel after editing must leave the row as the first Ok left it.
    f.answer([](QDialog* d) {
        static_cast<SmsTextDialog*>(d)->Edit1->setText(QStringLiteral("changed"));
        return int(QDialog::Rejected);
    });
    f.page.ValueListEditor5EditButtonClick(2);
    QCOMPARE(f.page.ValueListEditor5->value(2), QStringLiteral("Тревога"));
}

void TestSmsPage::textDialogTakesTenUnits_data() {
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<QString>("kept");
    const QString e = nonBmp();
    QTest::addRow("eleven letters cut to ten") << ""
                                               << "abcdefghijk"
                                               << "abcdefghij";
    QTest::addRow("ten Cyrillic letters") << ""
                                          << "Абвгдежзик"
                                          << "Абвгдежзик";
    // abcdefgh plus the two-unit emoji makes exactly ten units, so it fits.
    QTest::addRow("emoji counts two units") << "abcdefgh" << e << QString("abcdefgh" + e);
    // abcdefghi is nine units and the emoji would make eleven, so the insert is refused rather
    // than split into half a pair.
    QTest::addRow("emoji that does not fit whole is refused") << "abcdefghi" << e << "abcdefghi";
    QTest::addRow("typing into a full text changes nothing") << "abcdefghij"
                                                             << "k"
                                                             << "abcdefghij";
}

void TestSmsPage::textDialogTakesTenUnits() {
    QFETCH(QString, start);
    QFETCH(QString, inserted);
    QFETCH(QString, kept);
    SmsTextDialog form;
    form.Edit1->setText(start);
    // Moves the cursor to the end so that insert appends, as typing after the start text would.
    form.Edit1->end(false);
    form.Edit1->insert(inserted);
    QCOMPARE(form.Edit1->text(), kept);
    // size() counts UTF-16 units, which is the unit the limit is kept in.
    QVERIFY(form.Edit1->text().size() <= 10);
}

void TestSmsPage::gridCutsLongValues_data() {
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("kept");
    const QString e = nonBmp();
    QTest::addRow("ten stay") << "0123456789"
                              << "0123456789";
    QTest::addRow("twelve cut to ten") << "0123456789AB"
                                       << "0123456789";
    // 012345678 is nine units, and the pair would take units ten and eleven, so both halves are
    // dropped.
    QTest::addRow("pair across the limit dropped whole") << QString("012345678" + e) << "012345678";
    // The pair plus 01234567 is ten units, so only the trailing x goes.
    QTest::addRow("pair inside the limit kept") << QString(e + "01234567x") << QString(e + "01234567");
}

void TestSmsPage::gridCutsLongValues() {
    QFETCH(QString, value);
    QFETCH(QString, kept);
    Image image{};
    SmsPage page(image);
    // Row 4's value column is made current, as during an edit, before the value is set.
    page.ValueListEditor5->setCurrentCell(4, 1);
    page.ValueListEditor5->setValue(4, value);
    QCOMPARE(page.ValueListEditor5->value(4), kept);
}

void TestSmsPage::recipientsChangeReceivedImageInPlace() {
    Fixture f;
    // "Снятие" owns the low nibble of the byte that "Взятие" shares.
    f.received[mem::systemSmsHigh(0).address] = 0x01;
    f.answer([](QDialog* d) {
        auto* form = static_cast<GsmSelectionDialog*>(d);
        // The answer rejects unless the mask starts empty, which shows the dialog was loaded from
        // event 1's bytes, zero here.
        if (form->mask() != 0) return int(QDialog::Rejected);
        form->CheckListBox1->toggle(1);  // GSM 2
        form->CheckListBox1->toggle(9);  // GSM 10
        return int(QDialog::Accepted);
    });
    f.page.Button2Click();
    QCOMPARE(f.caption(), QStringLiteral("Взятие"));
    // Mask 0x202 is GSM 2 (bit 1) plus GSM 10 (bit 9). Its low byte 0x02 goes to 1700 and its top
    // bits 0x2 to the high nibble of 1583, while the low nibble keeps event 0's 0x1, giving 0x21.
    QCOMPARE(f.received[1700], std::uint8_t(0x02));
    QCOMPARE(f.received[1583], std::uint8_t(0x21));
    // The edit lists the chosen numbers and repeats the same text as its tool tip.
    QCOMPARE(f.page.eventEdits[1]->text(), QStringLiteral("GSM2 GSM10"));
    QCOMPARE(f.page.eventEdits[1]->toolTip(), QStringLiteral("GSM2 GSM10"));

    // The dialog opens on what the image holds; Cancel changes nothing.
    f.answer([](QDialog* d) {
        auto* form = static_cast<GsmSelectionDialog*>(d);
        // The answer accepts unchanged unless the dialog opened on the stored 0x202, then sets all
        // ten bits (0x3FF) and cancels.
        if (form->mask() != 0x202) return int(QDialog::Accepted);
        form->setMask(0x3FF);
        return int(QDialog::Rejected);
    });
    f.page.Button2Click();
    QCOMPARE(f.received[1700], std::uint8_t(0x02));
    QCOMPARE(f.received[1583], std::uint8_t(0x21));
    QCOMPARE(f.page.eventEdits[1]->text(), QStringLiteral("GSM2 GSM10"));
}

void TestSmsPage::neighbouringEventsKeepTheirNibble() {
    Fixture f;
    // Events 6 and 7 share byte 1586: event 6 keeps its top bits in the low nibble and event 7
    // keeps them in the high nibble.
    SetSystemEventSelection(f.received, 6, 0x300);  // "Прибор Откр.": GSM 9 and 10
    SetSystemEventSelection(f.received, 7, 0x100);  // "Прибор Закр.": GSM 9
    f.answer([](QDialog* d) {
        static_cast<GsmSelectionDialog*>(d)->setMask(0x201);
        return int(QDialog::Accepted);
    });
    f.page.Button6Click();  // "Прибор Откр."
    QCOMPARE(f.caption(), QStringLiteral("Прибор Откр."));
    QCOMPARE(SystemEventSelection(f.received, 6), std::uint16_t(0x201));
    QCOMPARE(SystemEventSelection(f.received, 7), std::uint16_t(0x100));
    // 0x201 puts 0x2 in event 6's low nibble, and event 7's 0x100 keeps 0x1 in the high nibble, so
    // the byte reads 0x12.
    QCOMPARE(f.received[1586], std::uint8_t(0x12));

    f.answer([](QDialog* d) {
        static_cast<GsmSelectionDialog*>(d)->setMask(0x004);
        return int(QDialog::Accepted);
    });
    // Writing event 7 in turn must leave event 6's 0x201 intact.
    f.page.Button7Click();  // "Прибор Закр."
    QCOMPARE(SystemEventSelection(f.received, 6), std::uint16_t(0x201));
    QCOMPARE(SystemEventSelection(f.received, 7), std::uint16_t(0x004));
    QCOMPARE(f.page.eventEdits[6]->text(), QStringLiteral("GSM1 GSM10"));
    QCOMPARE(f.page.eventEdits[7]->text(), QStringLiteral("GSM3 "));
}

void TestSmsPage::clearAndOkEmptiesTheSelection() {
    Fixture f;
    // Starts with all ten numbers selected, so clearing has bits to remove.
    SetSystemEventSelection(f.received, 0, 0x3FF);
    f.answer([](QDialog* d) {
        auto* form = static_cast<GsmSelectionDialog*>(d);
        form->N1->trigger();  // "Очистить"
        // Accepts only if Очистить left the mask at zero.
        return form->mask() == 0 ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    f.page.Button1Click();
    QCOMPARE(f.page.eventEdits[0]->text(), QString());
    QCOMPARE(SystemEventSelection(f.received, 0), std::uint16_t(0));
    // Event 0's low byte at 1699 and its low nibble of 1583 both end up zero; the high nibble
    // belongs to event 1 and is not checked.
    QCOMPARE(f.received[1699], std::uint8_t(0));
    QCOMPARE(f.received[1583] & 0x0F, 0);
}

void TestSmsPage::writeStoresThePageFromTheWidgets() {
    Fixture f;
    // Event 1's mask 0x202 sits in the received image that StoreSmsPage is handed, and the stored
    // bytes at 1700 and 1583 below match it.
    SetSystemEventSelection(f.received, 1, 0x202);
    PageValues shown;
    shown.sms.texts[0] = u"Тревога";
    shown.sms.texts[19] = u"0123456789";
    shown.sms.smsBackupNumber = 3;
    shown.sms.systemEventRecipients[1] = u"GSM2 GSM10";
    f.page.showValues(shown);
    QCOMPARE(f.page.eventEdits[1]->toolTip(), QStringLiteral("GSM2 GSM10"));
    QCOMPARE(f.page.ComboBox19->currentText(), QStringLiteral("GSM номер 3"));
    // Reserve boxes 0 and 7 set bits 0 and 7 of the flags byte, which gives 0x81 at 1604.
    f.page.reserveBoxes[0]->setChecked(true);  // "Снятие"
    f.page.reserveBoxes[7]->setChecked(true);  // "Прибор Закр."
    // Row 1 is overwritten after showValues, so the store must take its text from the grid and not
    // from shown.
    f.page.ValueListEditor5->setValue(1, QStringLiteral("x"));

    PageValues collected;
    f.page.collectValues(collected);
    Image config;
    // Filled with 0xA5 so that any byte the store leaves unwritten shows up in the comparisons.
    config.fill(0xA5);
    WriteJobList jobs;
    StoreSmsPage(collected.sms, f.received, {config, jobs, nullptr});

    QCOMPARE(f.config(config, mem::smsText(1)).toHex(),
             QByteArray::fromHex("22044004350432043e0433043004ffffffffffff").toHex());
    // A one-letter text is its single UTF-16 unit followed by 0xFF padding up to 20 bytes, an
    // empty row (smsText(3)) is all 0xFF, and a ten-unit row fills its field exactly.
    QCOMPARE(f.config(config, mem::smsText(2)), QByteArray("x\0", 2) + QByteArray(18, char(0xFF)));
    QCOMPARE(f.config(config, mem::smsText(3)), QByteArray(20, char(0xFF)));
    QCOMPARE(f.config(config, mem::smsText(20)), utf16Bytes(QStringLiteral("0123456789")));
    QCOMPARE(config[1700], std::uint8_t(0x02));
    QCOMPARE(config[1583], std::uint8_t(0x20));
    // smsBackupNumber 3, shown as GSM номер 3, is stored as the plain number 3.
    QCOMPARE(config[1603], std::uint8_t(3));
    QCOMPARE(config[1604], std::uint8_t(0x81));
    QStringList jobText;
    for (int i = 0; i < jobs.count(); ++i)
        jobText << QStringLiteral("%1/%2").arg(jobs.at(i).address).arg(jobs.at(i).length);
    // The jobs are the four shared nibble bytes, the eight low bytes from 1699, ten 40-byte blocks
    // (400 bytes, the size of twenty 20-byte texts) and the two bytes at 1603 holding the reserve
    // number and flags.
    QCOMPARE(jobText.join(' '), QStringLiteral("1583/4 1699/8 788/40 828/40 868/40 908/40 948/40 "
                                               "1307/40 1347/40 1387/40 1427/40 1467/40 1603/2"));

    // No reserve number chosen is written as 0xFF.
    f.page.ComboBox19->setCurrentIndex(-1);
    f.page.collectValues(collected);
    // jobs is reused without being cleared, and only the byte at 1603 is checked this time.
    StoreSmsPage(collected.sms, f.received, {config, jobs, nullptr});
    QCOMPARE(config[1603], std::uint8_t(0xFF));
}

QTEST_MAIN(TestSmsPage)
#include "tst_smspage.moc"
