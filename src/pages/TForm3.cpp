/*
 * Builds the re-arm code dialog: a grouped code edit of at most six characters and the re-arm
 * check box, above OK and Cancel buttons, at a fixed size.
 */
#include "pages/TForm3.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TForm3::TForm3(QWidget* parent) : QDialog(parent) {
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
    BitBtn1 = new QPushButton(QStringLiteral("Отмена"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("OK"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // OK is the default button, so Enter accepts; it stands before Отмена in the row even though
    // it was created after it.
    BitBtn2->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(box);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // BitBtn1 (Отмена) rejects and BitBtn2 accepts, so the button numbers run opposite to their
    // order on screen.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);
    connect(BitBtn2, &QPushButton::clicked, this, &QDialog::accept);
}
