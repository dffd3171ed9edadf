#pragma once
// Tab "GSM номера": the ten numbers and the country code (ValueListEditor3),
// the per-number working tables (function, partition, user code number),
// the hidden input-alarm fields (ComboBox1/2, Edit1/2 with UpDown1/2) and the
// write button SpeedButton12. The number dialog is GsmNumberDialog; the key column
// shows each number's function as a coloured suffix.
//
// Tests queue a dialog answer with Prompts::setNextDialog and call
// ValueListEditor3EditButtonClick(row), or use showValues / collectValues.

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

#include "pages/SettingsPage.h"

class QComboBox;
class QGroupBox;
class QLineEdit;
class QToolButton;
class KeyValueGrid;
class GsmNumberDialog;
class UpDown;

class GsmPage : public QWidget, public SettingsPage {
    Q_OBJECT
public:
    static constexpr int kCountryRow = 10;

    explicit GsmPage(QWidget* parent = nullptr);
    // The number editor, asked for when a row is edited: the window builds its
    // dialogs the first time they open.
    void setDialog(std::function<GsmNumberDialog*()> dialog) { gsmNumberDialog_ = std::move(dialog); }
    void setDialog(GsmNumberDialog* dialog) {
        setDialog([dialog] { return dialog; });
    }

    void showValues(const PageValues& pages) override;
    void collectValues(PageValues& pages) const override;

    // Opens GsmNumberDialog for grid row `row` (0..9: GSM numbers 1..10).
    void ValueListEditor3EditButtonClick(int row);
    // Redraws the key of every number row from its function code.
    void ValueListEditor3DrawCell();

    // The key-column suffix and colour of a function code (none for codes
    // other than 1, 4, 7, 2).
    static QString functionSuffix(std::uint8_t code);
    static QColor functionColour(std::uint8_t code);

    KeyValueGrid* ValueListEditor3;
    QGroupBox* GroupBox3;  // "Вход 1, параметры тревоги", never shown
    QGroupBox* GroupBox4;  // "Вход 2, параметры тревоги", never shown
    QComboBox* ComboBox1;
    QComboBox* ComboBox2;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    UpDown* UpDown1;
    UpDown* UpDown2;
    QToolButton* SpeedButton12;

    // Working tables, slot-indexed (slot 0 = GSM number 10).
    std::array<std::uint8_t, 10> functions{};
    std::array<std::uint8_t, 10> partitions{};
    std::array<std::uint8_t, 10> codeNumbers{};

private:
    std::function<GsmNumberDialog*()> gsmNumberDialog_;
};
