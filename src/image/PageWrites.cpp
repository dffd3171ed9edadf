#include "image/PageWrites.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "image/Encoder.h"
#include "image/MemoryMap.h"
#include "image/Text.h"

namespace {

using mem::Field;

void queue(WriteTarget& t, std::uint16_t address, int length) {
    AddWriteJob(t.jobs, address, std::uint8_t(length), t.log);
}
// One job covering the fields from `first` to `last`, both included.
void queueSpan(WriteTarget& t, Field first, Field last) { queue(t, first.address, last.end() - first.address); }
void queueField(WriteTarget& t, Field f) { queueSpan(t, f, f); }

void storeByte(Image& config, Field f, std::uint8_t value) { StoreField(config, f.address, &value, 1, 1); }

// Combo boxes and radio groups without a selection hold index -1; the module
// reads that byte as 0xFF, its "erased" value.
std::uint8_t indexByte(int index) { return index < 0 ? 0xFF : std::uint8_t(index); }

std::uint8_t clampByte(int value, int low = 0, int high = 255) { return std::uint8_t(std::clamp(value, low, high)); }

// Single-byte text zero-padded over the field, cut to `maxChars` characters.
void storeText(Image& config, Field f, std::u16string_view text, std::size_t maxChars) {
    const std::string bytes = toCp1251(text.substr(0, std::min(text.size(), maxChars)));
    StoreField(config, f.address, reinterpret_cast<const std::uint8_t*>(bytes.data()), std::uint8_t(f.size),
               std::uint8_t(std::min<std::size_t>(bytes.size(), f.size)));
}
void storeText(Image& config, Field f, std::u16string_view text) { storeText(config, f, text, f.size); }

// APN, user and password end with ";". Longer texts are cut so that the ";"
// still lies inside the field.
void storeTerminated(Image& config, Field f, std::u16string_view text) {
    std::u16string withEnd(text.substr(0, std::min<std::size_t>(text.size(), f.size - 1u)));
    withEnd.push_back(u';');
    storeText(config, f, withEnd);
}

void copyFromReceived(Image& config, const Image& received, Field first, Field last) {
    std::memcpy(config.data() + first.address, received.data() + first.address, last.end() - first.address);
}
void copyFromReceived(Image& config, const Image& received, Field f) { copyFromReceived(config, received, f, f); }

// A GSM number cell may carry a remark after a comma; only the number goes to
// the module.
std::u16string gsmNumberText(std::u16string_view cell) {
    const std::size_t comma = cell.find(u',');
    return trimmed(cell.substr(0, comma));
}

// Partition object number: four digits in BCD, first digit in the high nibble;
// an empty cell is 0xFF 0xFF.
std::array<std::uint8_t, 2> partitionObjectBytes(std::u16string_view cell) {
    std::u16string digits;
    for (char16_t c : cell)
        if (c > u' ') digits.push_back(c);
    if (digits.empty()) return {0xFF, 0xFF};
    // The cell's entry mask holds four characters; anything longer is cut so
    // the value cannot shift into the next partition's bytes.
    if (digits.size() > 4) digits.resize(4);
    digits.insert(0, 4 - digits.size(), u'0');
    auto nib = [&](int i) { return unsigned(digits[i]) & 0x0F; };
    return {std::uint8_t(nib(0) * 16 + nib(1)), std::uint8_t(nib(2) * 16 + nib(3))};
}

// UTF-16LE in 20 bytes padded with 0xFF, at most ten code units. A surrogate
// pair that would be split by the cut is dropped whole.
void storeSmsText(Image& config, int m, std::u16string_view text) {
    std::size_t units = std::min<std::size_t>(text.size(), mem::kSmsTextUnits);
    if (units < text.size() && units > 0 && text[units - 1] >= 0xD800 && text[units - 1] <= 0xDBFF) --units;
    std::array<std::uint8_t, 2 * mem::kSmsTextUnits> bytes{};
    for (std::size_t i = 0; i < units; ++i) {
        bytes[2 * i] = std::uint8_t(text[i] & 0xFF);
        bytes[2 * i + 1] = std::uint8_t(text[i] >> 8);
    }
    const Field f = mem::smsText(m);
    StoreFieldFilled(config, f.address, bytes.data(), std::uint8_t(f.size), std::uint8_t(2 * units), 0xFF);
}

std::uint8_t outputModeByte(const OutputValues& out) {
    std::uint8_t value = indexByte(out.mode);
    if (out.sirenPatternVisible && out.sirenPattern == 1) value |= mem::kOutputSirenIntermittent;
    return value;
}

}  // namespace

