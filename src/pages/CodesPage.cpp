/*
 * Builds the codes tab and moves its values between the widgets and PageValues, while the code
 * editor writes partition masks and bypass bits straight into the image held by reference. The
 * code length lives in the hidden ComboBox9: RadioGroup1 only forwards to it, and ComboBox9Change
 * sets the code rows' masks, the editor's typing limit and the radio's echo, and pads codes when
 * six digits are chosen. showValues blocks every signal while filling, so loading never pads codes
 * or fires handlers.
 */
#include "pages/CodesPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include "image/MemoryMap.h"
#include "pages/PageText.h"
#include "pages/RearmCodeDialog.h"
#include "pages/SettingWidgets.h"
#include "pages/UserCodeDialog.h"
#include "widgets/CheckListBox.h"
#include "widgets/KeyValueGrid.h"
#include "widgets/Prompts.h"
#include "widgets/RadioGroup.h"
#include "widgets/UpDown.h"

namespace {

constexpr int kCodeRows = mem::kUserCodeCount;

// Codes 1..24 each have one bit in a byte that mem::codeBypassByte picks; the result is that bit
// alone.
bool bypassBit(const Image& image, int code) {
    return image[mem::codeBypassByte(code).address] & mem::codeBypassBit(code);
}

// Sets or clears only this code's bit, so the other codes sharing the byte keep theirs.
void setBypassBit(Image& image, int code, bool on) {
    std::uint8_t& byte = image[mem::codeBypassByte(code).address];
    byte = on ? std::uint8_t(byte | mem::codeBypassBit(code)) : std::uint8_t(byte & ~mem::codeBypassBit(code));
}

// The entry mask of the user codes: as many digits as the code length shows
// ("4" or "6"; four with no length chosen).
QString codeMask(int lengthIndex) {
    // Any index but 1, including -1 with nothing selected, uses item 0. If the item does not parse
    // as a number, toInt gives 0 and the mask is empty.
    return QString(SettingItems("codes.codeLength").value(lengthIndex == 1 ? 1 : 0).toInt(), QLatin1Char('0'));
}

// Adds the header, both frames and the first `rows` row heights, so the grid shows exactly that
// many rows (12 here) and scrolls for the rest. Fewer rows than asked simply shrink it.
void fitHeight(KeyValueGrid* grid, int rows) {
    int height = grid->horizontalHeader()->sizeHint().height() + 2 * grid->frameWidth();
    for (int r = 0; r < rows && r < grid->rowCount(); ++r) height += grid->rowHeight(r);
    grid->setFixedHeight(height);
}

}  // namespace

