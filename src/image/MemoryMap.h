#pragma once
// The one description of the module's parameter memory. Every decoder, encoder,
// page and engine names its bytes through this header; no other file spells a
// raw image address.
//
// Byte order is per field: ReadPassword is big-endian; PollTime,
// DeviceOnBusMask, CodeBypassLow and DeviceClock are little-endian.

#include <cstdint>

#include "image/Image.h"

namespace mem {

struct Field {
    std::uint16_t address;
    std::uint16_t size;
    constexpr std::uint16_t end() const { return std::uint16_t(address + size); }  // one past the last byte
    constexpr std::uint16_t last() const { return std::uint16_t(address + size - 1); }
};

// --- identity, GSM numbers, IP link, version, re-arm codes, read password ---
inline constexpr Field ObjectNumber{0, 6};    // text
inline constexpr Field ReceiverNumber{6, 4};  // text
inline constexpr Field LineNumber{10, 4};     // text
inline constexpr Field GsmNumbers{14, 100};   // ten texts of 10 bytes
inline constexpr int kGsmNumberCount = 10;
inline constexpr Field gsmNumber(int n) { return {std::uint16_t(14 + 10 * (n - 1)), 10}; }  // n = 1..10
inline constexpr Field CountryCode{114, 1};                                                 // one digit character
inline constexpr Field IpPort1{115, 4};                                                     // text, decimal digits
inline constexpr Field IpAddress1{119, 15};                                                 // text "ddd.ddd.ddd.ddd"
// Terminated texts: the characters, ";", zeros; the ";" takes one byte of the
// field, so a text has room for one character fewer than the field's size.
inline constexpr Field ApnName{134, 41};
inline constexpr Field GprsUser{175, 21};
inline constexpr Field GprsPassword{196, 21};
inline constexpr Field ModuleVersion{217, 1};  // high nibble: module family (must be 4)
inline constexpr std::uint8_t kModuleFamilyMask = 0xF0;
inline constexpr std::uint8_t kModuleFamily = 0x40;
inline constexpr Field RearmCodes{218, 24};  // eight codes of 6 packed digits
inline constexpr Field rearmCode(int k) { return {std::uint16_t(218 + 3 * (k - 1)), 3}; }  // k = 1..8
inline constexpr Field RearmCodeIndex{242, 1};
inline constexpr Field Code99Partitions{243, 1};  // partition mask
inline constexpr Field ReadPassword{244, 2};      // big-endian: 244 is the high byte

// --- event log; the hidden event routing table overlays its first 360 bytes ---
inline constexpr Field EventLog{246, 450};
inline constexpr int kEventLogRecords = 50;
inline constexpr int kEventLogRecordSize = 9;
inline constexpr Field eventLogRecord(int r) { return {std::uint16_t(246 + 9 * r), 9}; }  // r = 0..49
// The parts of record r: time (DeviceTime), qualifier and code digits,
// partition or device, zone or user code.
inline constexpr Field eventLogTime(int r) { return {eventLogRecord(r).address, 4}; }
inline constexpr Field eventLogCode(int r) { return {std::uint16_t(eventLogRecord(r).address + 4), 2}; }
inline constexpr Field eventLogPartition(int r) { return {std::uint16_t(eventLogRecord(r).address + 7), 1}; }
inline constexpr Field eventLogZone(int r) { return {std::uint16_t(eventLogRecord(r).address + 8), 1}; }
inline constexpr Field EventRouteTable{246, 360};
inline constexpr int kEventRouteEntries = 30;
inline constexpr int kEventRouteEntrySize = 12;
inline constexpr Field eventRouteEntry(int n) { return {std::uint16_t(246 + 12 * n), 12}; }  // n = 0..29

// --- hidden input alarm settings ---
inline constexpr Field InputAlarmGsm1{733, 1};  // 0 = none, n = GSM number n
inline constexpr Field InputAlarmKey1{734, 1};  // 1 or 2
inline constexpr Field InputAlarmGsm2{745, 1};
inline constexpr Field InputAlarmKey2{746, 1};

// --- GSM tables, timing, SMS texts, partitions, PIN, zones, codes, outputs ---
// GSM tables of 10 bytes are indexed by number mod 10: slot 0 is GSM number 10.
inline constexpr int gsmSlot(int n) { return n % 10; }  // n = 1..10
inline constexpr Field GsmFunctions{750, 10};
inline constexpr Field gsmFunction(int n) { return {std::uint16_t(750 + gsmSlot(n)), 1}; }  // n = 1..10
inline constexpr Field CodeDigitCount{760, 1};
inline constexpr Field IpAttempts{763, 1};     // low nibble: IP1 attempts - 1; high nibble: IP2 attempts - 1
inline constexpr Field IpAttemptTime{765, 1};  // seconds
inline constexpr Field LedMode{766, 1};
inline constexpr Field IpPort2{768, 4};
inline constexpr Field IpAddress2{772, 15};
inline constexpr Field SmsTexts1{788, 200};  // messages 1..10
inline constexpr int kSmsTextCount = 20;
inline constexpr int kSmsTextUnits = 10;  // UTF-16 code units per message
inline constexpr Field smsText(int m) {   // m = 1..20, 20 bytes of UTF-16LE, padded with 0xFF
    return {std::uint16_t(m <= 10 ? 788 + 20 * (m - 1) : 1307 + 20 * (m - 11)), 20};
}
inline constexpr Field LedPartitions{989, 1};      // partition mask
inline constexpr Field PartitionObjects{990, 32};  // 16 x two bytes, first digit in the high nibble
inline constexpr Field partitionObject(int p) { return {std::uint16_t(990 + 2 * (p - 1)), 2}; }  // p = 1..16
inline constexpr Field SimPin{1022, 4};  // four digit characters; 0xFF in the first byte = PIN off
inline constexpr Field SecondIpMode{1026, 1};
inline constexpr Field GsmPartitions{1028, 10};                                                // slot-indexed
inline constexpr Field GsmCodeNumbers{1038, 10};                                               // slot-indexed
inline constexpr Field gsmPartition(int n) { return {std::uint16_t(1028 + gsmSlot(n)), 1}; }   // n = 1..10
inline constexpr Field gsmCodeNumber(int n) { return {std::uint16_t(1038 + gsmSlot(n)), 1}; }  // n = 1..10
inline constexpr Field ExpanderFaultMask{1048, 1};
inline constexpr Field FirstZoneNumber{1050, 1};
inline constexpr int kZoneCount = 32;
inline constexpr Field ZoneTypes{1051, 32};
inline constexpr Field zoneType(int z) { return {std::uint16_t(1050 + z), 1}; }  // z = 1..32
inline constexpr std::uint8_t kZoneTypeCodeMask = 0xF3;
inline constexpr std::uint8_t kZoneRestoreBit = 0x04;
inline constexpr std::uint8_t kZoneSirenBit = 0x08;
inline constexpr Field OutputModes{1083, 2};
inline constexpr Field outputMode(int o) { return {std::uint16_t(1082 + o), 1}; }  // o = 1, 2
inline constexpr std::uint8_t kOutputSirenIntermittent = 0x10;
inline constexpr Field OutputPartitions{1085, 2};
inline constexpr Field outputPartitions(int o) { return {std::uint16_t(1084 + o), 1}; }
inline constexpr Field EntryDelay{1087, 1};
inline constexpr Field ExitDelay{1088, 1};
inline constexpr Field ZoneEventCodes{1089, 64};
inline constexpr Field zoneEventCode(int z) { return {std::uint16_t(1087 + 2 * z), 2}; }
inline constexpr Field LastCode{1156, 3};         // status: six digits, low nibble first
inline constexpr Field CodeBypassLow{1159, 2};    // 16-bit little-endian: bit n-1 = code n (1..16)
inline constexpr Field PartitionStates{1161, 1};  // status: bit p-1 = partition p armed
inline constexpr Field CodeBypassHigh{1162, 1};   // bit n-17 = code n (17..24)
// The byte holding code n's bypass bit (1..24), and the bit.
inline constexpr Field codeBypassByte(int n) {
    return n <= 16 ? Field{std::uint16_t(1159 + (n - 1) / 8), 1} : CodeBypassHigh;
}
inline constexpr std::uint8_t codeBypassBit(int n) { return std::uint8_t(1u << (n <= 16 ? (n - 1) % 8 : n - 17)); }
inline constexpr Field CodePartitions{1163, 24};
inline constexpr Field codePartitions(int n) { return {std::uint16_t(1162 + n), 1}; }  // n = 1..24
inline constexpr Field CodePartitionsReserved{1187, 8};                                // travels with CodePartitions
inline constexpr int kUserCodeCount = 24;
inline constexpr Field UserCodesLow{1195, 48};   // codes 1..16
inline constexpr Field UserCodesHigh{1642, 24};  // codes 17..24
inline constexpr Field userCode(int n) {         // n = 1..24, 6 packed digits, first digit in the low nibble
    return {std::uint16_t(n <= 16 ? 1195 + 3 * (n - 1) : 1642 + 3 * (n - 17)), 3};
}
inline constexpr Field ZonePartitions{1243, 32};
inline constexpr Field zonePartition(int z) { return {std::uint16_t(1242 + z), 1}; }
inline constexpr Field ZoneTclip{1275, 32};
inline constexpr Field zoneTclip(int z) { return {std::uint16_t(1274 + z), 1}; }
inline constexpr Field SmsTexts2{1307, 200};  // messages 11..20

// --- options, devices, clock, NTP, system-event SMS ---
inline constexpr Field OptionFlags{1508, 1};
inline constexpr std::uint8_t kOptGprsOff = 0x01;
inline constexpr std::uint8_t kOptSixDigitCodes = 0x02;
inline constexpr std::uint8_t kOptReportProgramming = 0x04;
inline constexpr std::uint8_t kOptBuzzerOff = 0x08;
inline constexpr std::uint8_t kOptCode99Bypass = 0x10;
inline constexpr Field DeviceAddresses{1509, 16};                                     // first 0xFF ends the list
inline constexpr Field deviceAddress(int d) { return {std::uint16_t(1508 + d), 1}; }  // d = 1..16
inline constexpr int kMaxDevices = 16;
inline constexpr Field DeviceClock{1525, 4};  // DeviceTime, little-endian
inline constexpr Field NtpServer{1529, 15};
inline constexpr Field NtpInterval{1544, 1};  // hours; 0 = NTP off
inline constexpr Field ZoneSmsHigh{1545, 32};
inline constexpr Field zoneSmsHigh(int z) { return {std::uint16_t(1544 + z), 1}; }
inline constexpr Field SirenTime{1577, 1};
inline constexpr Field ExpanderZoneMask{1578, 1};  // bit z-1 = zone z (1..6) on the expander
inline constexpr Field PollTime{1579, 2};          // minutes, little-endian
inline constexpr Field DeviceOnBusMask{1581, 2};   // status, little-endian
inline constexpr Field SystemSmsHigh{1583, 4};     // bits 8..9 of event k: nibble of 1583 + k/2 (low for even k)
inline constexpr int kSystemEventCount = 8;
inline constexpr Field systemSmsHigh(int k) { return {std::uint16_t(1583 + k / 2), 1}; }  // k = 0..7
inline constexpr Field ProgServer{1588, 15};
inline constexpr Field SmsBackupNumber{1603, 1};
inline constexpr Field ReserveFlags{1604, 1};
inline constexpr Field ZoneSmsFlags{1609, 32};
inline constexpr Field zoneSmsFlags(int z) { return {std::uint16_t(1608 + z), 1}; }
inline constexpr Field ZoneDebounce{1641, 1};
inline constexpr Field ZoneSmsMask{1667, 32};
inline constexpr Field zoneSmsMask(int z) { return {std::uint16_t(1666 + z), 1}; }
inline constexpr Field SystemSmsMask{1699, 8};  // bits 0..7 of event k at 1699 + k
inline constexpr Field systemSmsMask(int k) { return {std::uint16_t(1699 + k), 1}; }  // k = 0..7

// The part of the memory a serial read brings in (eight blocks of 250 bytes)
// and the part a remote read brings in (fifteen blocks of 128 bytes).
inline constexpr Field SerialReadArea{0, 2000};
inline constexpr Field RemoteReadArea{0, 1920};

// What a write of everything sends: identity and IP settings up to the read
// password, then 64-byte jobs from the GSM tables on, past the last named
// field (the journal between them is left alone).
inline constexpr Field WriteEverythingHead{0, 246};
inline constexpr Field WriteEverythingTail{750, 16 * 64};

// Every named field in address order; the checks below keep the map honest.
inline constexpr Field kAllFields[] = {
    ObjectNumber,   ReceiverNumber,   LineNumber,       GsmNumbers,     CountryCode,       IpPort1,
    IpAddress1,     ApnName,          GprsUser,         GprsPassword,   ModuleVersion,     RearmCodes,
    RearmCodeIndex, Code99Partitions, ReadPassword,     EventLog,       InputAlarmGsm1,    InputAlarmKey1,
    InputAlarmGsm2, InputAlarmKey2,   GsmFunctions,     CodeDigitCount, IpAttempts,        IpAttemptTime,
    LedMode,        IpPort2,          IpAddress2,       SmsTexts1,      LedPartitions,     PartitionObjects,
    SimPin,         SecondIpMode,     GsmPartitions,    GsmCodeNumbers, ExpanderFaultMask, FirstZoneNumber,
    ZoneTypes,      OutputModes,      OutputPartitions, EntryDelay,     ExitDelay,         ZoneEventCodes,
    LastCode,       CodeBypassLow,    PartitionStates,  CodeBypassHigh, CodePartitions,    CodePartitionsReserved,
    UserCodesLow,   ZonePartitions,   ZoneTclip,        SmsTexts2,      OptionFlags,       DeviceAddresses,
    DeviceClock,    NtpServer,        NtpInterval,      ZoneSmsHigh,    SirenTime,         ExpanderZoneMask,
    PollTime,       DeviceOnBusMask,  SystemSmsHigh,    ProgServer,     SmsBackupNumber,   ReserveFlags,
    ZoneSmsFlags,   ZoneDebounce,     UserCodesHigh,    ZoneSmsMask,    SystemSmsMask,
};

constexpr bool fieldsAreOrderedAndInside() {
    std::uint16_t previousEnd = 0;
    for (const Field& f : kAllFields) {
        if (f.size == 0 || f.address < previousEnd || f.end() > kImageSize) return false;
        previousEnd = f.end();
    }
    return true;
}
static_assert(fieldsAreOrderedAndInside(), "memory map fields overlap or leave the image");
static_assert(SystemSmsMask.end() == 1707, "the last used byte is 1706");
static_assert(WriteEverythingHead.address == ObjectNumber.address && WriteEverythingHead.end() == ReadPassword.end());
static_assert(WriteEverythingTail.address == GsmFunctions.address && WriteEverythingTail.end() <= kImageSize);
static_assert(userCode(16).end() == UserCodesLow.end() && userCode(24).end() == UserCodesHigh.end());
static_assert(smsText(10).end() == SmsTexts1.end() && smsText(20).end() == SmsTexts2.end());
static_assert(zoneType(32).end() == ZoneTypes.end() && zoneEventCode(32).end() == ZoneEventCodes.end());
static_assert(systemSmsHigh(7).end() == SystemSmsHigh.end() && systemSmsMask(7).end() == SystemSmsMask.end());
static_assert(gsmFunction(10).address == GsmFunctions.address && gsmCodeNumber(9).end() == GsmCodeNumbers.end());
static_assert(codeBypassByte(16).end() == CodeBypassLow.end() && deviceAddress(16).end() == DeviceAddresses.end());
static_assert(eventLogZone(49).end() == EventLog.end());
static_assert(eventRouteEntry(29).end() == EventRouteTable.end() && eventLogRecord(49).end() == EventLog.end());

}  // namespace mem
