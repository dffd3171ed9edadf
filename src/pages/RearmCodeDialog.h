#pragma once
// objectName "TForm3", the window's name in the module's documentation and the tests.
// The re-arm code editor of the hidden re-arm grid: the code (Edit1, up to 6
// characters) and whether it is the re-arm code (CheckBox1 "Перепостановка").
//
// Tests fill Edit1 / CheckBox1 and call accept() or reject().

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class RearmCodeDialog : public QDialog {
    Q_OBJECT
public:
    explicit RearmCodeDialog(QWidget* parent = nullptr);

    QLineEdit* Edit1;
    QCheckBox* CheckBox1;
    QPushButton* BitBtn1;  // "Отмена"
    QPushButton* BitBtn2;  // OK
};
