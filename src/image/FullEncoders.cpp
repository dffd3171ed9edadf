/*
 * Two full encoders fill the config image from the page values and the received image.
 * encodeCommon writes the fields both share, including the tables that editors change in the
 * received image, which are copied across unchanged. EncodeAllForFile then adds the file-only
 * fields: the PIN, the rearm codes, the event route table and the LED settings. EncodeAllForModule
 * instead adds the country code, the module PIN, the delays, the device addresses, the clock and
 * the NTP settings. Each encoder runs encodeCommon first, so its own stores come after the shared
 * ones.
 */
#include <algorithm>
#include <string>

#include "image/DeviceTime.h"
#include "image/Encoder.h"
#include "image/MemoryMap.h"
#include "image/Text.h"

namespace {

// The fields both encoders write the same way.
void encodeCommon(const PageValues& pages, const Image& received, Image& config) {
    const ObjectPageValues& object = pages.object;
    StoreObjectTexts(config, object);
    for (int n = 1; n <= mem::kGsmNumberCount; ++n)
        StoreText(config, mem::gsmNumber(n), pages.gsm.numbers[std::size_t(n - 1)]);
    StoreByte(config, mem::CodeDigitCount, pages.codes.codeDigitCount);

    // The option flags take their high nibble from `received`, where the code dialog keeps it.
    StoreByte(config, mem::OptionFlags, OptionFlagsByte(pages, received));

    StoreObjectTiming(config, object);
    StoreByte(config, mem::SecondIpMode, object.secondIpMode);

    const GsmPageValues& gsm = pages.gsm;
    // These page arrays are copied byte for byte, so each array's size sets how many bytes are
    // written from the field's address.
    std::copy(gsm.functions.begin(), gsm.functions.end(), config.begin() + mem::GsmFunctions.address);
    std::copy(gsm.partitions.begin(), gsm.partitions.end(), config.begin() + mem::GsmPartitions.address);
    std::copy(gsm.codeNumbers.begin(), gsm.codeNumbers.end(), config.begin() + mem::GsmCodeNumbers.address);
    StoreByte(config, mem::InputAlarmGsm1, gsm.inputAlarmGsm1);
    StoreByte(config, mem::InputAlarmGsm2, gsm.inputAlarmGsm2);
    StoreByte(config, mem::InputAlarmKey1, gsm.inputAlarmKey1);
    StoreByte(config, mem::InputAlarmKey2, gsm.inputAlarmKey2);

    const ZonesPageValues& zones = pages.zones;
    StoreByte(config, mem::ZoneDebounce, zones.debounce);
    StoreByte(config, mem::SirenTime, zones.sirenTime);
    StoreByte(config, mem::Code99Partitions, pages.codes.code99Partitions);

    for (int m = 1; m <= mem::kSmsTextCount; ++m) StoreSmsText(config, m, pages.sms.texts[std::size_t(m - 1)]);
    // The recipient dialogs and the zone editor change these in ReceivedImage.
    CopyFromReceived(config, received, mem::SystemSmsHigh);
    CopyFromReceived(config, received, mem::SystemSmsMask);
    // Each of the 16 partitions gets two bytes, and an empty cell stores 0xFF 0xFF.
    for (int p = 1; p <= 16; ++p) {
        const auto packed = PackPartitionObject(pages.codes.partitionObjects[std::size_t(p - 1)]);
        std::copy(packed.begin(), packed.end(), config.begin() + mem::partitionObject(p).address);
    }

    StoreByte(config, mem::FirstZoneNumber, zones.firstZoneNumber);
    StoreByte(config, mem::outputMode(1), OutputModeByte(zones.outputs[0]));
    StoreByte(config, mem::outputMode(2), OutputModeByte(zones.outputs[1]));
    StoreByte(config, mem::outputPartitions(1), zones.outputs[0].partitions);
    StoreByte(config, mem::outputPartitions(2), zones.outputs[1].partitions);

    for (mem::Field zoneTable : {mem::ZoneTypes, mem::ZoneEventCodes, mem::ZonePartitions, mem::ZoneTclip,
                                 mem::ZoneSmsHigh, mem::ExpanderZoneMask, mem::ZoneSmsFlags, mem::ZoneSmsMask})
        CopyFromReceived(config, received, zoneTable);
    for (mem::Field codeTable :
         {mem::CodeBypassLow, mem::CodeBypassHigh, mem::CodePartitions, mem::CodePartitionsReserved})
        CopyFromReceived(config, received, codeTable);

    for (int n = 1; n <= mem::kUserCodeCount; ++n) {
        // User code n goes to its three-byte slot, packed two digits to a byte.
        const auto packed = PackCodeDigits(pages.codes.userCodes[std::size_t(n - 1)]);
        std::copy(packed.begin(), packed.end(), config.begin() + mem::userCode(n).address);
    }
}

// This is the same rule StoreModulePin applies: the PIN must be on and exactly four characters.
bool pinIsComplete(const ObjectPageValues& object) { return object.pinOn && object.pin.size() == 4; }

}  // namespace

void EncodeAllForFile(const PageValues& pages, const Image& received, Image& config) {
    encodeCommon(pages, received, config);

    // A PIN that is off marks only its first byte; the other three keep what
    // the image held.
    if (pinIsComplete(pages.object))
        StoreText(config, mem::SimPin, pages.object.pin);
    else
        config[mem::SimPin.address] = 0xFF;

    for (int k = 1; k <= 8; ++k) {
        // The eight rearm codes are packed the same way as the user codes.
        const auto packed = PackCodeDigits(pages.codes.rearmCodes[std::size_t(k - 1)]);
        std::copy(packed.begin(), packed.end(), config.begin() + mem::rearmCode(k).address);
    }
    StoreByte(config, mem::RearmCodeIndex, pages.codes.rearmCodeIndex);
    // 360 bytes do not fit one store's 8-bit count: two pieces, as the module's
    // blocks are cut.
    const std::uint8_t* table = pages.events.routeTable.data();
    // Bytes 0..249 of the table go to the field start, and bytes 250..359 go 250 bytes further on.
    StoreField(config, mem::EventRouteTable.address, table, 250, 250);
    StoreField(config, std::uint16_t(mem::EventRouteTable.address + 250), table + 250, 110, 110);
    StoreByte(config, mem::LedMode, pages.events.ledMode);
    StoreByte(config, mem::LedPartitions, pages.events.ledPartitions);
}

void EncodeAllForModule(const PageValues& pages, const Image& received, Image& config) {
    encodeCommon(pages, received, config);

    StoreText(config, mem::CountryCode, pages.gsm.countryCode);
    StoreModulePin(config, pages.object);

    StoreByte(config, mem::EntryDelay, pages.zones.entryDelay);
    StoreByte(config, mem::ExitDelay, pages.zones.exitDelay);

    // An address that is not a number stores no list at all (the command
    // refuses such a list before its question, WriteChecks.h).
    if (const auto addresses = DeviceAddressBytes(pages.devices))
        std::copy(addresses->begin(), addresses->end(), config.begin() + mem::DeviceAddresses.address);

    const DateTimePageValues& dateTime = pages.dateTime;
    // The clock value serves as both date and time. The combo index gives the offset: index 2
    // subtracts 3 hours.
    WriteDeviceTime(config.data() + mem::DeviceClock.address,
                    DeviceTimeFromLocal(dateTime.clock, dateTime.clock, ZoneOffsetFromIndex(dateTime.timeZoneIndex)));
    StoreNtpServer(config, dateTime);
    // Zero here means NTP is not used.
    StoreByte(config, mem::NtpInterval, NtpIntervalByte(dateTime));
}
