#pragma once
// objectName "TForm5", the window's name in the module's documentation and the tests.
// The editor shared by two pages: in zone mode ("Зона № z", the zone group
// GroupBox7 "Тип Зоны" shown) it edits one zone of the "Характеристики" grid;
// in event mode ("Код Contact ID ...", GroupBox7 hidden, the code and
// information-type frames shown) one Contact ID entry of the hidden
// "События" list. The TCLIP frame and the message combo serve both; the GSM
// check list and its two check boxes belong to the zone mode, the SMS GSM
// combo to the event mode, and each mode shows only what it loads and stores.
//
// How tests drive it: the pages load it (loadZone / loadEvent) and run it
// through Prompts::execDialog; a queued Prompts::setNextDialog callback sets
// the fields (picking a type: setCurrentIndex on ComboBox10 and its activated
// signal, as a user's pick gives them, which runs ComboBox10Change) and
// returns Accepted or Rejected.

#include <QDialog>
#include <QStringList>

#include "image/ZoneRecord.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QAction;
class CheckListBox;
class UpDown;

class ZoneEventDialog : public QDialog {
    Q_OBJECT
public:
    enum class Mode { Zone, Event };

    explicit ZoneEventDialog(QWidget* parent = nullptr);

    // The zone types: names into ComboBox10, Contact ID codes into the hidden
    // Memo1 on the same line; item 0 is selected and its code shown.
    void fillZoneTypes(const QStringList& names, const QStringList& cidCodes);

    void loadZone(int zone, const ZoneEditorState& state);
    ZoneEditorState zoneState() const;
    void loadEvent(const EventEditorState& state);
    EventEditorState eventState() const;
    Mode mode() const { return mode_; }

    // Zone mode: the code edit only for a 24-hour type, "Передавать Восст."
    // only with "Передавать Восстановление".
    void FormShow();
    // The zone type picked: its Contact ID code and "Сирена" follow it.
    void ComboBox10Change();
    // "Передавать Восстановление": "Передавать Восст." only while it is checked.
    void CheckBox3Click();
    // The GSM check list's popup "Очистить".
    void N1Click();

    // Zone mode: "Тип Зоны".
    QGroupBox* GroupBox7;
    QComboBox* ComboBox10;
    QLineEdit* Edit3;
    QLabel* StaticText1;
    QPlainTextEdit* Memo1;  // never shown: the Contact ID code of each type
    QCheckBox* CheckBox1;   // "Сирена"
    QCheckBox* CheckBox3;   // "Передавать Восстановление"
    QLineEdit* Edit2;
    UpDown* UpDown1;       // "Раздел"
    QCheckBox* CheckBox2;  // "Зона внешнего расширителя"

    // Event mode: "Код Contact ID" and "Тип информации".
    QGroupBox* GroupBox5;
    QLineEdit* Edit1;
    QGroupBox* GroupBox6;
    QComboBox* ComboBox9;

    // TCLIP.
    QGroupBox* GroupBox1;
    QComboBox* ComboBox1;  // GSM number
    QComboBox* ComboBox2;  // key

    // SMS.
    QGroupBox* GroupBox3;
    QComboBox* ComboBox3;         // event mode: GSM number
    CheckListBox* CheckListBox1;  // zone mode: "GSM 1" .. "GSM 10"
    QAction* N1;                  // its popup item "Очистить"
    QComboBox* ComboBox7;         // "Сообщение №1" .. "Сообщение №20"
    QCheckBox* CheckBox4;         // "Вкл. Резервный SMS канал"
    QCheckBox* CheckBox5;         // "Передавать Восст."

    // "Тип События - R (Восстановление)": never shown; an event's restore
    // settings pass through it unchanged.
    QGroupBox* GroupBox2;
    QComboBox* ComboBox4;
    QComboBox* ComboBox5;
    QComboBox* ComboBox6;
    QComboBox* ComboBox8;

    QPushButton* BitBtn1;  // "Отмена"
    QPushButton* BitBtn2;  // "OK"

protected:
    void showEvent(QShowEvent* event) override;

private:
    void setMode(Mode mode);
    QString memoLine(int index) const;
    void showTypeCode(const QString& code);

    Mode mode_ = Mode::Zone;
};
