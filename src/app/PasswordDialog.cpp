#include "app/PasswordDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStatusBar>

PasswordDialog::PasswordDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TPasswordDlg"));
    setWindowTitle(QStringLiteral("Введите пароль"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);

    auto makeEdit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(5);
        e->setEchoMode(QLineEdit::Password);
        // One "*" per character, whatever dot the style would draw.
        e->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
        e->setFixedWidth(90);
        return e;
    };
    auto makeLabel = [this](const char* name, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QString::fromLatin1(name));
        return l;
    };
    Label1 = makeLabel("Label1", QStringLiteral("Пароль на чтение"));
    Password = makeEdit("Password");
    Label2 = makeLabel("Label2", QStringLiteral("Новый пароль (0...65535)"));
    Edit1 = makeEdit("Edit1");
    Label3 = makeLabel("Label3", QStringLiteral("Новый пароль подтвердить  (0...65535)"));
    Edit2 = makeEdit("Edit2");
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(QStringLiteral("Cancel"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setSizeGripEnabled(false);

    auto* grid = new QGridLayout;
    grid->addWidget(Label1, 0, 0);
    grid->addWidget(Password, 1, 0);
    grid->addWidget(Label2, 2, 0);
    grid->addWidget(Edit1, 3, 0);
    grid->addWidget(Label3, 4, 0);
    grid->addWidget(Edit2, 5, 0);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    buttons->addStretch();
    grid->addLayout(buttons, 0, 1, 6, 1);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    grid->setContentsMargins(9, 9, 9, 9);
    outer->addLayout(grid);
    outer->addWidget(status);
    outer->setSizeConstraint(QLayout::SetFixedSize);

    Label3->hide();
    Edit2->hide();

    // The module compares five digits; a shorter current password ends a
    // password change without a word, so the field says what it takes.
    Password->setPlaceholderText(QStringLiteral("5 цифр"));
    Password->setToolTip(QStringLiteral("5 цифр, например 00123"));
    Edit1->setToolTip(QStringLiteral("Число от 0 до 65535"));
    Edit2->setToolTip(QStringLiteral("Число от 0 до 65535, ещё раз"));

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(Edit1, &QLineEdit::textChanged, this, &PasswordDialog::Edit1Change);
    connect(Edit2, &QLineEdit::textChanged, this, &PasswordDialog::Edit2Change);
}

void PasswordDialog::setNewPasswordVisible(bool visible) {
    for (QWidget* w : {static_cast<QWidget*>(Label2), static_cast<QWidget*>(Edit1), static_cast<QWidget*>(Label3),
                       static_cast<QWidget*>(Edit2)})
        w->setVisible(visible);
}

void PasswordDialog::applyRule(QLineEdit* changed) {
    OKBtn->setEnabled(Edit1->text() == Edit2->text() && !changed->text().isEmpty());
}

// The rules look at whether a field is meant to be shown, not whether the
// dialog is on screen yet, so they work the same before and after showing.
void PasswordDialog::Edit1Change() {
    if (!Edit1->isHidden()) applyRule(Edit1);
}

void PasswordDialog::Edit2Change() {
    if (!Edit2->isHidden()) applyRule(Edit2);
}

void PasswordDialog::FormShow() {
    // For a read only the read password is asked: OK must not stay disabled
    // from an earlier, unfinished password change.
    if (Edit1->isHidden())
        OKBtn->setEnabled(true);
    else
        Edit1Change();
}

void PasswordDialog::showEvent(QShowEvent* event) {
    FormShow();
    QDialog::showEvent(event);
    // The text kept from the last time is masked: selected, what is typed
    // replaces it instead of being added to digits nobody can see.
    Password->setFocus(Qt::OtherFocusReason);
    Password->selectAll();
}
