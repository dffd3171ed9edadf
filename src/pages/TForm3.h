#pragma once
// The re-arm code editor of the hidden re-arm grid: the code (Edit1, up to 6
// characters) and whether it is the re-arm code (CheckBox1 "Перепостановка").
//
// Tests fill Edit1 / CheckBox1 and call accept() or reject().

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

class TForm3 : public QDialog {
    Q_OBJECT
public:
    explicit TForm3(QWidget* parent = nullptr);

    QLineEdit* Edit1;
    QCheckBox* CheckBox1;
    QPushButton* BitBtn1;  // "Отмена"
    QPushButton* BitBtn2;  // OK
};
