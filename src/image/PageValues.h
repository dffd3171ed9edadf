#pragma once
// What every settings page shows, as plain values. DecodeImage fills these from
// ReceivedImage; the pages show them (under a QSignalBlocker) and collect them
// back; the encoders store them into ConfigImage. Each member names the widget
// that shows it. A combo box or radio group index of -1 means "no selection".

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "image/DeviceTime.h"

// The two directions of "no selection": a byte beyond a list of `itemCount`
// items (or a negative value) shows no item (-1), and an index of -1 is stored
// as 0xFF, the module's erased value. Indices past 255 are stored as 255.
inline int ItemOrNone(int value, int itemCount) { return value >= 0 && value < itemCount ? value : -1; }
inline std::uint8_t IndexByte(int index) { return index < 0 ? 0xFF : std::uint8_t(index > 255 ? 255 : index); }

// A number's range: what its up-down offers and what a decoded value is kept
// in, one pair for both, so a value read from a module is one the page can
// show and step from.
struct ValueRange {
    int minimum;
    int maximum;
    constexpr int clamp(int value) const { return value < minimum ? minimum : value > maximum ? maximum : value; }
};
inline constexpr ValueRange kPollTimeRange{0, 32767};      // "Время Опроса, мин"
inline constexpr ValueRange kIpAttemptsRange{1, 15};       // "Кол-во попыток IP1" / "IP2"
inline constexpr ValueRange kIpAttemptTimeRange{10, 100};  // "Время попытки, сек."
inline constexpr ValueRange kZoneDebounceRange{0, 100};    // "Количество сработок по зоне"
inline constexpr ValueRange kInputAlarmKeyRange{1, 2};     // the TCLIP alarm key of an input

// Tab "Объект" (ValueListEditor1, ValueListEditor2 and the timing/PIN controls).
struct ObjectPageValues {
    std::u16string objectNumber;     // ValueListEditor1 row 1 "Объект №"
    std::u16string receiverNumber;   // row 2 "Приемник №"
    std::u16string lineNumber;       // row 3 "Линия №"
    std::u16string ipAddress1;       // ValueListEditor2 row 1 "IP адрес"
    std::u16string ipPort1;          // row 2 "IP порт"
    std::u16string apn;              // row 3 "Точка доступа (APN)"
    std::u16string gprsUser;         // row 4 "Пользователь"
    std::u16string gprsPassword;     // row 5 "Пароль"
    std::u16string ipAddress2;       // row 6 "IP адрес 2"
    std::u16string ipPort2;          // row 7 "IP порт 2"
    int secondIpMode = 0;            // RadioGroup2 item
    int pollTime = 0;                // UpDown4, 0..32767
    int ipAttempts1 = 1;             // UpDown8, 1..15
    int ipAttempts2 = 1;             // UpDown9, 1..15
    int ipAttemptTime = 10;          // UpDown7, 10..100
    bool gprsOff = false;            // CheckBox2
    bool reportProgramming = false;  // CheckBox4
    bool pinOn = false;              // CheckBox1
    std::u16string pin;              // Edit5
};

// Tab "GSM номера" (ValueListEditor3) and the hidden input-alarm controls.
struct GsmPageValues {
    std::array<std::u16string, 10> numbers;  // ValueListEditor3 rows 1..10: numbers[n - 1]
    std::u16string countryCode;              // row 11 "Код Страны"
    // Working tables, indexed by slot as in the image: slot 0 = GSM number 10.
    std::array<std::uint8_t, 10> functions{};  // 0 none, 1 Контроль, 2 Сервис, 4 Перепостановка, 7 Постановка/Снятие
    std::array<std::uint8_t, 10> partitions{};   // 1..8, meaningful with function 7
    std::array<std::uint8_t, 10> codeNumbers{};  // 1..24, meaningful with function 7
    int inputAlarmGsm1 = -1;                     // ComboBox1 item (0 "Нет", n = GSM number n)
    int inputAlarmGsm2 = -1;                     // ComboBox2 item
    int inputAlarmKey1 = 1;                      // UpDown1, 1..2
    int inputAlarmKey2 = 1;                      // UpDown2, 1..2
};

// Tab "Коды и Разделы" (ValueListEditor9, ValueListEditor6) and its hidden parts.
struct CodesPageValues {
    int codeLength = 0;                               // ComboBox9 item and RadioGroup1 item: 0 = 4 digits, 1 = 6
    std::array<std::u16string, 24> userCodes;         // ValueListEditor9 rows 1..24
    std::array<std::u16string, 16> partitionObjects;  // ValueListEditor6 rows 1..16
    std::array<std::u16string, 8> rearmCodes;         // hidden ValueListEditor4 rows 1..8
    int codeDigitCount = 0;                           // hidden UpDown3, 0..255
    // Working values.
    std::uint8_t rearmCodeIndex = 0;    // byte 242
    std::uint8_t code99Partitions = 0;  // byte 243; also the hidden CheckListBox1
};

