#include <algorithm>
#include <string>

#include "image/DeviceTime.h"
#include "image/Encoder.h"
#include "image/MemoryMap.h"
#include "image/Text.h"

namespace {

// Fixed-width and length texts: single-byte characters from the field's first
// byte, zero after, never past the field.
void storeText(Image& config, mem::Field field, std::u16string_view text) {
    const std::string bytes = toCp1251(text);
    const std::size_t length = std::min<std::size_t>(bytes.size(), field.size);
    StoreField(config, field.address, reinterpret_cast<const std::uint8_t*>(bytes.data()), std::uint8_t(field.size),
               std::uint8_t(length));
}

// Terminated texts: the text cut to leave room for its ";".
void storeTerminatedText(Image& config, mem::Field field, std::u16string_view text) {
    std::u16string withEnd(text.substr(0, std::size_t(field.size - 1)));
    withEnd.push_back(u';');
    storeText(config, field, withEnd);
}

void storeByte(Image& config, mem::Field field, int value) { config[field.address] = std::uint8_t(value); }

void copyFromReceived(Image& config, const Image& received, mem::Field field) {
    std::copy_n(received.begin() + field.address, field.size, config.begin() + field.address);
}

// At most ten code units; a surrogate pair that the cut would split is
// dropped whole, so the module never gets half a character.
void storeSmsText(Image& config, int m, std::u16string_view text) {
    std::size_t units = std::min<std::size_t>(text.size(), mem::kSmsTextUnits);
    if (units < text.size() && units > 0 && text[units - 1] >= 0xD800 && text[units - 1] <= 0xDBFF) --units;
    std::uint8_t bytes[2 * mem::kSmsTextUnits];
    for (std::size_t i = 0; i < units; ++i) {
        bytes[2 * i] = std::uint8_t(text[i] & 0xFF);
        bytes[2 * i + 1] = std::uint8_t(text[i] >> 8);
    }
    const mem::Field field = mem::smsText(m);
    StoreFieldFilled(config, field.address, bytes, std::uint8_t(field.size), std::uint8_t(2 * units), 0xFF);
}

// As the partition grid's change handler encodes a row: blanks removed, empty
// gives 0xFF 0xFF, else left-padded with "0" to four characters and packed
// first digit high, each digit its character's low four bits.
std::array<std::uint8_t, 2> packPartitionObject(std::u16string_view value) {
    std::u16string digits;
    for (char16_t c : value)
        if (c > u' ') digits.push_back(c);
    if (digits.empty()) return {0xFF, 0xFF};
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), u'0');
    auto d = [&](int i) { return unsigned(digits[std::size_t(i)]) & 0x0F; };
    return {std::uint8_t(d(0) * 16 + d(1)), std::uint8_t(d(2) * 16 + d(3))};
}

std::uint8_t outputModeByte(const OutputValues& output) {
    const bool intermittent = output.sirenPatternVisible && output.sirenPattern == 1;
    return std::uint8_t(output.mode + (intermittent ? mem::kOutputSirenIntermittent : 0));
}

// The fields both encoders write the same way.
void encodeCommon(const PageValues& pages, const Image& received, Image& config) {
    const ObjectPageValues& object = pages.object;
    storeText(config, mem::ObjectNumber, object.objectNumber);
    storeText(config, mem::ReceiverNumber, object.receiverNumber);
    storeText(config, mem::LineNumber, object.lineNumber);
    for (int n = 1; n <= mem::kGsmNumberCount; ++n)
        storeText(config, mem::gsmNumber(n), pages.gsm.numbers[std::size_t(n - 1)]);
    storeText(config, mem::IpAddress1, object.ipAddress1);
    storeText(config, mem::IpPort1, object.ipPort1);
    storeTerminatedText(config, mem::ApnName, object.apn);
    storeTerminatedText(config, mem::GprsUser, object.gprsUser);
    storeTerminatedText(config, mem::GprsPassword, object.gprsPassword);
    storeText(config, mem::IpAddress2, object.ipAddress2);
    storeText(config, mem::IpPort2, object.ipPort2);
    storeByte(config, mem::CodeDigitCount, pages.codes.codeDigitCount);

    // Bits 4..7 (code 99 bypass and the reserved bits) belong to the code
    // dialog, which keeps them in ReceivedImage.
    std::uint8_t options = received[mem::OptionFlags.address] & 0xF0;
    if (object.gprsOff) options |= mem::kOptGprsOff;
    if (pages.codes.codeLength == 1) options |= mem::kOptSixDigitCodes;
    if (object.reportProgramming) options |= mem::kOptReportProgramming;
    if (pages.zones.buzzerOff) options |= mem::kOptBuzzerOff;
    storeByte(config, mem::OptionFlags, options);

    config[mem::PollTime.address] = std::uint8_t(object.pollTime & 0xFF);
    config[mem::PollTime.address + 1] = std::uint8_t((object.pollTime >> 8) & 0xFF);
    storeByte(config, mem::IpAttempts, (object.ipAttempts1 - 1) + 16 * (object.ipAttempts2 - 1));
    storeByte(config, mem::IpAttemptTime, object.ipAttemptTime);
    storeByte(config, mem::SecondIpMode, object.secondIpMode);

    const GsmPageValues& gsm = pages.gsm;
    std::copy(gsm.functions.begin(), gsm.functions.end(), config.begin() + mem::GsmFunctions.address);
    std::copy(gsm.partitions.begin(), gsm.partitions.end(), config.begin() + mem::GsmPartitions.address);
    std::copy(gsm.codeNumbers.begin(), gsm.codeNumbers.end(), config.begin() + mem::GsmCodeNumbers.address);
    storeByte(config, mem::InputAlarmGsm1, gsm.inputAlarmGsm1);
    storeByte(config, mem::InputAlarmGsm2, gsm.inputAlarmGsm2);
    storeByte(config, mem::InputAlarmKey1, gsm.inputAlarmKey1);
    storeByte(config, mem::InputAlarmKey2, gsm.inputAlarmKey2);

    const ZonesPageValues& zones = pages.zones;
    storeByte(config, mem::ZoneDebounce, zones.debounce);
    storeByte(config, mem::SirenTime, zones.sirenTime);
    storeByte(config, mem::Code99Partitions, pages.codes.code99Partitions);

    for (int m = 1; m <= mem::kSmsTextCount; ++m) storeSmsText(config, m, pages.sms.texts[std::size_t(m - 1)]);
    // The recipient dialogs and the zone editor change these in ReceivedImage.
    copyFromReceived(config, received, mem::SystemSmsHigh);
    copyFromReceived(config, received, mem::SystemSmsMask);
    for (int p = 1; p <= 16; ++p) {
        const auto packed = packPartitionObject(pages.codes.partitionObjects[std::size_t(p - 1)]);
        std::copy(packed.begin(), packed.end(), config.begin() + mem::partitionObject(p).address);
    }

    storeByte(config, mem::FirstZoneNumber, zones.firstZoneNumber);
    storeByte(config, mem::outputMode(1), outputModeByte(zones.outputs[0]));
    storeByte(config, mem::outputMode(2), outputModeByte(zones.outputs[1]));
    storeByte(config, mem::outputPartitions(1), zones.outputs[0].partitions);
    storeByte(config, mem::outputPartitions(2), zones.outputs[1].partitions);

    for (mem::Field zoneTable : {mem::ZoneTypes, mem::ZoneEventCodes, mem::ZonePartitions, mem::ZoneTclip,
                                 mem::ZoneSmsHigh, mem::ExpanderZoneMask, mem::ZoneSmsFlags, mem::ZoneSmsMask})
        copyFromReceived(config, received, zoneTable);
    for (mem::Field codeTable :
         {mem::CodeBypassLow, mem::CodeBypassHigh, mem::CodePartitions, mem::CodePartitionsReserved})
        copyFromReceived(config, received, codeTable);

    for (int n = 1; n <= mem::kUserCodeCount; ++n) {
        const auto packed = PackCodeDigits(pages.codes.userCodes[std::size_t(n - 1)]);
        std::copy(packed.begin(), packed.end(), config.begin() + mem::userCode(n).address);
    }
}

