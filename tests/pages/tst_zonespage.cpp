// The "Характеристики" page with the zone editor ZoneEventDialog as an installer uses
// them: the grid, the editor's load, reactions and OK in ReceivedImage, and
// the output modes as a decode leaves them and as the user picks them.

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include "image/Decoder.h"
#include "image/MemoryMap.h"
#include "image/PageWrites.h"
#include "pages/ZoneEventDialog.h"
#include "pages/ZonesPage.h"
#include "support/ImageBuilder.h"
#include "support/PromptScript.h"
#include "support/UserPick.h"
#include "widgets/CheckListBox.h"
#include "widgets/KeyValueGrid.h"
#include "widgets/Prompts.h"
#include "widgets/RadioGroup.h"
#include "widgets/UpDown.h"

namespace {

// As the loader leaves it after the shipped file: names, codes, type codes,
// and the appended 24-hour entry.
const std::vector<std::u16string> kZoneTypes = {
    u"Вход/Выход\t134\t1",
    u"Периметр\t131\t3",
    u"Тревожная кнопка\t120\t19",
    u"24х часовая\t000\t35",
};

// Converts the UTF-16 strings of kZoneTypes into QString, so their tab-separated columns can be
// cut with QString::section.
QString q(const std::u16string& s) { return QString::fromStdU16String(s); }

// Builds one page wired as an installer wires it: the page writes into its own image, edits zones
// through form5, and knows the type list both as raw lines and, in form5, as names and codes.
struct Fixture {
    // Members are built in declaration order, so received exists before page binds to it, even
    // though the constructor body only fills it afterwards; every test starts from an all-zero
    // image.
    Fixture() : page(received) {
        received.fill(0);
        page.setDialog(&form5);
        page.setZoneTypeList(&kZoneTypes);
        QStringList names, codes;
        // Column 0 of each line is the name shown in the editor's type box and column 1 is the CID
        // code text; e.g. "Периметр\t131\t3" gives "Периметр" and "131". The third column, the
        // stored type code, is reached only through setZoneTypeList.
        for (const auto& line : kZoneTypes) {
            names << q(line).section('\t', 0, 0);
            codes << q(line).section('\t', 1, 1);
        }
        form5.fillZoneTypes(names, codes);
    }
    // The image the page reads zone bytes from and stores the editor's OK into; tests replace it
    // wholesale or poke single bytes before opening the editor.
    Image received{};
    ZoneEventDialog form5;
    ZonesPage page;
};

// Collects the eight bytes of zone z in a fixed order (type, two event-code bytes, partition,
// TCLIP, SMS high, SMS mask, SMS flags), so one hex string checks a whole zone and two zones
// compare as equal byte arrays.
QByteArray zoneBytes(const Image& image, int z) {
    const std::uint8_t bytes[] = {image[mem::zoneType(z).address],          image[mem::zoneEventCode(z).address],
                                  image[mem::zoneEventCode(z).address + 1], image[mem::zonePartition(z).address],
                                  image[mem::zoneTclip(z).address],         image[mem::zoneSmsHigh(z).address],
                                  image[mem::zoneSmsMask(z).address],       image[mem::zoneSmsFlags(z).address]};
    // sizeof bytes is 8 because the array holds single bytes.
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Runs the full decode of a received image into page values with a throwaway config image, passing
// kZoneTypes so the decode can turn type codes into the names the page shows.
PageValues decoded(const Image& received, DecodeVariant variant) {
    Image config{};
    PageValues pages;
    DecodeContext context;
    context.zoneTypeList = &kZoneTypes;
    DecodeImage(variant, received, config, pages, context);
    return pages;
}

}  // namespace

// Lets DecodeVariant travel through QTest data columns and QFETCH, which need a declared meta
// type.
Q_DECLARE_METATYPE(DecodeVariant)

class TestZonesPage : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls init before and cleanup after every test function, so the scripted dialog
    // answers of each test run inside their own prompt script.
    void init() { beginPromptScript(); }
    void cleanup() { endPromptScript(); }

    void pageAtStart();
    void zoneTypesFillTheEditor();
    void zoneEditorLoadsAndStores();
    void zoneEditorCancelChangesNothing();
    void zoneEditorWithoutType();
    void expanderBoxOnlyForZonesOneToSix();
    void typePickRules_data();
    void typePickRules();
    void restoreCheckRules();
    void clearGsmPopup();
    void outputModesAfterDecode_data();
    void outputModesAfterDecode();
    void outputModePickedByUser();
    void valuesRoundTrip();
};

