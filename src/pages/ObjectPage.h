#pragma once
// Tab "Объект": object, receiver and line numbers (ValueListEditor1), the IP
// connection (ValueListEditor2), the IP timing and option switches, the SIM
// PIN with its warning frame Shape1, the second-address mode (RadioGroup2) and
// the write button SpeedButton9. The timing rows and the two switches are the
// advanced controls that "Дополнительно" shows.
//
// Tests find the widgets by their design names, or use showValues /
// collectValues with ObjectPageValues.

#include <QWidget>

#include "pages/SettingsPage.h"

class QCheckBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QToolButton;
class KeyValueGrid;
class RadioGroup;
class UpDown;

class ObjectPage : public QWidget, public SettingsPage {
    Q_OBJECT
public:
    explicit ObjectPage(QWidget* parent = nullptr);

    void showValues(const PageValues& pages) override;
    void collectValues(PageValues& pages) const override;

    void setAdvancedVisible(bool visible);
    bool advancedVisible() const { return advanced_; }
    // Shows Shape1 when the PIN is on but not exactly four characters long.
    void updatePinFrame();

    QGroupBox* GroupBox1;
    KeyValueGrid* ValueListEditor1;
    KeyValueGrid* ValueListEditor2;
    QLineEdit* Edit4;
    UpDown* UpDown4;
    QLabel* Label10;  // "Кол-во попыток IP1"
    QLineEdit* Edit9;
    UpDown* UpDown8;
    QLabel* Label11;  // "Кол-во попыток IP2"
    QLineEdit* Edit10;
    UpDown* UpDown9;
    QLabel* Label9;  // "Время попытки, сек."
    QLineEdit* Edit8;
    UpDown* UpDown7;
    QCheckBox* CheckBox2;
    QCheckBox* CheckBox4;
    QGroupBox* GroupBox5;  // PIN
    QCheckBox* CheckBox1;
    QLineEdit* Edit5;
    QFrame* Shape1;
    RadioGroup* RadioGroup2;
    QToolButton* SpeedButton9;
    QToolButton* SpeedButton7;  // "Считать", never shown

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // "IP адрес" or "IP адрес 2" shown in its one form (DottedAddress.h).
    void showAddress(int row);

    bool advanced_ = false;
};
