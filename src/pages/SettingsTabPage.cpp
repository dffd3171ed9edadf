/*
 * Builds the settings tab: a list of external device addresses, and a date, time, time zone and
 * NTP group. setDeviceTypes must run before adding a device, because the add button indexes the
 * stored type list by the combo's current index. The context menu deletes rows and renumbers the
 * rest. showValues fills every widget from PageValues with signals blocked, and collectValues
 * reads them back into the same structure. The date and time pickers are kept inside a range that
 * depends on the chosen zone and on the day shown. The address edits hold '_' in their mask blanks
 * and spaces in stored values.
 */
#include "pages/SettingsTabPage.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "image/DeviceTime.h"
#include "image/DottedAddress.h"
#include "image/Text.h"
#include "pages/PageText.h"
#include "pages/SettingWidgets.h"
#include "widgets/UpDown.h"

namespace {

// The blank of the address edits' entry masks ("000.000.000.000;_").
constexpr QChar kMaskBlank = QLatin1Char('_');

QDate dateOf(const LocalDateTime& t) { return QDate(t.year, t.month, t.day); }
QTime timeOf(const LocalDateTime& t) { return QTime(t.hour, t.minute, t.second); }

// The mask and length limit come from the setting. The width fits the widest full address, plus 16
// pixels for the frame.
QLineEdit* addressEdit(QWidget* parent, const char* name, std::string_view setting) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setInputMask(SettingInputMask(setting));
    e->setMaxLength(SettingMaxLength(setting));
    e->setFixedWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("000.000.000.000")) + 16);
    return e;
}

}  // namespace