// Checks the page as built, before any decode: 32 zone rows each defaulting to "Периметр" with an
// edit button, disabled write buttons, output combos with their siren pattern groups hidden, and
// the limits of the spin boxes.
void TestZonesPage::pageAtStart() {
    Fixture f;
    ZonesPage& p = f.page;
    QCOMPARE(p.GroupBox8->title(), QStringLiteral("Настройки режима работы"));
    QCOMPARE(p.ValueListEditor8->keyTitle(), QStringLiteral("Зона"));
    QCOMPARE(p.ValueListEditor8->valueTitle(), QStringLiteral("Характеристика"));
    QCOMPARE(p.ValueListEditor8->rowCount(), 32);
    QCOMPARE(p.ValueListEditor8->key(0), QStringLiteral("№ 1"));
    QCOMPARE(p.ValueListEditor8->key(31), QStringLiteral("№ 32"));
    for (int r = 0; r < 32; ++r) {
        QCOMPARE(p.ValueListEditor8->value(r), QStringLiteral("Периметр"));
        QVERIFY(p.ValueListEditor8->rowHasEllipsis(r));
    }
    // Column 0 only has to fit keys up to "№ 32", while column 1 has a fixed width.
    QVERIFY(p.ValueListEditor8->columnWidth(0) >= 35);
    QCOMPARE(p.ValueListEditor8->columnWidth(1), 163);
    for (QToolButton* b : {p.SpeedButton13, p.SpeedButton18}) {
        QVERIFY(!b->isEnabled());
        QVERIFY(b->toolTip().startsWith(QStringLiteral("Записать")));
    }
    QCOMPARE(p.ComboBox6->count(), 5);
    QCOMPARE(p.ComboBox8->itemText(3), QStringLiteral("сирена по таймеру"));
    QCOMPARE(p.ComboBox8->itemText(4), QStringLiteral("сирена по снятию объекта"));
    // Both siren pattern groups start hidden, with nothing picked yet.
    QVERIFY(p.RadioGroup3->isHidden() && p.RadioGroup4->isHidden());
    QCOMPARE(p.RadioGroup3->title(), QStringLiteral("Режим сирены"));
    QCOMPARE(p.RadioGroup3->itemIndex(), 0);
    QCOMPARE(p.CheckListBox5->count(), 8);
    QVERIFY(p.GroupBox14->isHidden() && p.GroupBox15->isHidden());
    QCOMPARE(p.ComboBox5->itemText(2), QStringLiteral("Зона 17"));
    QCOMPARE(p.CheckListBox3->item(5)->text(), QStringLiteral("Зона расширителя 6"));
    QCOMPARE(p.CheckBox5->text(), QStringLiteral("Отключить зуммер"));

    // The timers step by 5 within 0..255 and start at 10; the trigger count 0..100 from 1.
    for (UpDown* u : {p.UpDown5, p.UpDown6, p.UpDown11}) {
        // The start value 10 is on the step grid, so one step gives 15.
        QCOMPARE(u->position(), 10);
        QCOMPARE(u->maximum(), 255);
        u->stepUp();
        QCOMPARE(u->position(), 15);
        // From 253 one step of 5 would reach 258, past the maximum, so the position stops at 255
        // instead of wrapping or refusing the step.
        u->setPosition(253);
        u->stepUp();
        QCOMPARE(u->position(), 255);
    }
    // The trigger count steps by 1, not 5: one step takes 1 to 2.
    QCOMPARE(p.UpDown12->position(), 1);
    QCOMPARE(p.UpDown12->maximum(), 100);
    p.UpDown12->stepUp();
    QCOMPARE(p.UpDown12->position(), 2);
}

