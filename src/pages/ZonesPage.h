#pragma once
// Tab "Характеристики": everything sits in the group "Настройки режима
// работы". The zone grid ValueListEditor8 ("Характеристики зон ", rows
// "№ 1" .. "№ 32") opens ZoneEventDialog in zone mode, which changes the zone's tables
// in ReceivedImage at once; SpeedButton18 writes them. The operating mode
// (outputs 1 and 2 with their partitions or siren pattern, the entry, exit
// and siren timers, the buzzer, the trigger count, and the hidden first zone
// number and expander fault list) is written by SpeedButton13.
//
// How tests drive it: showValues / collectValues; a queued
// Prompts::setNextDialog answer and ValueListEditor8EditButtonClick(row);
// setCurrentIndex on ComboBox6 / ComboBox8 (their change handlers run as on a
// user's pick).

#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "image/Image.h"
#include "pages/SettingsPage.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QToolButton;
class CheckListBox;
class KeyValueGrid;
class RadioGroup;
class ZoneEventDialog;
class UpDown;

class ZonesPage : public QWidget, public SettingsPage {
    Q_OBJECT
public:
    explicit ZonesPage(Image& received, QWidget* parent = nullptr);
    // The editor, asked for when a row is edited: the window builds its dialogs
    // the first time they open.
    void setDialog(std::function<ZoneEventDialog*()> dialog) { zoneEventDialog_ = std::move(dialog); }
    void setDialog(ZoneEventDialog* dialog) {
        setDialog([dialog] { return dialog; });
    }
    // The window's ZoneTypeList ("name\tCID\ttype" lines); it outlives the page.
    void setZoneTypeList(const std::vector<std::u16string>* list) { zoneTypeList_ = list; }

    void showValues(const PageValues& pages) override;
    void collectValues(PageValues& pages) const override;

    // Row 0..31: zones 1..32.
    void ValueListEditor8EditButtonClick(int row);
    // A siren mode (items 3 and 4) unchecks and disables the output's
    // partitions and shows its siren pattern in their place.
    void ComboBox6Change();
    // "Режим выход 2": the same for output 2 (CheckListBox4, RadioGroup4).
    void ComboBox8Change();

    QGroupBox* GroupBox8;  // "Настройки режима работы"
    QGroupBox* GroupBox9;  // "Характеристики зон "
    KeyValueGrid* ValueListEditor8;
    QToolButton* SpeedButton18;

    QGroupBox* GroupBox10;  // "Режим выход 1"
    QComboBox* ComboBox6;
    CheckListBox* CheckListBox5;
    RadioGroup* RadioGroup3;
    QGroupBox* GroupBox11;  // "Режим выход 2"
    QComboBox* ComboBox8;
    CheckListBox* CheckListBox4;
    RadioGroup* RadioGroup4;

    QGroupBox* GroupBox12;  // "Таймера, сек"
    QLineEdit* Edit6;
    UpDown* UpDown5;  // "Вход"
    QLineEdit* Edit7;
    UpDown* UpDown6;  // "Выход"
    QLineEdit* Edit13;
    UpDown* UpDown11;       // "Сирена"
    QGroupBox* GroupBox13;  // "Зуммер прибора"
    QCheckBox* CheckBox5;   // "Отключить зуммер"
    QLineEdit* Edit14;
    UpDown* UpDown12;  // "Количество сработок по зоне (антидребезг)"
    QToolButton* SpeedButton13;

    QGroupBox* GroupBox14;  // "Начальный № зоны", never shown
    QComboBox* ComboBox5;
    QGroupBox* GroupBox15;  // "Игнорировать неисправность зон", never shown
    CheckListBox* CheckListBox3;

private:
    // Output o (0: ComboBox6 with CheckListBox5 and RadioGroup3, 1: ComboBox8
    // with CheckListBox4 and RadioGroup4).
    struct OutputWidgets {
        QComboBox* mode;
        CheckListBox* partitions;
        RadioGroup* siren;
    };
    OutputWidgets outputWidgets(int o) const;
    OutputValues outputValues(int o) const;
    // The siren pattern's visibility and the partitions' checks and state.
    void showOutputState(int o, const OutputValues& out);
    void outputModeChange(int o);

    Image& received_;
    std::function<ZoneEventDialog*()> zoneEventDialog_;
    const std::vector<std::u16string>* zoneTypeList_ = nullptr;
};