SettingsTabPage::SettingsTabPage(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SettingsTabPage"));

    // --- external devices ---
    GroupBoxDevices = new QGroupBox(QStringLiteral("Адреса внешних устройств"), this);
    GroupBoxDevices->setObjectName(QStringLiteral("GroupBoxDevices"));
    ComboBox7 = new QComboBox(GroupBoxDevices);
    ComboBox7->setObjectName(QStringLiteral("ComboBox7"));
    ComboBox7->setEditable(true);
    // Typed text never becomes an item, which lets SpeedButton15Click tell a typed text from a
    // chosen one.
    ComboBox7->setInsertPolicy(QComboBox::NoInsert);
    ComboBox7->setEditText(QStringLiteral("ComboBox7"));
    SpeedButton15 = new QToolButton(GroupBoxDevices);
    SpeedButton15->setObjectName(QStringLiteral("SpeedButton15"));
    SpeedButton15->setToolTip(QStringLiteral("Добавить "));
    SpeedButton15->setText(QStringLiteral("+"));
    SpeedButton15->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Taking the width from the height makes the button square.
    SpeedButton15->setFixedWidth(SpeedButton15->sizeHint().height());

    ListView2 = new QTableWidget(0, DeviceColumnCount, GroupBoxDevices);
    ListView2->setObjectName(QStringLiteral("ListView2"));
    ListView2->setHorizontalHeaderLabels(
        {QStringLiteral("№"), QStringLiteral("Адрес"), QStringLiteral("Устройство"), QStringLiteral("На шине")});
    ListView2->verticalHeader()->hide();
    // The rows are one text line plus 4 pixels high.
    ListView2->verticalHeader()->setDefaultSectionSize(ListView2->fontMetrics().height() + 4);
    ListView2->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    ListView2->horizontalHeader()->setHighlightSections(false);
    ListView2->setShowGrid(true);
    // Rows change only through the add button, the delete action and showValues.
    ListView2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView2->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView2->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView2->setWordWrap(false);
    ListView2->setColumnWidth(Number, 60);
    ListView2->setColumnWidth(Address, 60);
    ListView2->setColumnWidth(Device, 120);
    ListView2->setColumnWidth(OnBus, 60);

    PopupMenu1 = contextMenu(this, ListView2, "PopupMenu1");
    N9 = PopupMenu1->addAction(QStringLiteral("Удалить"));
    N9->setObjectName(QStringLiteral("N9"));
    connect(N9, &QAction::triggered, this, &SettingsTabPage::N9Click);

    SpeedButton16 = makeWriteButton(GroupBoxDevices, "SpeedButton16");

    auto* devices = new QVBoxLayout(GroupBoxDevices);
    auto* addRow = new QHBoxLayout;
    addRow->addWidget(ComboBox7, 1);
    addRow->addWidget(SpeedButton15);
    devices->addLayout(addRow);
    devices->addWidget(ListView2, 1);
    auto* devicesBottom = new QHBoxLayout;
    devicesBottom->addStretch();
    devicesBottom->addWidget(SpeedButton16);
    devices->addLayout(devicesBottom);
    connect(SpeedButton15, &QToolButton::clicked, this, &SettingsTabPage::SpeedButton15Click);

    // --- date, time and NTP ---
    GroupBoxDateTime = new QGroupBox(QStringLiteral(" Дата / Время     "), this);
    GroupBoxDateTime->setObjectName(QStringLiteral("GroupBoxDateTime"));
    DateTimePicker1 = new QDateEdit(GroupBoxDateTime);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    DateTimePicker2 = new QTimeEdit(GroupBoxDateTime);
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    DateTimePicker2->setDisplayFormat(QStringLiteral("HH:mm:ss"));

    ComboBox18 = new QComboBox(GroupBoxDateTime);
    ComboBox18->setObjectName(QStringLiteral("ComboBox18"));
    // Each hour is zero-padded to two digits, e.g. 3 gives "GMT+03:00". No zone is chosen until
    // showValues or the user picks one.
    for (int h = 1; h <= kZoneItemCount; ++h)
        ComboBox18->addItem(QStringLiteral("GMT+%1:00").arg(h, 2, 10, QLatin1Char('0')));
    ComboBox18->setCurrentIndex(-1);

    CheckBox3 = new QCheckBox(QStringLiteral("Использовать NTP"), GroupBoxDateTime);
    CheckBox3->setObjectName(QStringLiteral("CheckBox3"));
    MaskEdit1 = addressEdit(GroupBoxDateTime, "MaskEdit1", "ntp.server");
    connect(MaskEdit1, &QLineEdit::editingFinished, this, [this] { showAddress(MaskEdit1); });
    Edit12 = new QLineEdit(GroupBoxDateTime);
    Edit12->setObjectName(QStringLiteral("Edit12"));
    Edit12->setFixedWidth(40);
    // The interval's range comes from "ntp.interval", with a start position of 5.
    UpDown10 = SettingUpDown("ntp.interval", Edit12, 5, GroupBoxDateTime, "UpDown10");
    UpDown10->setFixedHeight(Edit12->sizeHint().height());
    MaskEdit2 = addressEdit(GroupBoxDateTime, "MaskEdit2", "progServer");
    connect(MaskEdit2, &QLineEdit::editingFinished, this, [this] { showAddress(MaskEdit2); });
    SpeedButton17 = makeWriteButton(GroupBoxDateTime, "SpeedButton17");

    CurrentTimeButton = new QToolButton(GroupBoxDateTime);
    CurrentTimeButton->setObjectName(QStringLiteral("CurrentTimeButton"));
    CurrentTimeButton->setText(QStringLiteral("Текущее время"));
    CurrentTimeButton->setToolTip(QStringLiteral("Поставить дату и время компьютера"));

    auto* clock = new QHBoxLayout;
    clock->addWidget(DateTimePicker1);
    clock->addWidget(DateTimePicker2);
    clock->addWidget(CurrentTimeButton);
    clock->addStretch();
    auto* form = new QFormLayout;
    form->setLabelAlignment(Qt::AlignLeft);
    form->addRow(clock);
    form->addRow(new QLabel(QStringLiteral("Часовой пояс (для журнала):"), GroupBoxDateTime), ComboBox18);
    form->addRow(CheckBox3);
    form->addRow(new QLabel(QStringLiteral("NTP сервер"), GroupBoxDateTime), MaskEdit1);
    auto* interval = new QHBoxLayout;
    interval->setSpacing(0);
    interval->addWidget(Edit12);
    interval->addWidget(UpDown10);
    interval->addStretch();
    form->addRow(new QLabel(QStringLiteral("Интервал синхронизации, часы"), GroupBoxDateTime), interval);
    form->addRow(new QLabel(QStringLiteral("Сервер программирования"), GroupBoxDateTime), MaskEdit2);
    auto* dateTime = new QVBoxLayout(GroupBoxDateTime);
    dateTime->addLayout(form);
    dateTime->addStretch();
    auto* dateTimeBottom = new QHBoxLayout;
    dateTimeBottom->addStretch();
    dateTimeBottom->addWidget(SpeedButton17);
    dateTime->addLayout(dateTimeBottom);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(GroupBoxDevices, 1);
    layout->addWidget(GroupBoxDateTime, 1);

    connect(CheckBox3, &QCheckBox::toggled, this, &SettingsTabPage::CheckBox3Click);
    connect(CurrentTimeButton, &QToolButton::clicked, this, &SettingsTabPage::CurrentTimeClick);
    // A zone change moves the allowed range. A date change matters because only the first and last
    // allowed days have a narrowed time range.
    connect(ComboBox18, &QComboBox::currentIndexChanged, this, &SettingsTabPage::updateClockLimits);
    connect(DateTimePicker1, &QDateEdit::dateChanged, this, &SettingsTabPage::updateClockLimits);

    // The limits are set before the current date and time, so those are clamped into the range.
    // CheckBox3Click then disables the NTP fields, since the box starts unchecked.
    updateClockLimits();
    DateTimePicker1->setDate(QDate::currentDate());
    DateTimePicker2->setTime(QTime::currentTime());
    CheckBox3Click();
}