// Uses a bare editor without the fixture, so the type box starts from its built-in names and the
// code caption stays empty until fillZoneTypes supplies codes.
void TestZonesPage::zoneTypesFillTheEditor() {
    ZoneEventDialog form;
    // Before the zone type file: the built-in names, no codes.
    QCOMPARE(form.ComboBox10->count(), 5);
    QCOMPARE(form.ComboBox10->itemText(3), QStringLiteral("24х часовая"));
    QCOMPARE(form.StaticText1->text(), QStringLiteral("Код CID: "));

    form.fillZoneTypes({QStringLiteral("Вход/Выход"), QStringLiteral("Периметр"), QStringLiteral("24х часовая")},
                       {QStringLiteral("134"), QStringLiteral("131"), QStringLiteral("000")});
    // fillZoneTypes replaces the built-in names entirely: three names in gives three items, with
    // the first one selected.
    QCOMPARE(form.ComboBox10->count(), 3);
    QCOMPARE(form.ComboBox10->currentIndex(), 0);
    // The codes are kept one per line in a hidden memo, in the same order as the names, so an
    // index into the type box also indexes the code list.
    QCOMPARE(form.Memo1->toPlainText(), QStringLiteral("134\n131\n000"));
    QVERIFY(form.Memo1->isHidden());
    // Index 0 being current puts its code "134" into both the edit and the caption.
    QCOMPARE(form.Edit3->text(), QStringLiteral("134"));
    QCOMPARE(form.StaticText1->text(), QStringLiteral("Код CID: 134"));

    // A type line without a code reads "FALSE"; the edit keeps three characters.
    form.fillZoneTypes({QStringLiteral("Без кода")}, {QStringLiteral("FALSE")});
    // The caption shows the full code text while the edit is cut to three characters, so "FALSE"
    // gives "FAL" in the edit and "Код CID: FALSE" in the caption.
    QCOMPARE(form.Edit3->text(), QStringLiteral("FAL"));
    QCOMPARE(form.StaticText1->text(), QStringLiteral("Код CID: FALSE"));
}

// Zone 3: what the editor opens with, and what its OK stores.
void TestZonesPage::zoneEditorLoadsAndStores() {
    Fixture f;
    f.received = ImageBuilder(0x00)
                     .byte(mem::zoneType(3), 0x0B)  // type 3 with the siren
                     .bytes(mem::zoneEventCode(3), {0x01, 0x31})
                     .byte(mem::zonePartition(3), 2)
                     .byte(mem::zoneSmsFlags(3), 0xF1)
                     .byte(mem::ExpanderZoneMask, 0x04)
                     .image();
    // Kept so the end of the test can show that OK touched zone 3 alone.
    const Image before = f.received;
    bool loadedAsExpected = false;
    // The scripted dialog first records, as one boolean, everything the editor shows on opening,
    // then changes fields and returns Accepted as if OK were pressed.
    Prompts::setNextDialog([&](QDialog* d) {
        auto* e = static_cast<ZoneEventDialog*>(d);
        // Traced loads: event code bytes 0x01 0x31 show as code "131", partition byte 2 shows as
        // position 3, expander bit 0x04 belongs to zone 3 so CheckBox2 shows checked, and
        // CheckBox5 starts unchecked and disabled while CheckBox3 is unchecked.
        loadedAsExpected = e->windowTitle() == QStringLiteral("Зона № 3") && !e->GroupBox7->isHidden() &&
                           e->GroupBox5->isHidden() && e->ComboBox10->currentText() == QStringLiteral("Периметр") &&
                           e->CheckBox1->isChecked() && !e->CheckBox3->isChecked() &&
                           e->Edit3->text() == QStringLiteral("131") && e->Edit3->isHidden() &&
                           e->StaticText1->text() == QStringLiteral("Код CID: 131") && e->UpDown1->position() == 3 &&
                           e->ComboBox1->currentIndex() == 0 && e->ComboBox2->currentIndex() == 0 &&
                           e->ComboBox7->currentIndex() == 0 && e->CheckListBox1->mask() == 0 &&
                           !e->CheckBox2->isHidden() && e->CheckBox2->isChecked() && e->CheckBox4->isChecked() &&
                           !e->CheckBox5->isChecked() && !e->CheckBox5->isEnabled();
        // TCLIP "GSM номер 2", "Ключ 2"; SMS to GSM 1 and GSM 10 with "Сообщение №18".
        e->ComboBox1->setCurrentIndex(2);
        e->ComboBox2->setCurrentIndex(1);
        e->CheckListBox1->toggle(0);
        e->CheckListBox1->toggle(9);
        e->ComboBox7->setCurrentIndex(17);
        // Position 8 is stored back as partition byte 7, the reverse of the plus one applied on
        // load.
        e->UpDown1->setPosition(8);
        // Checking CheckBox3 first enables CheckBox5, so the tick set on CheckBox5 next takes
        // effect.
        e->CheckBox3->setChecked(true);
        e->CheckBox5->setChecked(true);
        // Unchecking CheckBox2 clears zone 3's bit 0x04 from the expander mask.
        e->CheckBox2->setChecked(false);
        return int(QDialog::Accepted);
    });
    // Row 2 is zone 3; its text must name a known type for the editor to open with that type
    // selected.
    f.page.ValueListEditor8->setValue(2, QStringLiteral("Периметр"));
    // Clicking through the grid runs the same handler that later tests call directly as
    // ValueListEditor8EditButtonClick.
    f.page.ValueListEditor8->clickEditButton(2);
    // Checked after the click because a failing check inside the dialog callback could not end
    // this test.
    QVERIFY(loadedAsExpected);

    // The eight bytes in zoneBytes order; the partition byte 07 is the position 8 set in the
    // dialog, less one.
    QCOMPARE(zoneBytes(f.received, 3).toHex(' '), QByteArray("0f 01 31 07 52 12 01 f3"));
    // Zone 3's bit was the only one set, so clearing it leaves zero.
    QCOMPARE(f.received[mem::ExpanderZoneMask.address], 0x00);
    QCOMPARE(f.page.ValueListEditor8->value(2), QStringLiteral("Периметр"));
    // Nothing outside zone 3 changed.
    for (int z = 1; z <= 32; ++z)
        if (z != 3) QCOMPARE(zoneBytes(f.received, z), zoneBytes(before, z));
}