// One output of the operating mode ("Режим выход 1" / "Режим выход 2").
struct OutputValues {
    int mode = -1;         // ComboBox6 / ComboBox8 item (0..4)
    int sirenPattern = 0;  // RadioGroup3 / RadioGroup4: 0 "Постоянный", 1 "Прерывистый"
    bool sirenPatternVisible = false;  // the siren group is shown for modes 3 and 4
    std::uint8_t partitions = 0;       // CheckListBox5 / CheckListBox4 checks
    bool partitionsEnabled = true;     // the partition list is disabled in the siren modes
};

// Tab "Характеристики" (ValueListEditor8 and the operating mode).
struct ZonesPageValues {
    std::array<std::u16string, 32> zoneTypeNames;  // ValueListEditor8 rows 1..32, "Периметр" at start
    int firstZoneNumber = -1;                      // hidden ComboBox5 item
    std::array<OutputValues, 2> outputs;
    int entryDelay = 10;                 // UpDown5, 0..255
    int exitDelay = 10;                  // UpDown6, 0..255
    int sirenTime = 10;                  // UpDown11, 0..255
    int debounce = 1;                    // UpDown12, 0..100
    bool buzzerOff = false;              // CheckBox5 "Отключить зуммер"
    std::uint8_t expanderFaultMask = 0;  // hidden CheckListBox3, bits 0..5
    ZonesPageValues() { zoneTypeNames.fill(u"Периметр"); }
};

// Tab "SMS сообщения".
struct SmsPageValues {
    std::array<std::u16string, 20> texts;  // ValueListEditor5 rows "1".."20"
    std::array<std::u16string, 8>
        systemEventRecipients;      // Edit15, Edit16, Edit17, Edit18, Edit19, Edit22, Edit20, Edit21
    std::uint8_t reserveFlags = 0;  // CheckBox6..CheckBox13, bit k = event k
    int smsBackupNumber = -1;       // ComboBox19 item
};

// One row of ListView1 on the hidden "События" tab.
struct EventRouteRow {
    std::u16string caption;  // the three code characters
    std::u16string tclip;    // "Да", "Нет" or empty
    std::u16string sms;
};

// Hidden tab "События" and its indication group.
struct EventsPageValues {
    std::array<std::uint8_t, 360> routeTable{};  // EventRouteTable, 30 entries of 12 bytes
    std::array<EventRouteRow, 30> rows;          // ListView1
    int ledMode = 0;                             // ComboBox3 item
    std::uint8_t ledPartitions = 0;              // CheckListBox2 checks (working value of byte 989)
};

// One row of ListView2 on the "Настройки " tab.
struct DeviceRow {
    std::u16string address;   // "Адрес"
    std::u16string name;      // "Устройство"
    std::u16string onBus;     // "На шине": "Да", "Нет", a blank or empty
    bool onBusImage = false;  // image 2 beside "Да"
};

struct DevicesPageValues {
    std::vector<DeviceRow> rows;  // at most 16; row k shows caption k
};

// Group " Дата / Время     " of the "Настройки " tab.
struct DateTimePageValues {
    LocalDateTime clock;        // DateTimePicker1 (date) and DateTimePicker2 (time of day)
    std::u16string ntpServer;   // MaskEdit1
    std::u16string progServer;  // MaskEdit2
    bool ntpOn = false;         // CheckBox3
    int ntpInterval = 5;        // UpDown10, 1..255
    int timeZoneIndex = -1;     // ComboBox18 item ("GMT+01:00" is 0); -1 = none
};

// One row of ListView3 (the event log).
struct EventLogRow {
    std::u16string time;         // "Время": yyyy-mm-dd hh-nn-ss
    std::u16string code;         // "Код": four characters
    std::u16string description;  // "Событие"
    std::u16string partition;    // "Раздел/Прибор"
    std::u16string zone;         // "Зона/Код"
    int record = -1;             // the journal record (0..49) the row shows; -1 when not known
    bool held = true;            // false for a record that holds no event (erased or cleared)
};

// Everything the decoder fills, page by page.
struct PageValues {
    ObjectPageValues object;
    GsmPageValues gsm;
    CodesPageValues codes;
    ZonesPageValues zones;
    SmsPageValues sms;
    EventsPageValues events;
    DevicesPageValues devices;
    DateTimePageValues dateTime;
    std::vector<EventLogRow> eventLog;         // ListView3, newest first
    std::vector<std::u16string> deviceStatus;  // Memo7 lines
};