void SettingsTabPage::CurrentTimeClick() {
    const QDateTime now = now_();
    // The date first: it sets the time range the picker allows on that day.
    DateTimePicker1->setDate(now.date());
    DateTimePicker2->setTime(now.time());
}

// The list is kept so that combo item i and deviceTypes_[i] name the same type. The combo's
// signals are blocked while it is refilled.
void SettingsTabPage::setDeviceTypes(const SideList& deviceTypeList) {
    deviceTypes_ = deviceTypeList;
    const QSignalBlocker block(ComboBox7);
    ComboBox7->clear();
    SideLists lists;
    lists.DeviceTypeList = deviceTypeList;
    for (const std::u16string& item : DeviceTypeItems(lists)) ComboBox7->addItem(toQt(item));
    ComboBox7->setCurrentIndex(ComboBox7->count() > 0 ? 0 : -1);
}

// The number column comes from the row's position, not from the row data. The "on bus" flag is
// kept only as the icon, which collectValues reads back.
void SettingsTabPage::appendDevice(const DeviceRow& row) {
    const int r = ListView2->rowCount();
    ListView2->insertRow(r);
    ListView2->setItem(r, Number, new QTableWidgetItem(QString::number(r + 1)));
    ListView2->setItem(r, Address, new QTableWidgetItem(toQt(row.address)));
    auto* name = new QTableWidgetItem(toQt(row.name));
    // The column keeps its width; a longer name shows whole in the tooltip.
    name->setToolTip(name->text());
    ListView2->setItem(r, Device, name);
    auto* onBus = new QTableWidgetItem(toQt(row.onBus));
    if (row.onBusImage) onBus->setIcon(smallStandardIcon(QStyle::SP_DialogApplyButton, this));
    ListView2->setItem(r, OnBus, onBus);
}

// The numbering is restored after a removal, e.g. rows 1, 2, 3 with the second deleted become 1,
// 2.
void SettingsTabPage::renumberDevices() {
    for (int r = 0; r < ListView2->rowCount(); ++r)
        if (QTableWidgetItem* item = ListView2->item(r, Number)) item->setText(QString::number(r + 1));
}

void SettingsTabPage::SpeedButton15Click() {
    // At kMaxDevices rows the click does nothing.
    if (ListView2->rowCount() >= kMaxDevices) return;
    const int index = ComboBox7->currentIndex();
    // A typed text, or no list at all, names no device type.
    if (index < 0 || index >= int(deviceTypes_.size()) || ComboBox7->currentText() != ComboBox7->itemText(index))
        return;
    const std::u16string& line = deviceTypes_[std::size_t(index)];
    // The second field of the type line is the address and the first is the name. A new row starts
    // with a blank "on bus" text and no icon.
    appendDevice({trimmed(SideField(line, 2)), trimmed(SideField(line, 1)), u" ", false});
}

void SettingsTabPage::N9Click() {
    const QList<QTableWidgetSelectionRange> ranges = ListView2->selectedRanges();
    if (ranges.isEmpty()) return;
    // The list allows single selection only, so the first range's top row is the selected row.
    ListView2->removeRow(ranges.first().topRow());
    renumberDevices();
}

void SettingsTabPage::showAddress(QLineEdit* edit) {
    // A complete address shows as the module stores it, every group three
    // digits; anything else keeps its blanks.
    const QString padded = toQt(PaddedDottedAddress(toU16(maskedValue(edit))));
    // The text is set only when padding changes it, so an unchanged edit keeps its cursor.
    if (padded != maskedValue(edit)) setMaskedValue(edit, padded);
}

void SettingsTabPage::CheckBox3Click() {
    const bool on = CheckBox3->isChecked();
    // Only the NTP server and interval follow the box; the programming server stays enabled.
    MaskEdit1->setEnabled(on);
    UpDown10->setEnabled(on);
    Edit12->setEnabled(on);
}

int SettingsTabPage::zoneOffsetHours() const { return ZoneOffsetFromIndex(ComboBox18->currentIndex()); }