// With every byte at 0x5A, any write the editor made would show as a difference, even a write of a
// field whose new value happened to be zero.
void TestZonesPage::zoneEditorCancelChangesNothing() {
    Fixture f;
    f.received.fill(0x5A);
    const Image before = f.received;
    Prompts::setNextDialog([&](QDialog* d) {
        auto* e = static_cast<ZoneEventDialog*>(d);
        // Changes both the type and another field before cancelling, so that neither the image nor
        // the row text may follow either change.
        pickItem(e->ComboBox10, 3);
        e->ComboBox1->setCurrentIndex(5);
        return int(QDialog::Rejected);
    });
    // Row 0, zone 1, still holds the default text it was built with.
    f.page.ValueListEditor8EditButtonClick(0);
    // Whole-image equality covers every zone, the expander mask and anything else the editor could
    // reach.
    QVERIFY(f.received == before);
    QCOMPARE(f.page.ValueListEditor8->value(0), QStringLiteral("Периметр"));
}

// A row whose text is no type opens without one; OK then leaves the type
// byte and the expander bit alone and stores the rest.
void TestZonesPage::zoneEditorWithoutType() {
    Fixture f;
    f.received = ImageBuilder(0x00).byte(mem::zoneType(2), 0x2D).byte(mem::ExpanderZoneMask, 0x02).image();
    // "Уличная" is not among the names taken from kZoneTypes, so the editor finds no type to
    // select.
    f.page.ValueListEditor8->setValue(1, QStringLiteral("Уличная"));
    int typeIndex = 0;
    Prompts::setNextDialog([&](QDialog* d) {
        auto* e = static_cast<ZoneEventDialog*>(d);
        // -1 means the type box has no current item.
        typeIndex = e->ComboBox10->currentIndex();
        // Clears the siren and expander boxes, yet the type byte and the expander bit must stay as
        // they were, because without a type those parts are not stored.
        e->CheckBox1->setChecked(false);
        e->CheckBox2->setChecked(false);
        e->ComboBox1->setCurrentIndex(1);
        return int(QDialog::Accepted);
    });
    f.page.ValueListEditor8EditButtonClick(1);
    QCOMPARE(typeIndex, -1);
    QCOMPARE(f.received[mem::zoneType(2).address], 0x2D);
    QCOMPARE(f.received[mem::ExpanderZoneMask.address], 0x02);
    // ComboBox1 index 1 is stored as TCLIP byte 1, which shows the rest of the form is still
    // saved.
    QCOMPARE(f.received[mem::zoneTclip(2).address], 0x01);
    // The row loses its unknown text and is left empty.
    QCOMPARE(f.page.ValueListEditor8->value(1), QString());
}

