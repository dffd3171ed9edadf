#pragma once
// Every setting of the image, described once: its page and label, the items
// of its list, its numeric range, the length and characters of its text,
// whether it is a secret, the memory-map fields (and bits) it lives in, and
// the widget that shows it. The field catalogue is built from these
// descriptions, and the pages take their list items, ranges, lengths and
// entry masks from them, so a text or a limit stands in one place.
//
// A description of a repeated row (ten GSM numbers, 32 zones ...) has one
// place per row, each with its index 1..N, its row's caption and its bytes.
//
// Adding a setting of a kind the pages already show: a description here and
// the widget on its page (which reads its items and limits from here); the
// catalogue, the comparison, `korvan show`/`diff`, the search field and the
// commissioning sheet follow from the description. Its bytes still need a
// field in the memory map, a member of PageValues and a line each in the
// decoder, the page write and the full encoder (docs/ARCHITECTURE.md).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "image/Image.h"
#include "image/MemoryMap.h"
#include "image/PageValues.h"
#include "image/ZoneRecord.h"

// How the window shows a value, so a test or a comparison window can read or
// focus the widget that holds it.
enum class FieldShow {
    Cell,       // KeyValueGrid value of `row`
    KeySuffix,  // KeyValueGrid key of `row`, as its coloured suffix "(Контроль)"
    Edit,       // QLineEdit text (an up-down's edit too)
    MaskEdit,   // QLineEdit with an entry mask whose blanks are spaces
    Check,      // QCheckBox: "вкл" / "выкл"
    Combo,      // QComboBox current text ("" with no selection)
    Radio,      // RadioGroup: the text of the selected button
    CheckList,  // CheckListBox: the numbers of the checked items, "1, 3"
    ListCell,   // QTableWidget cell (`row`, `column`); "" when the row is missing
    DateTime,   // DateTimePicker1 (date) with DateTimePicker2 (time)
    Dialog,     // shown in the dialog that `row` of `widget` opens
    None,       // no widget shows it (the read password, the version)
};

// One named piece of the image a setting lives in; `mask` keeps the bits of
// each byte that belong to the setting (0xFF: the whole byte).
struct FieldBytes {
    std::string_view name;  // the memory map's name: "ZoneTclip"
    mem::Field field;
    std::uint8_t mask = 0xFF;
};

// How a setting's value reads as text.
enum class SettingKind {
    Text,        // a text as it stands
    Number,      // a decimal number
    Choice,      // the item of `items` at an index; "" for an index outside the list
    Switch,      // "вкл" / "выкл"
    Partitions,  // the numbers of the set bits of a byte: "1, 3"
};

// What a setting is read from for one image: the bytes, the page values the
// decoder made of them, and what the zone editor shows for each zone.
struct SettingSource {
    const Image& image;
    const PageValues& pages;
    const std::vector<ZoneEditorState>& zones;  // zone z at z - 1
};

// A setting's value before it is put into words (SettingKind decides how).
struct SettingValue {
    long long number = 0;
    std::u16string text;
    bool absent = false;   // a row the list does not have (a device after the last one)
    bool missing = false;  // a record this image does not hold: the catalogue leaves it out
    int row = -1;          // the list row that shows it, where that moves with the image (the journal)
};

// One place a setting is shown: the single field, or one row of a group.
struct SettingPlace {
    int index = 0;        // 1..N within a group of rows, 0 for a single field
    std::u16string item;  // the row's caption "Зона № 3", or the group box of a single field
    std::vector<FieldBytes> bytes;
    std::string widget;  // objectName: "ValueListEditor8"
    int row = -1;
    int column = -1;
};

struct SettingDescription {
    std::string key;       // stable identifier: "zone.partition"
    std::u16string page;   // the tab's caption: "Характеристики"
    std::string tab;       // the tab sheet's objectName: "TabSheet11"
    std::u16string label;  // "Раздел"
    SettingKind kind = SettingKind::Text;
    FieldShow show = FieldShow::None;
    std::vector<std::u16string> items;  // a list's items by index, as the widget shows them
    int minimum = 0;                    // a number's range (an up-down's), when maximum > minimum
    int maximum = 0;
    int maxLength = 0;         // the characters a text may have; 0: no limit of its own
    std::u16string charset;    // what those characters may be, in the user's words ("" any)
    std::u16string inputMask;  // the entry mask of the field ("" none)
    bool secret = false;
    bool hidden = false;  // held by a control the window never shows
    // The control of the dialog that edits it, "dialog/widget" by objectName
    // ("TForm5/ComboBox1"), for a setting a page shows but a dialog edits.
    std::string editor;
    // Rows that show several settings side by side list them row by row:
    // descriptions next to each other with the same group interleave.
    std::string rowGroup;
    std::vector<SettingPlace> places;
    // Reads the value of one place; without a reader a Switch is "any bit of
    // the place's first bytes set" and Partitions is that byte.
    SettingValue (*read)(const SettingSource&, const SettingPlace&) = nullptr;

    bool hasRange() const { return maximum > minimum; }
    // The value of `place` in `source`, and that value as the page shows it.
    SettingValue valueAt(const SettingSource& source, const SettingPlace& place) const;
    std::u16string shownText(const SettingValue& value) const;
    // The place with index `index`, or nullptr.
    const SettingPlace* placeAt(int index) const;
};

// Every description, in page order and, within a page, in the order the page
// shows them. Built once.
const std::vector<SettingDescription>& SettingDescriptions();

// The description of `key`; a key that no description has is a programming
// error and stops the program.
const SettingDescription& Setting(std::string_view key);

// A GSM number's function: its item in the list of "gsm.function" ("Нет",
// "Контроль", "Перепостановка", "Постановка/Снятие", "Сервис") and its code in
// the image (0, 1, 4, 7, 2); an unknown code is item 0.
int GsmFunctionItem(std::uint8_t code);
std::uint8_t GsmFunctionCode(int item);

// "вкл" / "выкл", as the catalogue writes a check box or a switch of a dialog.
std::u16string OnOffText(bool on);
// The numbers of the set bits of `mask` among the first `bits`: "1, 3".
std::u16string MaskNumbersText(unsigned mask, int bits);