void SettingsTabPage::updateClockLimits() {
    const int h = zoneOffsetHours();
    const LocalDateTime first = MinLocalDateTime(h);
    const LocalDateTime last = MaxLocalDateTime(h);
    // The signals are blocked because narrowing the range can clamp the date. The resulting
    // dateChanged would call this method again.
    const QSignalBlocker blockDate(DateTimePicker1), blockTime(DateTimePicker2);
    DateTimePicker1->setDateRange(dateOf(first), dateOf(last));
    const QDate day = DateTimePicker1->date();
    // On the first allowed day the time may not start before the first moment, and on the last day
    // it may not pass the last one. Every other day allows 00:00:00 to 23:59:59.999.
    DateTimePicker2->setTimeRange(day == dateOf(first) ? timeOf(first) : QTime(0, 0, 0),
                                  day == dateOf(last) ? timeOf(last) : QTime(23, 59, 59, 999));
}

QString SettingsTabPage::maskedValue(const QLineEdit* edit) {
    // displayText includes the dots and '_' in empty positions, e.g. "12_.___.___.___" becomes "12
    // .   .   .   ".
    QString text = edit->displayText();
    text.replace(kMaskBlank, QLatin1Char(' '));
    return text;
}

void SettingsTabPage::setMaskedValue(QLineEdit* edit, const QString& stored) {
    // Blanks given as the mask's blank keep their positions; spaces would be
    // squeezed out and shift the digits after them.
    QString text = stored;
    text.replace(QLatin1Char(' '), kMaskBlank);
    edit->setText(text);
}

void SettingsTabPage::showValues(const PageValues& pages) {
    // Every widget whose signal is connected is blocked, so filling them triggers no handler. The
    // enabled states are set explicitly at the end.
    const QSignalBlocker b1(ListView2), b2(DateTimePicker1), b3(DateTimePicker2), b4(ComboBox18), b5(CheckBox3),
        b6(MaskEdit1), b7(UpDown10), b8(Edit12), b9(MaskEdit2);
    ListView2->setRowCount(0);
    // Rows beyond kMaxDevices are not shown, and so not collected back.
    for (std::size_t r = 0; r < pages.devices.rows.size() && r < std::size_t(kMaxDevices); ++r)
        appendDevice(pages.devices.rows[r]);

    const DateTimePageValues& v = pages.dateTime;
    // An index outside the combo's items leaves no zone chosen.
    ComboBox18->setCurrentIndex(v.timeZoneIndex >= 0 && v.timeZoneIndex < ComboBox18->count() ? v.timeZoneIndex : -1);
    // Widen the time range first so the date's own limits apply to the new day.
    DateTimePicker2->setTimeRange(QTime(0, 0, 0), QTime(23, 59, 59, 999));
    updateClockLimits();
    DateTimePicker1->setDate(dateOf(v.clock));
    // The second call sets the time range for the day just set; the first one only applied the
    // zone's date range.
    updateClockLimits();
    DateTimePicker2->setTime(timeOf(v.clock));
    // Shown as their entry mask shows any text (the write path applies the
    // same rule to values that never reach a widget).
    setMaskedValue(MaskEdit1, toQt(AddressEditText(PaddedDottedAddress(v.ntpServer))));
    setMaskedValue(MaskEdit2, toQt(AddressEditText(PaddedDottedAddress(v.progServer))));
    UpDown10->setPosition(v.ntpInterval);
    CheckBox3->setChecked(v.ntpOn);
    // The checkbox's toggled signal was blocked, so the enabled states are set here.
    CheckBox3Click();
}

void SettingsTabPage::collectValues(PageValues& pages) const {
    pages.devices.rows.clear();
    for (int r = 0; r < ListView2->rowCount(); ++r) {
        auto cell = [&](int c) {
            const QTableWidgetItem* item = ListView2->item(r, c);
            return item ? toU16(item->text()) : std::u16string();
        };
        const QTableWidgetItem* onBus = ListView2->item(r, OnBus);
        // A missing cell is read as an empty text.
        pages.devices.rows.push_back({cell(Address), cell(Device), cell(OnBus), onBus && !onBus->icon().isNull()});
    }

    DateTimePageValues& v = pages.dateTime;
    const QDate date = DateTimePicker1->date();
    const QTime time = DateTimePicker2->time();
    // The seconds are kept and the milliseconds are dropped.
    v.clock = {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()};
    v.ntpServer = toU16(maskedValue(MaskEdit1));
    v.progServer = toU16(maskedValue(MaskEdit2));
    v.ntpOn = CheckBox3->isChecked();
    // The up-down would clamp a typed 0 to its minimum of 1, an hourly sync;
    // a box that reads 0 or less means NTP is not used.
    bool typed = false;
    const int interval = Edit12->text().trimmed().toInt(&typed);
    // For example, "0" or "-3" gives 0, and "12" gives the up-down's position. A text that is not
    // a number also gives the position.
    v.ntpInterval = typed && interval < UpDown10->minimum() ? 0 : UpDown10->position();
    // It stays -1 when no zone is chosen.
    v.timeZoneIndex = ComboBox18->currentIndex();
}