void TestZonesPage::expanderBoxOnlyForZonesOneToSix() {
    Fixture f;
    // Row 5 is zone 6 and row 6 is zone 7, one on each side of the last zone that shows the
    // expander box; each pass sets a fresh answer, since one setNextDialog answers one opening.
    for (int row : {5, 6}) {
        bool shown = false;
        Prompts::setNextDialog([&](QDialog* d) {
            shown = !static_cast<ZoneEventDialog*>(d)->CheckBox2->isHidden();
            return int(QDialog::Rejected);
        });
        f.page.ValueListEditor8EditButtonClick(row);
        QCOMPARE(shown, row == 5);
    }
}

// The user's pick of a zone type.
void TestZonesPage::typePickRules_data() {
    // type indexes kZoneTypes; codeShown, siren and code are what the editor must show right after
    // that pick.
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("codeShown");
    QTest::addColumn<bool>("siren");
    QTest::addColumn<QString>("code");
    // The zone's own type picked again still counts as a pick.
    QTest::addRow("the type already shown") << 0 << false << true << "134";
    QTest::addRow("perimeter") << 1 << false << true << "131";
    QTest::addRow("alarm button") << 2 << false << false << "120";
    QTest::addRow("24-hour") << 3 << true << false << "000";
}

// Opens zone 9, sets the siren box against the expected value and then picks a type, so the
// expected siren state can only come from the pick itself.
void TestZonesPage::typePickRules() {
    QFETCH(int, type);
    QFETCH(bool, codeShown);
    QFETCH(bool, siren);
    QFETCH(QString, code);
    Fixture f;
    // 0x09 is type code 1 plus the siren bit 0x08, which matches the row text "Вход/Выход", whose
    // type code is 1.
    f.received[mem::zoneType(9).address] = 0x09;  // type 1 with the siren
    f.page.ValueListEditor8->setValue(8, QStringLiteral("Вход/Выход"));
    QString caption;
    Prompts::setNextDialog([&](QDialog* d) {
        auto* e = static_cast<ZoneEventDialog*>(d);
        e->CheckBox1->setChecked(!siren);
        pickItem(e->ComboBox10, type);
        // QCOMPARE leaves its function with a bare return on failure, which cannot compile inside
        // the int-returning dialog callback, so each check runs in its own void lambda.
        [&] { QCOMPARE(e->Edit3->isHidden(), !codeShown); }();
        [&] { QCOMPARE(e->CheckBox1->isChecked(), siren); }();
        [&] { QCOMPARE(e->Edit3->text(), code); }();
        // The caption is only read here and is checked after the click, outside the callback.
        caption = e->StaticText1->text();
        return int(QDialog::Accepted);
    });
    f.page.ValueListEditor8EditButtonClick(8);
    QCOMPARE(caption, QStringLiteral("Код CID: ") + code);
    // The third column of kZoneTypes in order; e.g. "Тревожная кнопка" at index 2 stores 19 with
    // no siren, while "Периметр" stores 3 | 0x08 = 0x0B.
    const std::uint8_t typeCodes[] = {1, 3, 19, 35};
    QCOMPARE(f.received[mem::zoneType(9).address], std::uint8_t(typeCodes[type] | (siren ? 0x08 : 0)));
    // The first event-code byte carries the first digit of the code: "120" stores 1 and "000"
    // stores 0.
    QCOMPARE(f.received[mem::zoneEventCode(9).address], std::uint8_t(code[0].unicode() - '0'));
    // The row text becomes the name of the picked type.
    QCOMPARE(f.page.ValueListEditor8->value(8), q(kZoneTypes[std::size_t(type)]).section('\t', 0, 0));

    // Opening a 24-hour zone again shows its code edit.
    bool codeVisibleOnShow = false;
    // Reopening reads the type back from the stored byte, so the code edit shows on load only for
    // the 24-hour type, just as it does on a pick.
    Prompts::setNextDialog([&](QDialog* d) {
        codeVisibleOnShow = !static_cast<ZoneEventDialog*>(d)->Edit3->isHidden();
        return int(QDialog::Rejected);
    });
    f.page.ValueListEditor8EditButtonClick(8);
    QCOMPARE(codeVisibleOnShow, codeShown);
}

