/*
 * Builds the GSM number editor and keeps its code controls in step with the chosen function. The
 * constructor lays out the number, function, partition and code rows in a grid, hides the
 * partition row, connects the function combo box to ComboBox1Change and runs it once. showEvent
 * runs the same rule again through FormShow each time the dialog opens. The static translations
 * between combo items and stored codes hand off to GsmFunctionItem and GsmFunctionCode.
 */
#include "pages/GsmNumberDialog.h"

#include "pages/PageText.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "pages/SettingWidgets.h"
#include "widgets/InputLimits.h"
#include "widgets/UpDown.h"

GsmNumberDialog::GsmNumberDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm2"));
    setWindowTitle(QStringLiteral("GSM номер"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    auto* label1 = named<QLabel>("Label1", QStringLiteral("Номер"), this);
    Edit1 = named<QLineEdit>("Edit1", this);
    Edit1->setMaxLength(SettingMaxLength("gsm.number"));
    SayInputLimit(Edit1, SettingCharset("gsm.number"));
    auto* label2 = named<QLabel>("Label2", QStringLiteral("Функция"), this);
    ComboBox1 = named<QComboBox>("ComboBox1", this);
    ComboBox1->addItems(SettingItems("gsm.function"));
    Label3 = named<QLabel>("Label3", QStringLiteral("Разделы"), this);
    Edit2 = numberEdit(this, "Edit2", 36);
    // Both number edits are read-only. Their values are set and read through the UpDown1 and
    // UpDown2 positions, not typed.
    Edit2->setReadOnly(true);
    UpDown1 = SettingUpDown("gsm.partition", Edit2, 1, this, "UpDown1");
    Label4 = named<QLabel>("Label4", QStringLiteral("Код:    99"), this);
    Edit3 = numberEdit(this, "Edit3", 36);
    Edit3->setReadOnly(true);
    UpDown2 = SettingUpDown("gsm.codeNumber", Edit3, 1, this, "UpDown2");
    const DialogButtons buttons = makeDialogButtons(this, "BitBtn1", "BitBtn2", QStringLiteral("Отменить"));
    BitBtn1 = buttons.ok;
    BitBtn2 = buttons.cancel;

    auto* grid = new QGridLayout(this);
    grid->addWidget(label1, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(label2, 1, 0);
    grid->addWidget(ComboBox1, 1, 1);
    auto* partitions = new QHBoxLayout;
    partitions->setSpacing(0);
    partitions->addWidget(Edit2);
    partitions->addWidget(UpDown1);
    partitions->addStretch();
    grid->addWidget(Label3, 2, 0);
    grid->addLayout(partitions, 2, 1);
    // The code edit sits over the "99" end of the label: with the edit shown
    // the label reads "Код:" and the chosen number; without it, "Код:    99".
    auto* codeCell = new QWidget(this);
    codeCell->setObjectName(QStringLiteral("CodeCell"));
    Label4->setParent(codeCell);
    Edit3->setParent(codeCell);
    UpDown2->setParent(codeCell);
    const int labelWidth = Label4->sizeHint().width();
    const int codeX = Label4->fontMetrics().horizontalAdvance(QStringLiteral("Код: "));
    // The cell is as wide as the whole label or as the edit and arrows placed after "Код: ",
    // whichever is wider, plus 4 pixels. For example, a 70-pixel label with codeX 30 gives max(70,
    // 30 + 36 + 16) + 4 = 86. The height is at least 22.
    codeCell->setFixedSize(qMax(labelWidth, codeX + 36 + 16) + 4, qMax(Edit3->sizeHint().height(), 22));
    Label4->move(0, (codeCell->height() - Label4->sizeHint().height()) / 2);
    Label4->resize(Label4->sizeHint());
    // Edit3 starts where "Код: " ends, so it covers the rest of the label. UpDown2 follows right
    // after the edit's 36 pixels.
    Edit3->setGeometry(codeX, 0, 36, codeCell->height());
    UpDown2->setGeometry(codeX + 36, 0, 16, codeCell->height());
    grid->addWidget(codeCell, 3, 0, 1, 2);
    grid->addLayout(buttons.row, 4, 0, 1, 2);
    grid->setSizeConstraint(QLayout::SetFixedSize);

    // ComboBox1Change never shows these, so the partition row stays hidden for every function.
    Label3->hide();
    Edit2->hide();
    UpDown1->hide();

    connect(ComboBox1, &QComboBox::currentIndexChanged, this, &GsmNumberDialog::ComboBox1Change);
    // Sets the visibility for the item that is current after addItems.
    ComboBox1Change();
}

int GsmNumberDialog::itemOfFunction(std::uint8_t code) { return GsmFunctionItem(code); }

std::uint8_t GsmNumberDialog::functionOfItem(int item) { return GsmFunctionCode(item); }

void GsmNumberDialog::ComboBox1Change() {
    const int item = ComboBox1->currentIndex();
    Label4->setVisible(item == ArmDisarm || item == Rearm);
    Edit3->setVisible(item == ArmDisarm);
    UpDown2->setVisible(item == ArmDisarm);
    if (item == ArmDisarm) {
        // The edit and arrows overlap Label4, and raising them keeps them drawn over its "99".
        Edit3->raise();
        UpDown2->raise();
    }
}

void GsmNumberDialog::showEvent(QShowEvent* event) {
    // Runs the visibility rule before showing. A dialog whose item was set without a change signal
    // still shows the matching controls.
    FormShow();
    QDialog::showEvent(event);
}
