/*
 * Builds the GSM numbers tab and moves its values between the widgets and the page's value
 * structure. showValues fills the grid and the slot-indexed function, partition and code tables,
 * then redraws the key column. The edit button of a number row opens GsmNumberDialog, writes the
 * accepted answer back to the grid and tables, and redraws again. collectValues reads the same
 * widgets and tables back. The functions table is shared by the key-column drawing, the dialog
 * handler and both value methods.
 */
#include "pages/GsmPage.h"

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

#include "image/Encoder.h"
#include "image/MemoryMap.h"
#include "pages/GsmNumberDialog.h"
#include "pages/PageText.h"
#include "pages/SettingWidgets.h"
#include "widgets/KeyValueGrid.h"
#include "widgets/Prompts.h"
#include "widgets/UpDown.h"

namespace {

// Builds one hidden input-alarm group: a combo box for the alarm number and a key edit with its
// arrows. These are returned through the reference arguments so the page keeps pointers to them.
QGroupBox* inputAlarmBox(const QString& caption, const char* name, QComboBox*& combo, QLineEdit*& edit, UpDown*& updown,
                         const char* comboName, const char* editName, const char* upDownName, QWidget* parent) {
    auto* box = new QGroupBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    combo = new QComboBox(box);
    combo->setObjectName(QString::fromLatin1(comboName));
    edit = new QLineEdit(box);
    edit->setObjectName(QString::fromLatin1(editName));
    edit->setMaxLength(SettingMaxLength("gsm.inputAlarmKey"));
    edit->setFixedWidth(30);
    updown = SettingUpDown("gsm.inputAlarmKey", edit, 1, box, upDownName);
    auto* grid = new QGridLayout(box);
    grid->addWidget(new QLabel(QStringLiteral("GSM номер тревоги"), box), 0, 0);
    grid->addWidget(combo, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Ключ тревоги"), box), 1, 0);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    row->addWidget(edit);
    row->addWidget(updown);
    row->addStretch();
    grid->addLayout(row, 1, 1);
    box->hide();
    return box;
}

}  // namespace

GsmPage::GsmPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("GsmPage"));
    ValueListEditor3 = new KeyValueGrid(this);
    ValueListEditor3->setObjectName(QStringLiteral("ValueListEditor3"));
    ValueListEditor3->setTitles(QStringLiteral("GSM номер"), QStringLiteral("Значение"));
    QStringList keys;
    for (int n = 1; n <= mem::kGsmNumberCount; ++n) keys << QStringLiteral("GSM номер %1").arg(n);
    keys << QStringLiteral("Код Страны");
    ValueListEditor3->setKeys(keys);
    // Only the ten number rows get the ellipsis button. The country code row is edited in place
    // through its input mask.
    for (int r = 0; r < mem::kGsmNumberCount; ++r) ValueListEditor3->setRowEllipsis(r, true);
    ValueListEditor3->setRowMask(kCountryRow, SettingInputMask("gsm.countryCode"));
    ValueListEditor3->setColumnWidth(0, 230);
    ValueListEditor3->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Sums the header, both frame edges and every row height, so all eleven rows show with the
    // vertical scroll bar off.
    int height = ValueListEditor3->horizontalHeader()->sizeHint().height() + 2 * ValueListEditor3->frameWidth();
    for (int r = 0; r < ValueListEditor3->rowCount(); ++r) height += ValueListEditor3->rowHeight(r);
    ValueListEditor3->setFixedSize(460, height);

    GroupBox3 = inputAlarmBox(QStringLiteral("Вход 1, параметры тревоги"), "GroupBox3", ComboBox1, Edit1, UpDown1,
                              "ComboBox1", "Edit1", "UpDown1", this);
    GroupBox4 = inputAlarmBox(QStringLiteral("Вход 2, параметры тревоги"), "GroupBox4", ComboBox2, Edit2, UpDown2,
                              "ComboBox2", "Edit2", "UpDown2", this);
    // The alarm-number lists: "Нет", then the numbers.
    for (QComboBox* combo : {ComboBox1, ComboBox2}) combo->addItems(SettingItems("gsm.inputAlarmGsm"));

    SpeedButton12 = makeWriteButton(this, "SpeedButton12");

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* top = new QHBoxLayout;
    top->addWidget(ValueListEditor3);
    top->addStretch();
    auto* right = new QVBoxLayout;
    right->addStretch();
    right->addWidget(SpeedButton12);
    top->addLayout(right);
    layout->addLayout(top);
    layout->addWidget(GroupBox3);
    layout->addWidget(GroupBox4);
    layout->addStretch();

    connect(ValueListEditor3, &KeyValueGrid::editButtonClicked, this, &GsmPage::ValueListEditor3EditButtonClick);
}

QString GsmPage::functionSuffix(std::uint8_t code) {
    // Item 0 ("Нет") gets no suffix. Any other item gives its combo text in parentheses: code 4
    // maps to item 2, and the key gets that item's text wrapped in "(" and ")".
    const int item = GsmFunctionItem(code);
    return item == 0 ? QString() : QLatin1Char('(') + SettingItems("gsm.function").value(item) + QLatin1Char(')');
}