// Zone 4 starts with type 0x07, marked as restore on, and SMS flags 0x02. CheckBox5 follows
// CheckBox3: unchecking CheckBox3 disables CheckBox5 and clears its tick, and checking it again
// enables CheckBox5 without restoring the tick.
void TestZonesPage::restoreCheckRules() {
    Fixture f;
    f.received[mem::zoneType(4).address] = 0x07;  // restore on
    f.received[mem::zoneSmsFlags(4).address] = 0x02;
    Prompts::setNextDialog([&](QDialog* d) {
        auto* e = static_cast<ZoneEventDialog*>(d);
        [&] { QVERIFY(e->CheckBox5->isEnabled() && e->CheckBox5->isChecked()); }();
        e->CheckBox3->setChecked(false);
        [&] { QVERIFY(!e->CheckBox5->isEnabled() && !e->CheckBox5->isChecked()); }();
        e->CheckBox3->setChecked(true);
        [&] { QVERIFY(e->CheckBox5->isEnabled() && !e->CheckBox5->isChecked()); }();
        return int(QDialog::Accepted);
    });
    f.page.ValueListEditor8EditButtonClick(3);
    // The flag shown by CheckBox5 was lost when CheckBox3 was unchecked, so OK stores zero.
    QCOMPARE(f.received[mem::zoneSmsFlags(4).address], 0x00);
}

void TestZonesPage::clearGsmPopup() {
    ZoneEventDialog form;
    // 0x3FF sets all ten lower bits, one per GSM entry, so the popup action must clear every one
    // of them.
    form.CheckListBox1->setMask(0x3FF);
    QCOMPARE(form.N1->text(), QStringLiteral("Очистить"));
    // The action is attached to the list itself, which is how it appears in the list's context
    // menu.
    QVERIFY(form.CheckListBox1->actions().contains(form.N1));
    form.N1->trigger();
    QCOMPARE(form.CheckListBox1->mask(), 0u);
}

// Output 1 in "сирена по таймеру" with "Прерывистый" and partitions 1..4
// checked: after a read the partitions are cleared; after a file load the
// handler runs before the masks are set, so they stay checked in a disabled list.
void TestZonesPage::outputModesAfterDecode_data() {
    // partitions1 is the partition mask that output 1 must show after the decode.
    QTest::addColumn<DecodeVariant>("variant");
    QTest::addColumn<uint>("partitions1");
    QTest::addRow("serial read") << DecodeVariant::SerialRead << 0u;
    QTest::addRow("remote read") << DecodeVariant::RemoteRead << 0u;
    QTest::addRow("file load") << DecodeVariant::FileLoad << 0x0Fu;
}

void TestZonesPage::outputModesAfterDecode() {
    QFETCH(DecodeVariant, variant);
    QFETCH(uint, partitions1);
    Fixture f;
    const Image image = ImageBuilder(0x00)
                            .byte(mem::outputMode(1), 0x13)
                            .byte(mem::outputMode(2), 0x11)
                            .byte(mem::outputPartitions(1), 0x0F)
                            .byte(mem::outputPartitions(2), 0xA0)
                            .image();
    // Goes through DecodeImage and then showValues, so the order in which the decode sets the mode
    // and the masks decides what the page ends with.
    f.page.showValues(decoded(image, variant));
    ZonesPage& p = f.page;
    // Mode byte 0x13 shows as mode index 3 with siren pattern 1.
    QCOMPARE(p.ComboBox6->currentIndex(), 3);
    QVERIFY(!p.RadioGroup3->isHidden());
    QCOMPARE(p.RadioGroup3->itemIndex(), 1);
    // The siren mode disables the partition list in every variant; only the mask left inside it
    // differs.
    QVERIFY(!p.CheckListBox5->isEnabled());
    QCOMPARE(p.CheckListBox5->mask(), partitions1);
    // Output 2 is an indication mode: its partitions stay, its siren pattern is hidden.
    QCOMPARE(p.ComboBox8->currentIndex(), 1);
    QVERIFY(p.RadioGroup4->isHidden());
    QVERIFY(p.CheckListBox4->isEnabled());
    QCOMPARE(p.CheckListBox4->mask(), 0xA0u);

    // What the write stores: the siren bit only where the siren pattern shows.
    PageValues pages;
    // Stores through the same path as a real write: collect the page, then StoreOperatingMode into
    // a fresh config.
    p.collectValues(pages);
    Image config{};
    WriteJobList jobs;
    StoreOperatingMode(pages.zones, {config, jobs});
    QCOMPARE(config[mem::outputMode(1).address], 0x13);
    // 0x11 comes back as 0x01: the siren bit is dropped because output 2's pattern is hidden.
    QCOMPARE(config[mem::outputMode(2).address], 0x01);
    // The stored mask is whatever the list held: zero after a read, 0x0F after a file load.
    QCOMPARE(config[mem::outputPartitions(1).address], std::uint8_t(partitions1));
}