bool pinIsComplete(const ObjectPageValues& object) { return object.pinOn && object.pin.size() == 4; }

}  // namespace

void EncodeAllForFile(const PageValues& pages, const Image& received, Image& config) {
    encodeCommon(pages, received, config);

    // A PIN that is off marks only its first byte; the other three keep what
    // the image held.
    if (pinIsComplete(pages.object))
        storeText(config, mem::SimPin, pages.object.pin);
    else
        config[mem::SimPin.address] = 0xFF;

    for (int k = 1; k <= 8; ++k) {
        const auto packed = PackCodeDigits(pages.codes.rearmCodes[std::size_t(k - 1)]);
        std::copy(packed.begin(), packed.end(), config.begin() + mem::rearmCode(k).address);
    }
    storeByte(config, mem::RearmCodeIndex, pages.codes.rearmCodeIndex);
    // 360 bytes do not fit one store's 8-bit count: two pieces, as the module's
    // blocks are cut.
    const std::uint8_t* table = pages.events.routeTable.data();
    StoreField(config, mem::EventRouteTable.address, table, 250, 250);
    StoreField(config, std::uint16_t(mem::EventRouteTable.address + 250), table + 250, 110, 110);
    storeByte(config, mem::LedMode, pages.events.ledMode);
    storeByte(config, mem::LedPartitions, pages.events.ledPartitions);
}

void EncodeAllForModule(const PageValues& pages, const Image& received, Image& config) {
    encodeCommon(pages, received, config);

    storeText(config, mem::CountryCode, pages.gsm.countryCode);
    storeText(config, mem::SimPin, pages.object.pin);
    if (!pinIsComplete(pages.object)) config[mem::SimPin.address] = 0xFF;

    storeByte(config, mem::EntryDelay, pages.zones.entryDelay);
    storeByte(config, mem::ExitDelay, pages.zones.exitDelay);

    // An address that is not a number stores no list at all, as the devices
    // page's own write does.
    std::array<std::uint8_t, mem::kMaxDevices> addresses;
    addresses.fill(0xFF);
    bool allNumbers = true;
    const auto& rows = pages.devices.rows;
    for (std::size_t d = 0; d < rows.size() && d < addresses.size(); ++d) {
        const auto value = parseDecimal(trimmed(rows[d].address));
        if (!value) {
            allNumbers = false;
            break;
        }
        addresses[d] = std::uint8_t(*value & 0xFF);
    }
    if (allNumbers) std::copy(addresses.begin(), addresses.end(), config.begin() + mem::DeviceAddresses.address);

    const DateTimePageValues& dateTime = pages.dateTime;
    WriteDeviceTime(config.data() + mem::DeviceClock.address,
                    DeviceTimeFromLocal(dateTime.clock, dateTime.clock, ZoneOffsetFromIndex(dateTime.timeZoneIndex)));
    storeText(config, mem::NtpServer, dateTime.ntpServer);
    storeByte(config, mem::NtpInterval, dateTime.ntpOn && dateTime.ntpInterval > 0 ? std::min(dateTime.ntpInterval, 255) : 0);
}
