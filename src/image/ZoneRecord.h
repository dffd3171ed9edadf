#pragma once
// The two editors of ZoneEventDialog as plain values: the zone editor (one zone's
// record spread over eight tables of ReceivedImage) and the Contact ID event
// editor (one 12-byte entry of the event routing table). The dialog shows a
// state, the user changes it, and OK applies it back.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "image/Image.h"
#include "image/PageValues.h"

// What the zone editor shows for zone z. Combo box indexes are -1 for "no
// selection", as a value outside the list shows.
struct ZoneEditorState {
    int typeIndex = -1;          // ComboBox10: index into ZoneTypeList
    bool siren = false;          // CheckBox1 "Сирена" (type byte bit 3)
    bool sendRestore = false;    // CheckBox3 "Передавать Восстановление" (bit 2)
    std::u16string cidCode;      // Edit3: the three digits as characters
    int partition = 1;           // UpDown1 "Раздел", 1..8
    int tclipGsm = 0;            // ComboBox1: 0 "Выкл.", n "GSM номер n"
    int tclipKey = 0;            // ComboBox2: 0 "Ключ 1", 1 "Ключ 2"
    std::uint16_t smsMask = 0;   // CheckListBox1: bit j = "GSM j+1"
    int smsMessage = 0;          // ComboBox7: 0 "Сообщение №1" .. 19 "Сообщение №20"
    bool expanderShown = false;  // CheckBox2 exists for zones 1..6 only
    bool expander = false;       // CheckBox2 "Зона внешнего расширителя"
    bool backupSms = false;      // CheckBox4 "Вкл. Резервный SMS канал" (flags bit 0)
    bool smsOnRestore = false;   // CheckBox5 "Передавать Восст." (flags bit 1)
};

inline constexpr int kZoneSmsGsmCount = 10;
inline constexpr int kZoneSmsMessages = 20;
inline constexpr int kZonePartitions = 8;

// The index of the first ZoneTypeList line whose name (field 1) equals
// `name`, or -1.
int ZoneTypeIndexOfName(const std::vector<std::u16string>& zoneTypeList, std::u16string_view name);

// The zone editor opened on zone `zone` (1..32) whose grid row shows `rowValue`.
ZoneEditorState ReadZoneEditor(const Image& received, int zone, const std::vector<std::u16string>& zoneTypeList,
                               std::u16string_view rowValue);

// The zone editor's OK: every table of the zone in `received` from `state`.
// The type byte, its siren and restore bits and the expander bit stay as they
// were when no type is selected or the type's code is not a number. Returns
// what the grid row shows now: the selected type's name, empty with none.
std::u16string ApplyZoneEditor(Image& received, int zone, const ZoneEditorState& state,
                               const std::vector<std::u16string>& zoneTypeList);

// "Код CID: " followed by the code, as StaticText1 shows it.
std::u16string ZoneCidCaption(std::u16string_view code);

// The zone type pick (ComboBox10Change) of a type named `name`: a name with
// "24" (a 24-hour zone) shows the code edit and clears the siren, one with
// "ревож" (an alarm button) clears it too; any other sets it.
struct ZoneTypePick {
    bool codeEditVisible = false;
    bool siren = true;
};
ZoneTypePick PickZoneType(std::u16string_view name);
// Whether a type name shows the code edit (it contains "24").
bool ZoneTypeShowsCode(std::u16string_view name);

// What the event editor shows for one entry of the routing table.
struct EventEditorState {
    std::u16string code;         // Edit1, at most three characters
    int tclipGsm = -1;           // ComboBox1 <- byte 7
    int tclipKey = -1;           // ComboBox2 <- byte 8 - 1 (0 shows as key 1)
    int restoreTclipGsm = -1;    // ComboBox4 <- byte 9
    int restoreTclipKey = -1;    // ComboBox5 <- byte 10 - 1
    int infoType = -1;           // ComboBox9 <- byte 11: "Нет", "Код", "Зона", "Устройство"
    int smsGsm = -1;             // ComboBox3 <- byte 3
    int smsMessage = -1;         // ComboBox7 <- byte 5 ("Сообщение №1".."№20")
    int restoreSmsGsm = -1;      // ComboBox6 <- byte 4
    int restoreSmsMessage = -1;  // ComboBox8 <- byte 6 ("Сообщение №1".."№5")
};

inline constexpr int kEventCodeLength = 3;

// Entry `n` (0..29) of `table` with the row caption `caption`.
EventEditorState ReadEventEditor(const std::array<std::uint8_t, 360>& table, int n, std::u16string_view caption);
// The event editor's OK: entry `n` from `state` (an index of -1 is stored as
// 0xFF), and the row rebuilt: caption from the code, both cells by their rules.
EventRouteRow ApplyEventEditor(std::array<std::uint8_t, 360>& table, int n, const EventEditorState& state);