void StoreObjectPage(const ObjectPageValues& page, int codeDigitCount, WriteTarget target) {
    Image& c = target.config;

    storeText(c, mem::ObjectNumber, page.objectNumber);
    storeText(c, mem::ReceiverNumber, page.receiverNumber);
    storeText(c, mem::LineNumber, page.lineNumber);
    queueSpan(target, mem::ObjectNumber, mem::LineNumber);

    storeText(c, mem::IpAddress1, page.ipAddress1);
    storeText(c, mem::IpPort1, page.ipPort1);
    storeTerminated(c, mem::ApnName, page.apn);
    storeTerminated(c, mem::GprsUser, page.gprsUser);
    storeTerminated(c, mem::GprsPassword, page.gprsPassword);
    storeText(c, mem::IpAddress2, page.ipAddress2);
    storeText(c, mem::IpPort2, page.ipPort2);
    queueSpan(target, mem::IpPort1, mem::IpAddress1);
    queueField(target, mem::ApnName);
    queueSpan(target, mem::GprsUser, mem::GprsPassword);
    queueSpan(target, mem::IpPort2, mem::IpAddress2);

    storeByte(c, mem::CodeDigitCount, clampByte(codeDigitCount));
    queueField(target, mem::CodeDigitCount);
    // Only the GPRS and programming-report bits belong to this page; code
    // length, buzzer and code-99 bypass keep what ConfigImage holds.
    std::uint8_t options = c[mem::OptionFlags.address] & std::uint8_t(~(mem::kOptGprsOff | mem::kOptReportProgramming));
    if (page.gprsOff) options |= mem::kOptGprsOff;
    if (page.reportProgramming) options |= mem::kOptReportProgramming;
    storeByte(c, mem::OptionFlags, options);
    queueField(target, mem::OptionFlags);

    const unsigned poll = unsigned(std::clamp(page.pollTime, 0, 0xFFFF));
    const std::array<std::uint8_t, 2> pollBytes{std::uint8_t(poll & 0xFF), std::uint8_t(poll >> 8)};
    StoreField(c, mem::PollTime.address, pollBytes.data(), 2, 2);
    queueField(target, mem::PollTime);
    // Each attempt count has a nibble of its own; out-of-range values must not
    // spill into the other one.
    const int attempts1 = std::clamp(page.ipAttempts1, 1, 16) - 1;
    const int attempts2 = std::clamp(page.ipAttempts2, 1, 16) - 1;
    storeByte(c, mem::IpAttempts, std::uint8_t(attempts1 + 16 * attempts2));
    storeByte(c, mem::IpAttemptTime, clampByte(page.ipAttemptTime));
    queueSpan(target, mem::IpAttempts, mem::IpAttemptTime);

    storeText(c, mem::SimPin, page.pin);
    storeByte(c, mem::SecondIpMode, indexByte(page.secondIpMode));
    if (!page.pinOn || page.pin.size() != 4) c[mem::SimPin.address] = 0xFF;
    queueSpan(target, mem::SimPin, mem::SecondIpMode);
}

void StoreGsmPage(const GsmPageValues& page, WriteTarget target) {
    Image& c = target.config;
    for (int n = 1; n <= mem::kGsmNumberCount; n += 2) {
        storeText(c, mem::gsmNumber(n), gsmNumberText(page.numbers[n - 1]));
        storeText(c, mem::gsmNumber(n + 1), gsmNumberText(page.numbers[n]));
        if (n + 1 == mem::kGsmNumberCount) {
            storeText(c, mem::CountryCode, page.countryCode, 1);
            queueSpan(target, mem::gsmNumber(n), mem::CountryCode);
        } else {
            queueSpan(target, mem::gsmNumber(n), mem::gsmNumber(n + 1));
        }
    }

    StoreField(c, mem::GsmFunctions.address, page.functions.data(), 10, 10);
    queueField(target, mem::GsmFunctions);
    StoreField(c, mem::GsmPartitions.address, page.partitions.data(), 10, 10);
    StoreField(c, mem::GsmCodeNumbers.address, page.codeNumbers.data(), 10, 10);
    queueSpan(target, mem::GsmPartitions, mem::GsmCodeNumbers);

    storeByte(c, mem::InputAlarmGsm1, indexByte(page.inputAlarmGsm1));
    storeByte(c, mem::InputAlarmKey1, clampByte(page.inputAlarmKey1));
    storeByte(c, mem::InputAlarmGsm2, indexByte(page.inputAlarmGsm2));
    storeByte(c, mem::InputAlarmKey2, clampByte(page.inputAlarmKey2));
    queueSpan(target, mem::InputAlarmGsm1, mem::InputAlarmKey1);
    queueSpan(target, mem::InputAlarmGsm2, mem::InputAlarmKey2);
}

