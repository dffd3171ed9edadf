#pragma once
// Tab "SMS сообщения": the twenty SMS texts (ValueListEditor5, edited through
// SmsTextDialog), the GSM numbers that receive an SMS for each of the eight system
// events (edits Edit15..Edit22 chosen through GsmSelectionDialog, which changes
// ReceivedImage in place), the "Резерв" boxes CheckBox6..CheckBox13, the SMS
// reserve number ComboBox19 and the write button SpeedButton11. The eight
// combo boxes ComboBox10..ComboBox17 exist but are never shown and carry
// nothing.
//
// Tests queue a dialog answer with Prompts::setNextDialog and call
// ValueListEditor5EditButtonClick(row) or Button1Click() ... Button8Click(),
// or use showValues / collectValues.

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

#include "image/Image.h"
#include "pages/SettingsPage.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class KeyValueGrid;
class SmsTextDialog;
class GsmSelectionDialog;

class SmsPage : public QWidget, public SettingsPage {
    Q_OBJECT
public:
    static constexpr int kTexts = 20;
    static constexpr int kEvents = 8;

    // `received` is the image the recipient dialog reads and changes (ReceivedImage).
    explicit SmsPage(Image& received, QWidget* parent = nullptr);
    // The two editors, asked for when a row is edited: the window builds its
    // dialogs the first time they open.
    void setDialogs(std::function<SmsTextDialog*()> textDialog, std::function<GsmSelectionDialog*()> selectionDialog) {
        smsTextDialog_ = std::move(textDialog);
        gsmSelectionDialog_ = std::move(selectionDialog);
    }
    void setDialogs(SmsTextDialog* textDialog, GsmSelectionDialog* selectionDialog) {
        setDialogs([textDialog] { return textDialog; }, [selectionDialog] { return selectionDialog; });
    }

    void showValues(const PageValues& pages) override;
    void collectValues(PageValues& pages) const override;

    // Text dialog for grid row `row` (0..19: texts 1..20).
    void ValueListEditor5EditButtonClick(int row);
    // Length guard: a value of more than 10 code units is cut to 10.
    void ValueListEditor5StringsChange(int row);
    // Recipient dialog of event k (0..7); Button1Click ... Button8Click call it.
    void systemEventButtonClick(int k);
    // The buttons beside the system events "Снятие" ... "Прибор Закр." (Button8 is
    // "Восст. АКБ", the sixth).
    void Button1Click() { systemEventButtonClick(0); }
    void Button2Click() { systemEventButtonClick(1); }
    void Button3Click() { systemEventButtonClick(2); }
    void Button4Click() { systemEventButtonClick(3); }
    void Button5Click() { systemEventButtonClick(4); }
    void Button8Click() { systemEventButtonClick(5); }
    void Button6Click() { systemEventButtonClick(6); }
    void Button7Click() { systemEventButtonClick(7); }
    // Shared by the eight recipient edits: the hint follows the text.
    void Edit15Change(QLineEdit* edit);

    KeyValueGrid* ValueListEditor5;
    QGroupBox* GroupBoxMessages;      // "Сообщения"
    QGroupBox* GroupBoxSystemEvents;  // "Передача системных событий через SMS"
    QGroupBox* GroupBoxReserve;       // holds "SMS резервирование  "
    // Per event k, in event order: Label21.., Edit15..19, Edit22, Edit20, Edit21,
    // Button1..5, Button8, Button6, Button7, CheckBox6..13, ComboBox10..17.
    std::array<QLabel*, kEvents> eventLabels{};
    std::array<QLineEdit*, kEvents> eventEdits{};
    std::array<QPushButton*, kEvents> eventButtons{};
    std::array<QCheckBox*, kEvents> reserveBoxes{};
    std::array<QComboBox*, kEvents> hiddenCombos{};
    QLabel* ReserveLabel;
    QComboBox* ComboBox19;
    QToolButton* SpeedButton11;

private:
    Image& received_;
    std::function<SmsTextDialog*()> smsTextDialog_;
    std::function<GsmSelectionDialog*()> gsmSelectionDialog_;
};
