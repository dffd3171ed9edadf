/*
 * Moves a zone's settings and an event route entry between the module's bytes and the editors'
 * states. ReadZoneEditor decodes a zone from several fields of the received image, and
 * ApplyZoneEditor writes the same fields back. The SMS message number is split across the Tclip
 * byte and the SMS high byte, and the zone type code comes from field 3 of the chosen paramp line.
 * ReadEventEditor and ApplyEventEditor do the same for one entry of the 360-byte event route
 * table.
 */
#include "image/ZoneRecord.h"

#include <algorithm>
#include <cstring>
#include <optional>

#include "image/Decoder.h"
#include "image/EventRoutes.h"
#include "image/MemoryMap.h"
#include "image/SideFiles.h"
#include "image/Text.h"

namespace {

std::uint8_t& at(Image& image, mem::Field field) { return image[field.address]; }
std::uint8_t at(const Image& image, mem::Field field) { return image[field.address]; }

std::uint8_t withBit(std::uint8_t byte, std::uint8_t bit, bool on) {
    return on ? std::uint8_t(byte | bit) : std::uint8_t(byte & ~bit);
}

bool contains(std::u16string_view text, std::u16string_view part) { return text.find(part) != text.npos; }

// A typed code character as the module's digit: the character's code minus
// the code of '0', kept to a nibble. A position past the end of the text
// counts as the text's terminating zero, which comes out as 0.
std::uint8_t digitOf(const std::string& code, std::size_t i) {
    // Example: code "1A5" gives digits 1, 1 ('A' is 0x41 minus 0x30, kept to 0x1) and 5.
    const int c = i < code.size() ? static_cast<unsigned char>(code[i]) : 0;
    return std::uint8_t((c - '0') & 0x0F);
}

int signedByte(std::uint8_t b) { return std::int8_t(b); }

constexpr int kGsmItems = 11;  // "Выкл.", "GSM номер 1" .. "GSM номер 10"
constexpr int kKeyItems = 2;   // "Ключ 1", "Ключ 2"
constexpr int kInfoItems = 4;  // "Нет", "Код", "Зона", "Устройство"
constexpr int kRestoreMessages = 5;

}  // namespace

int ZoneTypeIndexOfName(const std::vector<std::u16string>& zoneTypeList, std::u16string_view name) {
    for (std::size_t i = 0; i < zoneTypeList.size(); ++i)
        if (SideField(zoneTypeList[i], 1) == name) return int(i);
    return -1;
}

ZoneEditorState ReadZoneEditor(const Image& received, int zone, const std::vector<std::u16string>& zoneTypeList,
                               std::u16string_view rowValue) {
    ZoneEditorState s;
    // A zone outside 1..kZoneCount returns the default state and reads nothing.
    if (zone < 1 || zone > mem::kZoneCount) return s;
    // This is -1 when no zone type's first field equals the row's text.
    s.typeIndex = ZoneTypeIndexOfName(zoneTypeList, rowValue);

    const std::uint8_t type = at(received, mem::zoneType(zone));
    s.siren = type & mem::kZoneSirenBit;
    s.sendRestore = type & mem::kZoneRestoreBit;

    const std::uint8_t* code = received.data() + mem::zoneEventCode(zone).address;
    s.cidCode = {CodeDigitChar(code[0]), CodeDigitChar(code[1] >> 4), CodeDigitChar(code[1])};

    // The byte holds the partition from 0 and the editor shows it from 1; a byte of 255 becomes
    // 256 and is clamped to kZonePartitions.
    s.partition = std::clamp(at(received, mem::zonePartition(zone)) + 1, 1, kZonePartitions);

    const std::uint8_t tclip = at(received, mem::zoneTclip(zone));
    s.tclipGsm = 0;
    s.tclipKey = 0;
    s.smsMessage = 0;
    // The key is read only when a GSM number is set in the low nibble; otherwise both read as item
    // 0.
    if (tclip & 0x0F) {
        s.tclipGsm = ItemOrNone(tclip & 0x0F, kGsmItems);
        s.tclipKey = ItemOrNone((tclip >> 4) & 0x03, kKeyItems);
    }

    const std::uint8_t smsHigh = at(received, mem::zoneSmsHigh(zone));
    // The low nibble may carry bits 10 and 11, which no check box shows but
    // which still count as "some number is selected".
    const unsigned mask = (smsHigh & 0x0F) * 256u + at(received, mem::zoneSmsMask(zone));
    s.smsMask = std::uint16_t(mask & 0x3FF);
    // The message number takes its low four bits from the SMS high byte's top nibble and bits 4..5
    // from Tclip bits 6..7. Example: SMS high 0x35 and Tclip 0x43 give 3 + 16 * 1 = 19.
    if (mask != 0) s.smsMessage = ItemOrNone((smsHigh >> 4) + 16 * (tclip >> 6), kZoneSmsMessages);

    s.expanderShown = zone >= 1 && zone <= 6;
    if (s.expanderShown) s.expander = (at(received, mem::ExpanderZoneMask) >> (zone - 1)) & 1u;

    const std::uint8_t flags = at(received, mem::zoneSmsFlags(zone));
    s.backupSms = flags & 0x01;
    s.smsOnRestore = flags & 0x02;
    return s;
}

