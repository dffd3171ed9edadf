#pragma once
// objectName "TForm7", the window's name in the module's documentation and the tests.
// The user code editor: the digits (Edit1, 4 or 6 characters with the code
// length), the zone bypass (CheckBox1 "Обход зон") and the partitions
// (CheckListBox1, "Раздел 1".."Раздел 8" in two columns). For code 99 (its
// caption contains "99") at most one partition can be checked.
//
// Tests set the fields, use CheckListBox1->toggle(i) for the user's clicks
// (the code-99 rule runs on them) and call accept() or reject().

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class CheckListBox;

class UserCodeDialog : public QDialog {
    Q_OBJECT
public:
    explicit UserCodeDialog(QWidget* parent = nullptr);

    QLineEdit* Edit1;
    QCheckBox* CheckBox1;
    CheckListBox* CheckListBox1;
    QPushButton* BitBtn1;  // "Отмена"
    QPushButton* BitBtn2;  // OK

    // The code's partitions: for code 99 a single choice.
    void CheckListBox1ClickCheck(int index);
};