void StoreCodesPage(const CodesPageValues& page, const Image& received, WriteTarget target) {
    Image& c = target.config;
    for (int n = 1; n <= mem::kUserCodeCount; ++n) {
        const auto packed = PackCodeDigits(page.userCodes[n - 1]);
        StoreField(c, mem::userCode(n).address, packed.data(), 3, 3);
    }
    queueField(target, mem::UserCodesLow);
    queueField(target, mem::UserCodesHigh);

    // Masks and bypass flags are edited in ReceivedImage by the code dialog.
    copyFromReceived(c, received, mem::CodePartitions, mem::CodePartitionsReserved);
    queueSpan(target, mem::CodePartitions, mem::CodePartitionsReserved);
    copyFromReceived(c, received, mem::Code99Partitions);
    queueField(target, mem::Code99Partitions);

    for (int p = 1; p <= 16; ++p) {
        const auto bytes = partitionObjectBytes(page.partitionObjects[p - 1]);
        StoreField(c, mem::partitionObject(p).address, bytes.data(), 2, 2);
    }
    queueField(target, mem::PartitionObjects);

    copyFromReceived(c, received, mem::CodeBypassLow);
    queueField(target, mem::CodeBypassLow);
    copyFromReceived(c, received, mem::CodeBypassHigh);
    queueField(target, mem::CodeBypassHigh);

    std::uint8_t options = received[mem::OptionFlags.address] & std::uint8_t(~mem::kOptSixDigitCodes);
    if (page.codeLength == 1) options |= mem::kOptSixDigitCodes;
    storeByte(c, mem::OptionFlags, options);
    queueField(target, mem::OptionFlags);
}

void StoreSmsPage(const SmsPageValues& page, const Image& received, WriteTarget target) {
    Image& c = target.config;
    // The recipient dialog edits these bytes in ReceivedImage.
    copyFromReceived(c, received, mem::SystemSmsHigh);
    queueField(target, mem::SystemSmsHigh);
    copyFromReceived(c, received, mem::SystemSmsMask);
    queueField(target, mem::SystemSmsMask);

    for (int m = 1; m <= mem::kSmsTextCount; m += 2) {
        storeSmsText(c, m, page.texts[m - 1]);
        storeSmsText(c, m + 1, page.texts[m]);
        queueSpan(target, mem::smsText(m), mem::smsText(m + 1));
    }

    storeByte(c, mem::SmsBackupNumber, indexByte(page.smsBackupNumber));
    storeByte(c, mem::ReserveFlags, page.reserveFlags);
    queueSpan(target, mem::SmsBackupNumber, mem::ReserveFlags);
}

void StoreOperatingMode(const ZonesPageValues& page, WriteTarget target) {
    Image& c = target.config;
    std::uint8_t options = c[mem::OptionFlags.address] & std::uint8_t(~mem::kOptBuzzerOff);
    if (page.buzzerOff) options |= mem::kOptBuzzerOff;
    storeByte(c, mem::OptionFlags, options);
    queueField(target, mem::OptionFlags);

    storeByte(c, mem::outputPartitions(1), page.outputs[0].partitions);
    storeByte(c, mem::outputPartitions(2), page.outputs[1].partitions);
    // Stored for the module's sake but sent by no job of this page.
    storeByte(c, mem::FirstZoneNumber, indexByte(page.firstZoneNumber));
    storeByte(c, mem::outputMode(1), outputModeByte(page.outputs[0]));
    storeByte(c, mem::outputMode(2), outputModeByte(page.outputs[1]));
    storeByte(c, mem::EntryDelay, clampByte(page.entryDelay));
    storeByte(c, mem::ExitDelay, clampByte(page.exitDelay));
    storeByte(c, mem::SirenTime, clampByte(page.sirenTime));
    storeByte(c, mem::ZoneDebounce, clampByte(page.debounce));

    queueSpan(target, mem::OutputModes, mem::ExitDelay);
    // The expander zone mask rides along with the siren time as ConfigImage holds it.
    queueSpan(target, mem::SirenTime, mem::ExpanderZoneMask);
    queueField(target, mem::ZoneDebounce);
}