void TestZonesPage::outputModePickedByUser() {
    Fixture f;
    ZonesPage& p = f.page;
    // Starts from a non-siren mode with partitions 1 and 8 checked, mask 0x81.
    p.ComboBox6->setCurrentIndex(0);
    p.CheckListBox5->setMask(0x81);
    // Picking the siren mode clears the checked partitions and disables the list.
    p.ComboBox6->setCurrentIndex(3);  // "сирена по таймеру"
    QCOMPARE(p.CheckListBox5->mask(), 0u);
    QVERIFY(!p.CheckListBox5->isEnabled());
    QVERIFY(!p.RadioGroup3->isHidden());
    // Pattern 1 together with mode 3 is stored as 0x13.
    p.RadioGroup3->click(1);
    PageValues pages;
    p.collectValues(pages);
    Image config{};
    WriteJobList jobs;
    StoreOperatingMode(pages.zones, {config, jobs});
    QCOMPARE(config[mem::outputMode(1).address], 0x13);

    // Index 2 is not a siren mode: the list comes back enabled and the pattern group hides, so the
    // mode byte is just 0x02, without the siren bit.
    p.ComboBox6->setCurrentIndex(2);
    QVERIFY(p.CheckListBox5->isEnabled());
    QVERIFY(p.RadioGroup3->isHidden());
    // Reuses pages and config; collectValues overwrites the zone values and StoreOperatingMode
    // writes the mode byte again.
    p.collectValues(pages);
    StoreOperatingMode(pages.zones, {config, jobs});
    QCOMPARE(config[mem::outputMode(1).address], 0x02);

    // Output 2 reacts alone.
    p.ComboBox8->setCurrentIndex(4);
    QVERIFY(!p.RadioGroup4->isHidden() && !p.CheckListBox4->isEnabled());
    QVERIFY(p.RadioGroup3->isHidden() && p.CheckListBox5->isEnabled());
}

// Sends values through showValues and back through collectValues and expects them unchanged,
// including the edge values 0 and 255 and a missing output mode.
void TestZonesPage::valuesRoundTrip() {
    Fixture f;
    PageValues in;
    ZonesPageValues& v = in.zones;
    v.zoneTypeNames[0] = u"Вход/Выход";
    v.zoneTypeNames[31] = u"24х часовая";
    v.firstZoneNumber = 2;
    v.outputs[0] = OutputValues{4, 0, true, 0, false};
    // Mode -1 shows as no item selected in ComboBox8 and must come back as -1.
    v.outputs[1] = OutputValues{-1, 0, false, 0x55, true};
    v.entryDelay = 30;
    v.exitDelay = 255;
    v.sirenTime = 0;
    v.debounce = 100;
    v.buzzerOff = true;
    v.expanderFaultMask = 0x21;
    f.page.showValues(in);
    QCOMPARE(f.page.ComboBox8->currentIndex(), -1);
    QCOMPARE(f.page.Edit6->text(), QStringLiteral("30"));
    PageValues out;
    f.page.collectValues(out);
    const ZonesPageValues& w = out.zones;
    QCOMPARE(w.zoneTypeNames, v.zoneTypeNames);
    QCOMPARE(w.firstZoneNumber, 2);
    // Only mode, pattern visibility, partitions and partitions-enabled are compared for each
    // output.
    for (int o = 0; o < 2; ++o) {
        QCOMPARE(w.outputs[o].mode, v.outputs[o].mode);
        QCOMPARE(w.outputs[o].sirenPatternVisible, v.outputs[o].sirenPatternVisible);
        QCOMPARE(w.outputs[o].partitions, v.outputs[o].partitions);
        QCOMPARE(w.outputs[o].partitionsEnabled, v.outputs[o].partitionsEnabled);
    }
    QCOMPARE(w.entryDelay, 30);
    QCOMPARE(w.exitDelay, 255);
    QCOMPARE(w.sirenTime, 0);
    QCOMPARE(w.debounce, 100);
    QVERIFY(w.buzzerOff);
    QCOMPARE(w.expanderFaultMask, 0x21);
}

QTEST_MAIN(TestZonesPage)
#include "tst_zonespage.moc"