std::u16string ApplyZoneEditor(Image& received, int zone, const ZoneEditorState& state,
                               const std::vector<std::u16string>& zoneTypeList) {
    if (zone < 1 || zone > mem::kZoneCount) return {};
    std::u16string rowText;
    std::optional<std::int64_t> typeCode;
    // An index outside the list leaves rowText empty and no type code.
    if (state.typeIndex >= 0 && std::size_t(state.typeIndex) < zoneTypeList.size()) {
        const std::u16string& line = zoneTypeList[std::size_t(state.typeIndex)];
        rowText = SideField(line, 1);
        typeCode = parseDecimal(SideField(line, 3));
    }

    // The type byte and the expander bit are written only when field 3 is a number, so before
    // paramp loads (its code reads "FALSE") both keep their values.
    if (typeCode) {
        std::uint8_t type = std::uint8_t(*typeCode & 0xFF);
        type = withBit(type, mem::kZoneSirenBit, state.siren);
        type = withBit(type, mem::kZoneRestoreBit, state.sendRestore);
        at(received, mem::zoneType(zone)) = type;
        // Only zones 1..6 own a bit of the expander mask, bit zone - 1.
        if (zone <= 6) {
            std::uint8_t& expander = at(received, mem::ExpanderZoneMask);
            expander = withBit(expander, std::uint8_t(1u << (zone - 1)), state.expander);
        }
    }

    const std::string code = toCp1251(state.cidCode);
    std::uint8_t* codeBytes = received.data() + mem::zoneEventCode(zone).address;
    // The three code digits pack as a low-nibble byte, then a byte holding two nibbles; a shorter
    // code fills with 0.
    codeBytes[0] = digitOf(code, 0);
    codeBytes[1] = std::uint8_t(digitOf(code, 1) << 4 | digitOf(code, 2));

    // Each combo's bits are masked before they are added, so a combo without
    // a selection (-1) cannot borrow from the bits of its neighbours.
    const int gsm = state.tclipGsm & 0x0F;
    const int key = state.tclipKey & 0x03;
    const int messageHigh = (state.smsMessage & 0x30) / 4;
    // This is the inverse of the read. Example: GSM 3, key 1 and message 19 give messageHigh
    // (0x10) / 4 = 4, so the byte is 3 + 16 * (1 | 4) = 0x53, and the read recovers 3, 1 and 1 *
    // 16.
    at(received, mem::zoneTclip(zone)) = std::uint8_t(gsm + 16 * (key | messageHigh));

    at(received, mem::zonePartition(zone)) = std::uint8_t(std::clamp(state.partition, 1, kZonePartitions) - 1);

    const unsigned mask = state.smsMask & 0x3FFu;
    // The whole byte is rewritten, so bits 10..11 of a mask that were read from the module are
    // cleared here.
    at(received, mem::zoneSmsHigh(zone)) = std::uint8_t(16 * (state.smsMessage & 0x0F) + (mask >> 8));
    at(received, mem::zoneSmsMask(zone)) = std::uint8_t(mask & 0xFF);

    std::uint8_t& flags = at(received, mem::zoneSmsFlags(zone));
    // Only bits 0 and 1 change; the flag byte's other bits keep their values.
    flags = withBit(flags, 0x01, state.backupSms);
    flags = withBit(flags, 0x02, state.smsOnRestore);
    return rowText;
}