void StoreZoneTable(const Image& received, WriteTarget target) {
    Image& c = target.config;
    // The zone editor works in ReceivedImage; this write sends its result.
    for (Field f : {mem::ExpanderZoneMask, mem::ZoneTypes, mem::ZonePartitions, mem::ZoneTclip, mem::ZoneSmsHigh,
                    mem::ZoneEventCodes, mem::ZoneSmsFlags, mem::ZoneSmsMask})
        copyFromReceived(c, received, f);

    queueField(target, mem::ZoneTypes);
    queueField(target, mem::ZonePartitions);
    queueField(target, mem::ExpanderZoneMask);
    queueSpan(target, mem::zoneEventCode(1), mem::zoneEventCode(16));
    queueSpan(target, mem::zoneEventCode(17), mem::zoneEventCode(32));
    queueField(target, mem::ZoneSmsFlags);
    queueField(target, mem::ZoneSmsHigh);
    queueField(target, mem::ZoneSmsMask);
    queueField(target, mem::ZoneTclip);
}

bool StoreDevicesPage(const DevicesPageValues& page, WriteTarget target) {
    std::array<std::uint8_t, mem::kMaxDevices> addresses;
    addresses.fill(0xFF);
    const std::size_t rows = std::min<std::size_t>(page.rows.size(), mem::kMaxDevices);
    for (std::size_t j = 0; j < rows; ++j) {
        const auto value = parseDecimal(trimmed(page.rows[j].address));
        if (!value) return false;
        addresses[j] = std::uint8_t(*value & 0xFF);
    }
    StoreField(target.config, mem::DeviceAddresses.address, addresses.data(), mem::kMaxDevices, mem::kMaxDevices);
    queueField(target, mem::DeviceAddresses);
    return true;
}

void StoreDateTimePage(const DateTimePageValues& page, int zoneOffsetHours, WriteTarget target) {
    Image& c = target.config;
    std::array<std::uint8_t, 4> clock{};
    WriteDeviceTime(clock.data(), DeviceTimeFromLocal(page.clock, page.clock, zoneOffsetHours));
    StoreField(c, mem::DeviceClock.address, clock.data(), 4, 4);
    // The NTP server address is written even with NTP off.
    storeText(c, mem::NtpServer, page.ntpServer);
    storeText(c, mem::ProgServer, page.progServer);
    storeByte(c, mem::NtpInterval, page.ntpOn && page.ntpInterval > 0 ? clampByte(page.ntpInterval) : 0);
    queueSpan(target, mem::DeviceClock, mem::NtpInterval);
    queueField(target, mem::ProgServer);
}

void StoreEventsPage(const EventsPageValues& page, const EventPageChanges& changes, WriteTarget target) {
    Image& c = target.config;
    if (changes.table) {
        std::memcpy(c.data() + mem::EventRouteTable.address, page.routeTable.data(), mem::EventRouteTable.size);
        // Four entries a job; the last job of rows 24-29 reaches past the
        // table into the journal bytes, which go as ConfigImage holds them.
        constexpr int perJob = 4 * mem::kEventRouteEntrySize;
        auto queueRows = [&](int firstEntry, int jobs) {
            for (int j = 0; j < jobs; ++j) queue(target, mem::eventRouteEntry(firstEntry + 4 * j).address, perJob);
        };
        if (changes.rows0to11) queueRows(0, 3);
        if (changes.rows12to23) queueRows(12, 3);
        if (changes.rows24to29) queueRows(24, 2);
    }
    if (changes.ledMode) {
        storeByte(c, mem::LedMode, indexByte(page.ledMode));
        queueField(target, mem::LedMode);
    }
    if (changes.ledPartitions) {
        storeByte(c, mem::LedPartitions, page.ledPartitions);
        queueField(target, mem::LedPartitions);
    }
}

void ClearEventLog(WriteTarget target) {
    std::memset(target.config.data() + mem::EventLog.address, 0, mem::EventLog.size);
    constexpr int chunk = 50;
    for (int offset = 0; offset < mem::EventLog.size; offset += chunk)
        queue(target, std::uint16_t(mem::EventLog.address + offset), chunk);
}

void QueueWriteEverything(WriteTarget target) {
    // Two runs of 64-byte jobs: identity and IP settings up to the read
    // password, then the settings from the GSM tables on. The journal between
    // them is left alone.
    constexpr int chunk = 64;
    for (int a = mem::ObjectNumber.address; a < mem::ReadPassword.end(); a += chunk)
        queue(target, std::uint16_t(a), std::min(chunk, mem::ReadPassword.end() - a));
    for (int j = 0; j < 16; ++j) queue(target, std::uint16_t(mem::GsmFunctions.address + chunk * j), chunk);
}

void QueuePartitionStateReset(WriteTarget target) {
    storeByte(target.config, mem::PartitionStates, 0);
    queueField(target, mem::PartitionStates);
}
