#pragma once
// Tab "Настройки ": on the left the external bus devices (group "Адреса
// внешних устройств": device types in ComboBox7, add SpeedButton15, the list
// ListView2 with its popup "Удалить", write SpeedButton16); on the right the
// group " Дата / Время     " (the module's clock in DateTimePicker1 and
// DateTimePicker2, the time zone ComboBox18, NTP in CheckBox3 / MaskEdit1 /
// Edit12 with UpDown10, the programming server MaskEdit2, write
// SpeedButton17).
//
// The two pickers offer only what DeviceTime can hold at the zone chosen in
// ComboBox18. The server addresses keep every position of their mask: an
// unfilled position is stored as a blank, so "192.168.1.20" typed group by
// group in MaskEdit2 is stored as "192.168.1  .20 ". The NTP server follows
// the rule of the module's dotted addresses (DottedAddress.h): complete, it
// is shown and stored as "192.168.001.020".
//
// Tests call setDeviceTypes(), SpeedButton15Click(), N9Click() (after selecting
// a row), CheckBox3Click(), or showValues / collectValues.

#include <QDateTime>
#include <QWidget>
#include <functional>

#include "image/SideFiles.h"
#include "pages/SettingsPage.h"

class QAction;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QTableWidget;
class QTimeEdit;
class QToolButton;
class UpDown;

class SettingsTabPage : public QWidget, public SettingsPage {
    Q_OBJECT
public:
    enum DeviceColumn { Number = 0, Address, Device, OnBus, DeviceColumnCount };
    static constexpr int kMaxDevices = 16;

    explicit SettingsTabPage(QWidget* parent = nullptr);

    // The side file "paramd" has been loaded: ComboBox7 lists its entries.
    void setDeviceTypes(const SideList& deviceTypeList);

    void showValues(const PageValues& pages) override;
    void collectValues(PageValues& pages) const override;

    // Adds the device type selected in ComboBox7 (nothing when there is none,
    // or when the list is full).
    void SpeedButton15Click();
    // Deletes the selected row and numbers the rows again.
    void N9Click();
    // MaskEdit1, Edit12 and UpDown10 are usable exactly while NTP is on.
    void CheckBox3Click();
    // When typing in MaskEdit1 ends: a complete address is shown zero-padded.
    // The NTP or programming server's edit after typing: a complete address zero-padded.
    void showAddress(QLineEdit* edit);
    // "Текущее время": both pickers to the computer's local time now, so a
    // clock write does not send the time of the last read.
    void CurrentTimeClick();
    // Where "now" comes from; the computer's clock unless a test sets one.
    void setClock(std::function<QDateTime()> now) { now_ = std::move(now); }

    // Zone offset in hours of ComboBox18 (0 with no selection).
    int zoneOffsetHours() const;
    // Limits both pickers to what DeviceTime holds at the current zone.
    void updateClockLimits();

    // A mask edit's value as stored: every position, blanks where unfilled.
    static QString maskedValue(const QLineEdit* edit);
    static void setMaskedValue(QLineEdit* edit, const QString& stored);

    QGroupBox* GroupBoxDevices;  // "Адреса внешних устройств"
    QComboBox* ComboBox7;
    QToolButton* SpeedButton15;  // "Добавить "
    QTableWidget* ListView2;
    QMenu* PopupMenu1;
    QAction* N9;  // "Удалить"
    QToolButton* SpeedButton16;

    QGroupBox* GroupBoxDateTime;  // " Дата / Время     "
    QDateEdit* DateTimePicker1;
    QTimeEdit* DateTimePicker2;
    QComboBox* ComboBox18;
    QCheckBox* CheckBox3;
    QLineEdit* MaskEdit1;
    QLineEdit* Edit12;
    UpDown* UpDown10;
    QLineEdit* MaskEdit2;
    QToolButton* SpeedButton17;
    QToolButton* CurrentTimeButton;  // "Текущее время"

private:
    void appendDevice(const DeviceRow& row);
    void renumberDevices();

    SideList deviceTypes_;
    std::function<QDateTime()> now_ = [] { return QDateTime::currentDateTime(); };
};
