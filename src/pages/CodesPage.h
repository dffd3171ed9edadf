#pragma once
// Tab "Коды и Разделы": the 24 user codes and code 99 (ValueListEditor9, edited
// through UserCodeDialog, which changes the partition masks and bypass flags in
// ReceivedImage itself), the code length (RadioGroup1 mirrored by the hidden
// ComboBox9), the object number of each partition (ValueListEditor6), the
// hidden re-arm codes (ValueListEditor4 with RearmCodeDialog and CheckListBox1), the
// hidden code digit count (Edit3 / UpDown3) and the write button SpeedButton14.
//
// Tests queue a dialog answer with Prompts::setNextDialog and call
// ValueListEditor9EditButtonClick(row), click RadioGroup1, or use showValues /
// collectValues.

#include <QWidget>
#include <functional>

#include "image/Image.h"
#include "pages/SettingsPage.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QToolButton;
class CheckListBox;
class KeyValueGrid;
class RadioGroup;
class RearmCodeDialog;
class UserCodeDialog;
class UpDown;

class CodesPage : public QWidget, public SettingsPage {
    Q_OBJECT
public:
    static constexpr int kCode99Row = 24;

    CodesPage(Image& received, QWidget* parent = nullptr);
    // The two editors, asked for when a row is edited: the window builds its
    // dialogs the first time they open, and says so through codeDialogBuilt
    // so the code editor takes the length the page shows.
    void setDialogs(std::function<UserCodeDialog*()> codeDialog, std::function<RearmCodeDialog*()> rearmDialog);
    void setDialogs(UserCodeDialog* codeDialog, RearmCodeDialog* rearmDialog);
    void codeDialogBuilt(UserCodeDialog* dialog);

    void showValues(const PageValues& pages) override;
    void collectValues(PageValues& pages) const override;

    // Row 0..23: codes 1..24; row 24: code 99.
    void ValueListEditor9EditButtonClick(int row);
    // Row 0..7: re-arm codes 1..8 of the hidden grid.
    void ValueListEditor4EditButtonClick(int row);
    // "Кол-во знаков в кодах пользователей": selects the same item in ComboBox9.
    void RadioGroup1Click();
    // The hidden code length ("4" / "6"): the code rows' mask and the code dialog's limit.
    void ComboBox9Change();
    bool sixDigits() const;

    QGroupBox* GroupBox1;  // "Коды - Разделы"
    KeyValueGrid* ValueListEditor9;
    RadioGroup* RadioGroup1;
    QComboBox* ComboBox9;
    QGroupBox* GroupBox2;  // "Раздел/Объект"
    KeyValueGrid* ValueListEditor6;
    QGroupBox* GroupBox3;  // re-arm codes, never shown
    KeyValueGrid* ValueListEditor4;
    CheckListBox* CheckListBox1;
    QGroupBox* GroupBox4;  // code digit count, never shown
    QLineEdit* Edit3;
    UpDown* UpDown3;
    QToolButton* SpeedButton14;

    std::uint8_t rearmCodeIndex = 0;

private:
    Image& received_;
    std::function<UserCodeDialog*()> codeDialog_;
    std::function<RearmCodeDialog*()> rearmDialog_;
    // The code editor once built; its typing limit follows ComboBox9.
    UserCodeDialog* userCodeDialog_ = nullptr;
    int shownLength_ = 0;
};