QColor GsmPage::functionColour(std::uint8_t code) {
    // The switch lists the same four codes as the function translation. Code 0 and any other code
    // fall to black.
    switch (code) {
    case 1: return QColor(255, 0, 0);
    case 4: return QColor(0, 128, 0);
    case 7: return QColor(0, 0, 255);
    case 2: return QColor(128, 0, 0);
    default: return QColor(0, 0, 0);
    }
}

void GsmPage::ValueListEditor3DrawCell() {
    for (int n = 1; n <= mem::kGsmNumberCount; ++n) {
        // Rows are numbered 1..10, but the tables are read by slot through mem::gsmSlot.
        const std::uint8_t code = functions[mem::gsmSlot(n)];
        ValueListEditor3->setKeyDisplay(n - 1, QStringLiteral("GSM номер %1").arg(n) + functionSuffix(code),
                                        functionColour(code));
    }
}

void GsmPage::ValueListEditor3EditButtonClick(int row) {
    // The country row and out-of-range rows have no dialog. A missing factory or a null dialog
    // also ends the edit here.
    if (row < 0 || row >= mem::kGsmNumberCount) return;
    GsmNumberDialog* dialog = gsmNumberDialog_ ? gsmNumberDialog_() : nullptr;
    if (!dialog) return;
    const int number = row + 1;
    const int slot = mem::gsmSlot(number);
    dialog->setWindowTitle(QStringLiteral("GSM номер %1").arg(number));
    dialog->Edit1->setText(toQt(GsmNumberOfCell(toU16(ValueListEditor3->value(row)))));
    // Resetting to None and the arrows to 1 first clears what the previous row left in the shared
    // dialog. It also makes the next setCurrentIndex a real change for any item other than None,
    // so the visibility handler runs.
    dialog->ComboBox1->setCurrentIndex(GsmNumberDialog::None);
    dialog->UpDown1->setPosition(1);
    dialog->UpDown2->setPosition(1);
    dialog->ComboBox1->setCurrentIndex(GsmNumberDialog::itemOfFunction(functions[slot]));
    // Partition and code number are loaded only for code 7 (item ArmDisarm). Other rows open with
    // both at 1.
    if (functions[slot] == 7) {
        dialog->UpDown1->setPosition(partitions[slot]);
        dialog->UpDown2->setPosition(codeNumbers[slot]);
    }
    // On cancel, the grid and tables stay unchanged.
    if (Prompts::execDialog(dialog) != QDialog::Accepted) return;
    ValueListEditor3->setValue(row, dialog->Edit1->text());
    functions[slot] = GsmNumberDialog::functionOfItem(dialog->ComboBox1->currentIndex());
    // For other functions, the stored partition and code number keep their previous values.
    if (functions[slot] == 7) {
        partitions[slot] = std::uint8_t(dialog->UpDown1->position());
        codeNumbers[slot] = std::uint8_t(dialog->UpDown2->position());
    }
    // Redraws every key, so the edited row's suffix and colour follow its new function.
    ValueListEditor3DrawCell();
}

void GsmPage::showValues(const PageValues& pages) {
    const GsmPageValues& v = pages.gsm;
    // Signals are blocked while values are pushed in, so no change handler treats the load as an
    // edit.
    const QSignalBlocker b1(ValueListEditor3), b2(ComboBox1), b3(ComboBox2), b4(Edit1), b5(Edit2);
    for (int r = 0; r < mem::kGsmNumberCount; ++r) ValueListEditor3->setValue(r, toQt(v.numbers[r]));
    ValueListEditor3->setValue(kCountryRow, toQt(v.countryCode));
    functions = v.functions;
    partitions = v.partitions;
    codeNumbers = v.codeNumbers;
    // A stored index past the end of the list shows as no selection (-1).
    ComboBox1->setCurrentIndex(v.inputAlarmGsm1 < ComboBox1->count() ? v.inputAlarmGsm1 : -1);
    ComboBox2->setCurrentIndex(v.inputAlarmGsm2 < ComboBox2->count() ? v.inputAlarmGsm2 : -1);
    UpDown1->setPosition(v.inputAlarmKey1);
    UpDown2->setPosition(v.inputAlarmKey2);
    ValueListEditor3DrawCell();
}

// Reads back the fields showValues wrote. Numbers and the country code come from the grid cell
// texts; functions, partitions and code numbers come from the working tables.
void GsmPage::collectValues(PageValues& pages) const {
    GsmPageValues& v = pages.gsm;
    for (int r = 0; r < mem::kGsmNumberCount; ++r) v.numbers[r] = toU16(ValueListEditor3->value(r));
    v.countryCode = toU16(ValueListEditor3->value(kCountryRow));
    v.functions = functions;
    v.partitions = partitions;
    v.codeNumbers = codeNumbers;
    v.inputAlarmGsm1 = ComboBox1->currentIndex();
    v.inputAlarmGsm2 = ComboBox2->currentIndex();
    v.inputAlarmKey1 = UpDown1->position();
    v.inputAlarmKey2 = UpDown2->position();
}
