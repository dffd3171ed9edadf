#include "pages/UserCodeDialog.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "pages/CheckListBox.h"
#include "pages/PageText.h"

UserCodeDialog::UserCodeDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm7"));
    setWindowFlags(Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    auto* box = new QGroupBox(QStringLiteral("Код Пользователя"), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    Edit1 = new QLineEdit(box);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    setTypingLimit(Edit1, 4);
    CheckBox1 = new QCheckBox(QStringLiteral("Обход зон"), box);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    QStringList partitions;
    for (int i = 1; i <= 8; ++i) partitions << QStringLiteral("Раздел %1").arg(i);
    CheckListBox1 = new CheckListBox(partitions, 2, box);
    CheckListBox1->setObjectName(QStringLiteral("CheckListBox1"));
    CheckListBox1->setFixedSize(180, 4 * (CheckListBox1->fontMetrics().height() + 6) + 8);
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(Edit1);
    boxLayout->addWidget(CheckBox1);
    boxLayout->addWidget(CheckListBox1);
    const DialogButtons buttons = makeDialogButtons(this, "BitBtn2", "BitBtn1", QStringLiteral("Отмена"));
    BitBtn2 = buttons.ok;
    BitBtn1 = buttons.cancel;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    connect(CheckListBox1, &CheckListBox::clickCheck, this, &UserCodeDialog::CheckListBox1ClickCheck);
}

void UserCodeDialog::CheckListBox1ClickCheck(int index) {
    // Code 99 acts on one partition at most.
    if (!windowTitle().contains(QStringLiteral("99")) || !CheckListBox1->isChecked(index)) return;
    for (int i = 0; i < CheckListBox1->count(); ++i)
        if (i != index) CheckListBox1->setChecked(i, false);
}