// `received` is kept by reference, so the image must outlive the page.
CodesPage::CodesPage(Image& received, QWidget* parent) : QWidget(parent), received_(received) {
    setObjectName(QStringLiteral("CodesPage"));

    GroupBox1 = new QGroupBox(QStringLiteral("Коды - Разделы"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    ValueListEditor9 = new KeyValueGrid(GroupBox1);
    ValueListEditor9->setObjectName(QStringLiteral("ValueListEditor9"));
    ValueListEditor9->setTitles(QStringLiteral("Код"), QStringLiteral("Значение"));
    QStringList keys;
    for (int n = 1; n <= kCodeRows; ++n) keys << QStringLiteral("Код %1").arg(n);
    keys << QStringLiteral("Код 99");
    ValueListEditor9->setKeys(keys);
    // The code 99 row gets the edit button but no mask: its text is never typed, because the
    // dialog empties and disables Edit1 for it.
    for (int r = 0; r <= kCode99Row; ++r) ValueListEditor9->setRowEllipsis(r, true);
    for (int r = 0; r < kCodeRows; ++r) ValueListEditor9->setRowMask(r, codeMask(0));
    ValueListEditor9->setColumnWidth(0, 90);
    fitHeight(ValueListEditor9, 12);
    ValueListEditor9->setFixedWidth(250);

    RadioGroup1 = new RadioGroup(QStringLiteral("Кол-во знаков в кодах пользователей"),
                                 SettingItems("codes.codeLength"), 2, GroupBox1);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    RadioGroup1->setItemIndex(0);
    ComboBox9 = new QComboBox(GroupBox1);
    ComboBox9->setObjectName(QStringLiteral("ComboBox9"));
    ComboBox9->addItems(SettingItems("codes.codeLength"));
    ComboBox9->setCurrentIndex(0);
    // Hidden, yet it holds the length that showValues, collectValues and sixDigits read.
    ComboBox9->hide();

    GroupBox2 = new QGroupBox(QStringLiteral("Раздел/Объект"), this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    ValueListEditor6 = new KeyValueGrid(GroupBox2);
    ValueListEditor6->setObjectName(QStringLiteral("ValueListEditor6"));
    ValueListEditor6->setTitles(QStringLiteral(" Раздел  "), QStringLiteral(" Номер объекта"));
    QStringList partitions;
    for (int p = 1; p <= 16; ++p) partitions << QStringLiteral("Раздел %1").arg(p);
    ValueListEditor6->setKeys(partitions);
    for (int r = 0; r < 16; ++r) ValueListEditor6->setRowMask(r, SettingInputMask("codes.partitionObject"));
    ValueListEditor6->setColumnWidth(0, 90);
    fitHeight(ValueListEditor6, 12);
    ValueListEditor6->setFixedWidth(230);

    GroupBox3 = new QGroupBox(QStringLiteral("Коды пользователей / перепостановочные разделы "), this);
    GroupBox3->setObjectName(QStringLiteral("GroupBox3"));
    ValueListEditor4 = new KeyValueGrid(GroupBox3);
    ValueListEditor4->setObjectName(QStringLiteral("ValueListEditor4"));
    ValueListEditor4->setTitles(QStringLiteral("Код"), QStringLiteral("Значение"));
    QStringList rearm;
    for (int k = 1; k <= 8; ++k) rearm << QStringLiteral("Код %1").arg(k);
    ValueListEditor4->setKeys(rearm);
    for (int r = 0; r < 8; ++r) ValueListEditor4->setRowEllipsis(r, true);
    CheckListBox1 = new CheckListBox(SettingItems("codes.code99Partitions"), 1, GroupBox3);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    auto* rearmLayout = new QHBoxLayout(GroupBox3);
    rearmLayout->addWidget(ValueListEditor4);
    rearmLayout->addWidget(CheckListBox1);
    // Built though never shown, so the re-arm values still travel through showValues and
    // collectValues.
    GroupBox3->hide();

    GroupBox4 = new QGroupBox(this);
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    Edit3 = new QLineEdit(GroupBox4);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    UpDown3 = SettingUpDown("codes.codeDigitCount", Edit3, 0, GroupBox4, "UpDown3");
    auto* digitLayout = new QHBoxLayout(GroupBox4);
    digitLayout->addWidget(Edit3);
    digitLayout->addWidget(UpDown3);
    GroupBox4->hide();

    SpeedButton14 = makeWriteButton(this, "SpeedButton14");

    auto* codesLayout = new QVBoxLayout(GroupBox1);
    codesLayout->addWidget(ValueListEditor9);
    codesLayout->addWidget(RadioGroup1);
    codesLayout->addStretch();
    auto* objectsLayout = new QVBoxLayout(GroupBox2);
    objectsLayout->addWidget(ValueListEditor6);
    objectsLayout->addStretch();
    auto* right = new QVBoxLayout;
    right->addStretch();
    right->addWidget(SpeedButton14);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(GroupBox1);
    layout->addWidget(GroupBox2);
    layout->addStretch();
    layout->addLayout(right);

    connect(ValueListEditor9, &KeyValueGrid::editButtonClicked, this, &CodesPage::ValueListEditor9EditButtonClick);
    connect(ValueListEditor4, &KeyValueGrid::editButtonClicked, this, &CodesPage::ValueListEditor4EditButtonClick);
    connect(RadioGroup1, &RadioGroup::itemClicked, this, &CodesPage::RadioGroup1Click);
    // Any index change of ComboBox9, whether from code or from RadioGroup1Click, runs
    // ComboBox9Change.
    connect(ComboBox9, &QComboBox::currentIndexChanged, this, &CodesPage::ComboBox9Change);
}

// The factories are called at every edit, so a dialog can be built lazily; a factory that returns
// null makes the edit do nothing.
void CodesPage::setDialogs(std::function<UserCodeDialog*()> codeDialog, std::function<RearmCodeDialog*()> rearmDialog) {
    codeDialog_ = std::move(codeDialog);
    rearmDialog_ = std::move(rearmDialog);
}

void CodesPage::setDialogs(UserCodeDialog* codeDialog, RearmCodeDialog* rearmDialog) {
    setDialogs([codeDialog] { return codeDialog; }, [rearmDialog] { return rearmDialog; });
    // A dialog given outright gets the current typing limit at once.
    codeDialogBuilt(codeDialog);
}

void CodesPage::codeDialogBuilt(UserCodeDialog* dialog) {
    userCodeDialog_ = dialog;
    if (userCodeDialog_) setTypingLimit(userCodeDialog_->Edit1, int(codeMask(ComboBox9->currentIndex()).size()));
}

bool CodesPage::sixDigits() const { return ComboBox9->currentIndex() == 1; }

void CodesPage::RadioGroup1Click() {
    // setCurrentIndex with the index already set emits no currentIndexChanged, so the masks are
    // refreshed by calling the handler directly.
    if (ComboBox9->currentIndex() == RadioGroup1->itemIndex()) {
        ComboBox9Change();
        return;
    }
    ComboBox9->setCurrentIndex(RadioGroup1->itemIndex());  // runs ComboBox9Change
}

void CodesPage::ComboBox9Change() {
    const bool six = sixDigits();
    const QString mask = codeMask(ComboBox9->currentIndex());
    for (int r = 0; r < kCodeRows; ++r) ValueListEditor9->setRowMask(r, mask);
    if (userCodeDialog_) setTypingLimit(userCodeDialog_->Edit1, int(mask.size()));
    {
        // RadioGroup1's signals are blocked while it follows the combo box, so nothing it emits
        // can re-enter RadioGroup1Click.
        const QSignalBlocker blocker(RadioGroup1);
        RadioGroup1->setItemIndex(ComboBox9->currentIndex());
    }
    // Four to six digits: a code shorter than six characters is completed
    // with "0" at its end, which is what the write stores in its empty
    // positions anyway, so the bytes stay the same. Every character is kept,
    // blanks included (a leading blank is a position of its own), and going to
    // four digits cuts nothing: switching back and forth loses no digit.
    if (six && shownLength_ != 1) {
        for (int r = 0; r < kCodeRows; ++r) {
            const QString code = ValueListEditor9->value(r);
            if (!code.trimmed().isEmpty() && code.size() < 6)
                ValueListEditor9->setValue(r, code.leftJustified(6, QLatin1Char('0')));
        }
    }
    // Remembered so that choosing six while six is already shown leaves codes shorter than six
    // untouched.
    shownLength_ = ComboBox9->currentIndex();
    ValueListEditor9->setCurrentCell(0, 1);
}

void CodesPage::ValueListEditor9EditButtonClick(int row) {
    if (row < 0 || row > kCode99Row) return;
    // No dialog yet means the click does nothing.
    UserCodeDialog* dialog = codeDialog_ ? codeDialog_() : nullptr;
    if (!dialog) return;
    dialog->setWindowTitle(ValueListEditor9->key(row));
    dialog->Edit1->setText(ValueListEditor9->value(row));
    const bool code99 = row == kCode99Row;
    const int code = row + 1;
    if (code99) {
        // Code 99 has no text of its own. Its bypass is kOptCode99Bypass in OptionFlags and its
        // partitions sit in Code99Partitions, not in the per-code bytes.
        dialog->Edit1->clear();
        dialog->Edit1->setEnabled(false);
        dialog->CheckBox1->setChecked(received_[mem::OptionFlags.address] & mem::kOptCode99Bypass);
        dialog->CheckListBox1->setMask(received_[mem::Code99Partitions.address]);
    } else {
        dialog->Edit1->setEnabled(true);
        dialog->CheckBox1->setChecked(bypassBit(received_, code));
        dialog->CheckListBox1->setMask(received_[mem::codePartitions(code).address]);
    }
    // Cancel leaves both the image and the grid unchanged.
    if (Prompts::execDialog(dialog) != QDialog::Accepted) return;
    // Only the low eight bits of the checked mask are kept, one byte per code.
    const auto mask = std::uint8_t(dialog->CheckListBox1->mask());
    if (code99) {
        received_[mem::Code99Partitions.address] = mask;
        // The working copy that saving a project file and the write-all
        // command store must not keep the old partitions.
        CheckListBox1->setMask(mask);
        // Only kOptCode99Bypass changes; the other option bits stay as they were.
        std::uint8_t& flags = received_[mem::OptionFlags.address];
        flags = dialog->CheckBox1->isChecked() ? std::uint8_t(flags | mem::kOptCode99Bypass)
                                               : std::uint8_t(flags & ~mem::kOptCode99Bypass);
    } else {
        setBypassBit(received_, code, dialog->CheckBox1->isChecked());
        // The code text goes back to the grid only; collectValues later carries it into userCodes.
        ValueListEditor9->setValue(row, dialog->Edit1->text());
        received_[mem::codePartitions(code).address] = mask;
    }
}

// rearmCodeIndex names at most one of codes 1..8, with 0 for none.
void CodesPage::ValueListEditor4EditButtonClick(int row) {
    if (row < 0 || row >= 8) return;
    RearmCodeDialog* dialog = rearmDialog_ ? rearmDialog_() : nullptr;
    if (!dialog) return;
    const int k = row + 1;
    dialog->setWindowTitle(ValueListEditor4->key(row));
    dialog->Edit1->setText(ValueListEditor4->value(row));
    dialog->CheckBox1->setChecked(rearmCodeIndex == k);
    if (Prompts::execDialog(dialog) != QDialog::Accepted) return;
    ValueListEditor4->setValue(row, dialog->Edit1->text());
    // Checking makes this code the chosen one. Unchecking clears the choice only if it was this
    // code, so another code's choice survives.
    if (dialog->CheckBox1->isChecked())
        rearmCodeIndex = std::uint8_t(k);
    else if (rearmCodeIndex == k)
        rearmCodeIndex = 0;
}

void CodesPage::showValues(const PageValues& pages) {
    const CodesPageValues& v = pages.codes;
    const QSignalBlocker b1(ValueListEditor9), b2(ValueListEditor6), b3(ValueListEditor4), b4(ComboBox9),
        b5(RadioGroup1), b6(Edit3), b7(CheckListBox1);
    // Any stored length but 1 shows as four digits.
    ComboBox9->setCurrentIndex(v.codeLength == 1 ? 1 : 0);
    RadioGroup1->setItemIndex(ComboBox9->currentIndex());
    // Set to what is now shown, so the next switch to six pads codes that came from a four-digit
    // decode.
    shownLength_ = ComboBox9->currentIndex();
    const QString mask = codeMask(ComboBox9->currentIndex());
    for (int r = 0; r < kCodeRows; ++r) {
        ValueListEditor9->setValue(r, toQt(v.userCodes[r]));
        ValueListEditor9->setRowMask(r, mask);
    }
    // The code 99 row is always shown empty.
    ValueListEditor9->setValue(kCode99Row, QString());
    if (userCodeDialog_) setTypingLimit(userCodeDialog_->Edit1, int(mask.size()));
    for (int r = 0; r < 16; ++r) ValueListEditor6->setValue(r, toQt(v.partitionObjects[r]));
    for (int r = 0; r < 8; ++r) ValueListEditor4->setValue(r, toQt(v.rearmCodes[r]));
    UpDown3->setPosition(v.codeDigitCount);
    rearmCodeIndex = v.rearmCodeIndex;
    // The code 99 partitions are kept here, and the code 99 editor keeps this widget in step with
    // the image.
    CheckListBox1->setMask(v.code99Partitions);
    // After a decode the first code is the current row, ready for its dialog.
    ValueListEditor9->setCurrentCell(0, 1);
}

// Per-code partition masks and bypass bits are not set by this method; the dialog already wrote
// them into the image.
void CodesPage::collectValues(PageValues& pages) const {
    CodesPageValues& v = pages.codes;
    v.codeLength = ComboBox9->currentIndex() == 1 ? 1 : 0;
    for (int r = 0; r < kCodeRows; ++r) v.userCodes[r] = toU16(ValueListEditor9->value(r));
    for (int r = 0; r < 16; ++r) v.partitionObjects[r] = toU16(ValueListEditor6->value(r));
    for (int r = 0; r < 8; ++r) v.rearmCodes[r] = toU16(ValueListEditor4->value(r));
    v.codeDigitCount = UpDown3->position();
    v.rearmCodeIndex = rearmCodeIndex;
    v.code99Partitions = std::uint8_t(CheckListBox1->mask());
}
