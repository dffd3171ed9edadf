#pragma once
// objectName "TPasswordDlg", the window's name in the module's documentation and the tests.
// "Введите пароль": the read password for a read, and with the two new-password
// fields shown, the password change. The edits keep their text between
// showings. OKBtn is enabled only while both new-password fields, when shown,
// hold the same non-empty text.
//
// Shown, the read password's field has the focus and its text selected.
//
// Tests set Password / Edit1 / Edit2 (the rules run on their change signals)
// and read OKBtn->isEnabled(), then accept() or reject().

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

class PasswordDialog : public QDialog {
    Q_OBJECT
public:
    explicit PasswordDialog(QWidget* parent = nullptr);

    // Shows or hides Label2, Edit1, Label3 and Edit2 together.
    void setNewPasswordVisible(bool visible);

    QLabel* Label1;
    QLineEdit* Password;
    QLabel* Label2;
    QLineEdit* Edit1;
    QLabel* Label3;
    QLineEdit* Edit2;
    QPushButton* OKBtn;
    QPushButton* CancelBtn;

    // "Новый пароль (0...65535)" edited: OK is enabled while the two new
    // passwords match and this one is not empty.
    void Edit1Change();
    // "Новый пароль подтвердить  (0...65535)" edited: the same rule.
    void Edit2Change();
    // The dialog shows: for a read, OK is enabled; for a change, the rule decides.
    void FormShow();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void applyRule(QLineEdit* changed);
};
