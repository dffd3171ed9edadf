#pragma once
// objectName "TForm10", the window's name in the module's documentation and the tests.
// The GSM number selection: "GSM 1" ... "GSM 10" in two columns of check
// boxes (CheckListBox1), with a context menu whose one item "Очистить" (N1)
// unchecks them all. The caller sets the caption to the event's label.
//
// Tests set the checks with setMask() or CheckListBox1, trigger N1, and call
// accept() or reject().

#include <QDialog>
#include <cstdint>

class QAction;
class QMenu;
class QPushButton;
class CheckListBox;

class GsmSelectionDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kNumbers = 10;

    explicit GsmSelectionDialog(QWidget* parent = nullptr);

    // Bit i = item i ("GSM i+1") checked.
    std::uint16_t mask() const;
    void setMask(std::uint16_t mask);

    // "Очистить": unchecks every item.
    void N1Click();

    CheckListBox* CheckListBox1;
    QMenu* PopupMenu1;
    QAction* N1;
    QPushButton* BitBtn1;  // OK
    QPushButton* BitBtn2;  // Cancel
};
