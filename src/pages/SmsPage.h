#pragma once
// Tab "SMS сообщения": the twenty SMS texts (ValueListEditor5, edited through
// TForm9), the GSM numbers that receive an SMS for each of the eight system
// events (edits Edit15..Edit22 chosen through TForm10, which changes
// ReceivedImage in place), the "Резерв" boxes CheckBox6..CheckBox13, the SMS
// reserve number ComboBox19 and the write button SpeedButton11. The eight
// combo boxes ComboBox10..ComboBox17 exist but are never shown and carry
// nothing.
//
// Tests give the page an image and the two dialogs, replace `dialogRunner` by
// a function that fills the dialog and returns QDialog::Accepted or Rejected,
// and call ValueListEditor5EditButtonClick(row) or Button1Click()...

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>

#include "image/Image.h"
#include "image/PageValues.h"

class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class KeyValueGrid;
class TForm9;
class TForm10;

class SmsPage : public QWidget {
    Q_OBJECT
public:
    static constexpr int kTexts = 20;
    static constexpr int kEvents = 8;
    // The event labels, in event order (bit positions of the image fields).
    static const std::array<const char16_t*, kEvents> kEventLabels;

    explicit SmsPage(QWidget* parent = nullptr);

    // The image the recipient dialog reads and changes (ReceivedImage).
    void setReceivedImage(Image* image) { received_ = image; }
    void setDialogs(TForm9* form9, TForm10* form10) {
        form9_ = form9;
        form10_ = form10;
    }
    // How a dialog is run modally; QDialog::exec() when unset.
    std::function<int(QDialog*)> dialogRunner;

    void showValues(const PageValues& pages);
    void collectValues(PageValues& pages) const;

    // Text dialog for grid row `row` (0..19: texts 1..20).
    void ValueListEditor5EditButtonClick(int row);
    // Length guard: a value of more than 10 code units is cut to 10.
    void ValueListEditor5StringsChange(int row);
    // Recipient dialog of event k (0..7); Button1Click ... Button8Click call it.
    void systemEventButtonClick(int k);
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
    QGroupBox* GroupBoxMessages;       // "Сообщения"
    QGroupBox* GroupBoxSystemEvents;   // "Передача системных событий через SMS"
    QGroupBox* GroupBoxReserve;        // holds "SMS резервирование  "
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
    int runDialog(QDialog* dialog);

    Image* received_ = nullptr;
    TForm9* form9_ = nullptr;
    TForm10* form10_ = nullptr;
};
