#pragma once
// objectName "TForm2", the window's name in the module's documentation and the tests.
// The GSM number editor: the number (Edit1, up to 10 characters), its function
// (ComboBox1) and, for "Постановка/Снятие", the user code (Edit3 / UpDown2,
// 1..24) over the label "Код:    99". The partition controls (Edit2 /
// UpDown1, 1..8) are never shown.
//
// Tests fill Edit1, pick ComboBox1 (the visibility rule runs on its change)
// and call accept() or reject(); functionCode() / setFunctionCode() translate
// between the combo box items and the stored function codes.

#include <QDialog>
#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class UpDown;

class GsmNumberDialog : public QDialog {
    Q_OBJECT
public:
    explicit GsmNumberDialog(QWidget* parent = nullptr);

    enum Item { None = 0, Control = 1, Rearm = 2, ArmDisarm = 3, Service = 4 };
    // Stored codes 0, 1, 4, 7, 2 for the items in order; another code selects "Нет".
    static int itemOfFunction(std::uint8_t code);
    static std::uint8_t functionOfItem(int item);

    QLineEdit* Edit1;
    QComboBox* ComboBox1;
    QLabel* Label3;
    QLineEdit* Edit2;
    UpDown* UpDown1;
    QLabel* Label4;
    QLineEdit* Edit3;
    UpDown* UpDown2;
    QPushButton* BitBtn1;
    QPushButton* BitBtn2;

    // Shows the code controls for "Постановка/Снятие", the bare label for
    // "Перепостановка", nothing for the others.
    void ComboBox1Change();
    void FormShow() { ComboBox1Change(); }

protected:
    void showEvent(QShowEvent* event) override;
};
