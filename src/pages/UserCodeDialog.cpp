/*
 * Builds the user code dialog from a shared code box and adds the partition check list below it,
 * then enforces the code-99 single-partition rule on each click in that list.
 */
#include "pages/UserCodeDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "pages/PageText.h"
#include "pages/SettingWidgets.h"
#include "widgets/CheckListBox.h"

UserCodeDialog::UserCodeDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm7"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    const CodeBox code = makeCodeBox(this, QStringLiteral("Обход зон"));
    Edit1 = code.edit;
    setTypingLimit(Edit1, 4);
    CheckBox1 = code.check;
    CheckListBox1 = new CheckListBox(SettingItems("codes.partitions"), 2, code.box);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    // The fixed height holds four rows of the font, each with 6 pixels of spacing, plus an 8-pixel
    // margin.
    CheckListBox1->setFixedSize(180, 4 * (CheckListBox1->fontMetrics().height() + 6) + 8);
    code.layout->addWidget(CheckListBox1);
    const DialogButtons buttons = boxOverButtons(this, code.box);
    BitBtn2 = buttons.ok;
    BitBtn1 = buttons.cancel;
    connect(CheckListBox1, &CheckListBox::clickCheck, this, &UserCodeDialog::CheckListBox1ClickCheck);
}

void UserCodeDialog::CheckListBox1ClickCheck(int index) {
    // Code 99 acts on one partition at most.
    if (!windowTitle().contains(QStringLiteral("99")) || !CheckListBox1->isChecked(index)) return;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (i != index) CheckListBox1->setChecked(i, false);
}
