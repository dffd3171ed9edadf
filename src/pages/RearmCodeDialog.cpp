#include "pages/RearmCodeDialog.h"

#include "pages/PageText.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

RearmCodeDialog::RearmCodeDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TForm3"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    auto* box = new QGroupBox(QStringLiteral("Код Пользователя"), this);
    box->setObjectName(QStringLiteral("GroupBox1"));
    Edit1 = new QLineEdit(box);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaxLength(6);
    CheckBox1 = new QCheckBox(QStringLiteral("Перепостановка"), box);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->addWidget(Edit1);
    boxLayout->addWidget(CheckBox1);
    const DialogButtons buttons = makeDialogButtons(this, "BitBtn2", "BitBtn1", QStringLiteral("Отмена"));
    BitBtn2 = buttons.ok;
    BitBtn1 = buttons.cancel;
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons.row);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