std::u16string ZoneCidCaption(std::u16string_view code) { return u"Код CID: " + std::u16string(code); }

// A zone type whose name contains "24" shows the code edit.
bool ZoneTypeShowsCode(std::u16string_view name) { return contains(name, u"24"); }

ZoneTypePick PickZoneType(std::u16string_view name) {
    ZoneTypePick pick;
    pick.codeEditVisible = ZoneTypeShowsCode(name);
    // The siren is preset only for names with neither "24" nor "ревож"; for example "Объём" gives
    // siren on, while "24х часовая" gives code edit shown and siren off.
    pick.siren = !pick.codeEditVisible && !contains(name, u"ревож");
    return pick;
}

EventEditorState ReadEventEditor(const std::array<std::uint8_t, 360>& table, int n, std::u16string_view caption) {
    EventEditorState s;
    // An entry index out of range returns the default state.
    if (n < 0 || n >= mem::kEventRouteEntries) return s;
    const std::uint8_t* e = table.data() + n * mem::kEventRouteEntrySize;
    // A key byte of 0 shows as key 1.
    auto key = [](std::uint8_t b) { return b != 0 ? ItemOrNone(signedByte(b) - 1, kKeyItems) : 0; };
    // The code shown is the caption given by the caller, not the entry's stored code bytes.
    s.code = std::u16string(caption);
    s.tclipGsm = ItemOrNone(signedByte(e[7]), kGsmItems);
    s.tclipKey = key(e[8]);
    s.restoreTclipGsm = ItemOrNone(signedByte(e[9]), kGsmItems);
    s.restoreTclipKey = key(e[10]);
    s.infoType = ItemOrNone(signedByte(e[11]), kInfoItems);
    s.smsGsm = ItemOrNone(signedByte(e[3]), kGsmItems);
    s.smsMessage = ItemOrNone(signedByte(e[5]), kZoneSmsMessages);
    s.restoreSmsGsm = ItemOrNone(signedByte(e[4]), kGsmItems);
    s.restoreSmsMessage = ItemOrNone(signedByte(e[6]), kRestoreMessages);
    return s;
}

EventRouteRow ApplyEventEditor(std::array<std::uint8_t, 360>& table, int n, const EventEditorState& state) {
    EventRouteRow row;
    if (n < 0 || n >= mem::kEventRouteEntries) return row;
    std::uint8_t* e = table.data() + n * mem::kEventRouteEntrySize;

    // A shorter code ends with a zero byte; the code bytes after it are zeroed too.
    const std::string code = toCp1251(state.code.substr(0, kEventCodeLength));
    // Zeroing first means a code shorter than kEventCodeLength leaves no old characters behind.
    std::memset(e, 0, kEventCodeLength);
    std::memcpy(e, code.data(), std::min<std::size_t>(code.size(), kEventCodeLength));

    // A key with no selection is stored as 0xFF and index i as i + 1, the reverse of the read's b
    // - 1.
    auto keyByte = [](int index) { return index < 0 ? std::uint8_t(0xFF) : std::uint8_t(index + 1); };
    e[7] = IndexByte(state.tclipGsm);
    e[8] = keyByte(state.tclipKey);
    e[9] = IndexByte(state.restoreTclipGsm);
    e[10] = keyByte(state.restoreTclipKey);
    e[3] = IndexByte(state.smsGsm);
    e[4] = IndexByte(state.restoreSmsGsm);
    e[5] = IndexByte(state.smsMessage);
    e[6] = IndexByte(state.restoreSmsMessage);
    e[11] = IndexByte(state.infoType);

    row.caption = state.code;
    // The row's texts are derived from the entry just written, so the grid shows what the table
    // now holds.
    row.tclip = EventRouteTclip(e);
    row.sms = EventRouteSms(e);
    return row;
}
