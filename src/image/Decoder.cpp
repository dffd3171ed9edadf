#include "image/Decoder.h"

#include <algorithm>
#include <string_view>

#include "eventlog/EventLog.h"
#include "image/DeviceStatus.h"
#include "image/DeviceTime.h"
#include "image/EventRoutes.h"
#include "image/SideFiles.h"
#include "image/SystemEvents.h"
#include "image/Text.h"
#include "image/ZoneTypes.h"

namespace {

std::uint8_t byteAt(const Image& image, mem::Field field) { return image[field.address]; }

std::u16string decimal(unsigned value) { return u16(std::to_string(value)); }

// An up-down shows a value outside its range at the nearest end.

bool isCharacterUnit(const std::u16string& units, std::size_t i) {
    const char16_t u = units[i];
    if (u == 0xFFFF || u == 0xFFFE) return false;
    if (u >= 0xD800 && u <= 0xDBFF) return i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] <= 0xDFFF;
    if (u >= 0xDC00 && u <= 0xDFFF) return i > 0 && units[i - 1] >= 0xD800 && units[i - 1] <= 0xDBFF;
    return true;
}

void decodeOutputModes(const Image& received, ZonesPageValues& zones) {
    for (int o = 1; o <= 2; ++o) {
        const std::uint8_t mode = byteAt(received, mem::outputMode(o));
        OutputValues& out = zones.outputs[std::size_t(o - 1)];
        out.mode = ItemOrNone(mode & ~mem::kOutputSirenIntermittent, 5);
        out.sirenPattern = mode & mem::kOutputSirenIntermittent ? 1 : 0;
    }
}

void decodeOutputPartitions(const Image& received, ZonesPageValues& zones) {
    zones.outputs[0].partitions = byteAt(received, mem::outputPartitions(1));
    zones.outputs[1].partitions = byteAt(received, mem::outputPartitions(2));
}

void runOutputModeHandlers(ZonesPageValues& zones) {
    ApplyOutputMode(zones.outputs[0]);
    ApplyOutputMode(zones.outputs[1]);
}

void decodeCodes(const Image& received, CodesPageValues& codes) {
    for (int k = 1; k <= 8; ++k)
        codes.rearmCodes[std::size_t(k - 1)] = UnpackCodeDigits(received.data() + mem::rearmCode(k).address);
    const std::size_t shown = codes.codeLength == 1 ? 6 : 4;
    for (int n = 1; n <= mem::kUserCodeCount; ++n)
        codes.userCodes[std::size_t(n - 1)] =
            UnpackCodeDigits(received.data() + mem::userCode(n).address).substr(0, shown);
}

}  // namespace

void ApplyOutputMode(OutputValues& output) {
    const bool siren = output.mode == kOutputSirenByTimer || output.mode == kOutputSirenByDisarm;
    output.sirenPatternVisible = siren;
    output.partitionsEnabled = !siren;
    if (siren) output.partitions = 0;
}

std::u16string ReadTextField(const Image& image, mem::Field field) {
    std::u16string text;
    for (std::size_t i = field.address; i < field.end() && i < kImageSize; ++i)
        if (image[i] >= 0x01 && image[i] <= 0x7F) text.push_back(char16_t(image[i]));
    return text;
}

std::u16string ReadTerminatedText(const Image& image, mem::Field field) {
    std::u16string text = ReadTextField(image, field);
    return text.substr(0, text.find(u';'));
}

std::u16string UnpackCodeDigits(const std::uint8_t* b) {
    std::u16string digits;
    for (int i = 0; i < 3; ++i) {
        digits.push_back(CodeDigitChar(b[i]));
        digits.push_back(CodeDigitChar(b[i] >> 4));
    }
    return digits;
}

std::u16string PartitionObjectText(const std::uint8_t* b) {
    if (b[0] == 0xFF) return {};
    return {CodeDigitChar(b[0] >> 4), CodeDigitChar(b[0]), CodeDigitChar(b[1] >> 4), CodeDigitChar(b[1])};
}

std::u16string DecodeSmsText(const std::uint8_t* b, bool removeQuestionMarks) {
    std::u16string units;
    for (int i = 0; i < mem::kSmsTextUnits; ++i) {
        const char16_t u = char16_t(b[2 * i] | b[2 * i + 1] << 8);
        if (u == 0) break;
        units.push_back(u);
    }
    // The 0xFFFF units after the text are padding, not part of the message.
    // Shown as blanks they would be written back as trailing spaces and fill
    // the ten-character limit, so they are dropped in every variant.
    while (!units.empty() && units.back() == 0xFFFF) units.pop_back();
    std::u16string text;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t c = isCharacterUnit(units, i) ? units[i] : u'?';
        if (c != u'?')
            text.push_back(c);
        else if (!removeQuestionMarks)
            text.push_back(u' ');
    }
    return text;
}

void DecodeImage(DecodeVariant variant, const Image& received, Image& config, PageValues& pages,
                 const DecodeContext& context) {
    const bool fileLoad = variant == DecodeVariant::FileLoad;
    const Image& r = received;
    const std::uint8_t options = byteAt(r, mem::OptionFlags);

    // Enabling the write commands after a decode is the window's part, not this one.

    // Identity and the IP link.
    ObjectPageValues& object = pages.object;
    object.objectNumber = ReadTextField(r, mem::ObjectNumber);
    object.receiverNumber = ReadTextField(r, mem::ReceiverNumber);
    object.lineNumber = ReadTextField(r, mem::LineNumber);
    object.ipAddress1 = ReadTextField(r, mem::IpAddress1);
    object.ipPort1 = ReadTextField(r, mem::IpPort1);
    object.apn = ReadTerminatedText(r, mem::ApnName);
    object.gprsUser = ReadTerminatedText(r, mem::GprsUser);
    object.gprsPassword = ReadTerminatedText(r, mem::GprsPassword);
    object.ipAddress2 = ReadTextField(r, mem::IpAddress2);
    object.ipPort2 = ReadTextField(r, mem::IpPort2);
    // The second IP channel's mode.
    object.secondIpMode = ItemOrNone(byteAt(r, mem::SecondIpMode), 3);

    // The ten GSM numbers, the country code and the numbers' working tables.
    GsmPageValues& gsm = pages.gsm;
    for (int n = 1; n <= mem::kGsmNumberCount; ++n)
        gsm.numbers[std::size_t(n - 1)] = ReadTextField(r, mem::gsmNumber(n));
    gsm.countryCode = ReadTextField(r, mem::CountryCode);
    std::copy_n(r.begin() + mem::GsmFunctions.address, 10, gsm.functions.begin());
    std::copy_n(r.begin() + mem::GsmPartitions.address, 10, gsm.partitions.begin());
    std::copy_n(r.begin() + mem::GsmCodeNumbers.address, 10, gsm.codeNumbers.begin());

    // The code length: ComboBox9, and RadioGroup1 with it in every variant:
    // both show the one length, so the radio group never shows a length the
    // codes lack. A file load sets it with the other option flags and decodes
    // the codes last; nothing in between reads it, so the result is the same
    // as setting it here.
    CodesPageValues& codes = pages.codes;
    codes.codeLength = options & mem::kOptSixDigitCodes ? 1 : 0;
    // The re-arm codes and the user codes, cut to the code length.
    decodeCodes(r, codes);

    // The re-arm code's number, code 99's partitions and the LED's partitions.
    codes.rearmCodeIndex = byteAt(r, mem::RearmCodeIndex);
    codes.code99Partitions = byteAt(r, mem::Code99Partitions);
    pages.events.ledPartitions = byteAt(r, mem::LedPartitions);

    // The hidden input alarm settings, the code digit count and the poll time.
    gsm.inputAlarmGsm1 = ItemOrNone(byteAt(r, mem::InputAlarmGsm1), 11);
    gsm.inputAlarmGsm2 = ItemOrNone(byteAt(r, mem::InputAlarmGsm2), 11);
    gsm.inputAlarmKey1 = kInputAlarmKeyRange.clamp(byteAt(r, mem::InputAlarmKey1));
    gsm.inputAlarmKey2 = kInputAlarmKeyRange.clamp(byteAt(r, mem::InputAlarmKey2));
    codes.codeDigitCount = byteAt(r, mem::CodeDigitCount);
    object.pollTime = kPollTimeRange.clamp(r[mem::PollTime.address] | r[mem::PollTime.address + 1] << 8);

    // The event routing table: it overlays the event log; ListView1 is rebuilt from it.
    EventsPageValues& events = pages.events;
    std::copy_n(r.begin() + mem::EventRouteTable.address, mem::EventRouteTable.size, events.routeTable.begin());
    for (int n = 0; n < mem::kEventRouteEntries; ++n)
        events.rows[std::size_t(n)] = EventRouteRowOf(events.routeTable.data() + n * mem::kEventRouteEntrySize);
    // The LED mode.
    events.ledMode = byteAt(r, mem::LedMode) != 0 ? 1 : 0;

    // The SMS texts: a '?' (or a unit that is no character) becomes a blank
    // after a serial read and is dropped by the file and remote variants.
    for (int m = 1; m <= mem::kSmsTextCount; ++m)
        pages.sms.texts[std::size_t(m - 1)] =
            DecodeSmsText(r.data() + mem::smsText(m).address, variant != DecodeVariant::SerialRead);

    // The objects of the sixteen partitions.
    for (int p = 1; p <= 16; ++p)
        codes.partitionObjects[std::size_t(p - 1)] = PartitionObjectText(r.data() + mem::partitionObject(p).address);

    // The SIM PIN: it counts as on only when all four bytes are digit characters.
    {
        const std::uint8_t* pin = r.data() + mem::SimPin.address;
        const bool digits =
            std::all_of(pin, pin + mem::SimPin.size, [](std::uint8_t b) { return b >= '0' && b <= '9'; });
        object.pinOn = digits;
        object.pin = digits ? std::u16string(pin, pin + mem::SimPin.size) : std::u16string();
    }

    ZonesPageValues& zones = pages.zones;
    // The expander fault mask is status of a live module, not of a file.
    if (!fileLoad) zones.expanderFaultMask = byteAt(r, mem::ExpanderFaultMask) & 0x3F;
    // The number of the first zone.
    zones.firstZoneNumber = ItemOrNone(byteAt(r, mem::FirstZoneNumber), 3);
    // Each zone's type by name from the zone type list; an unmatched zone keeps its text.
    if (context.zoneTypeList) {
        for (int z = 1; z <= mem::kZoneCount; ++z) {
            const int line = MatchZoneType(*context.zoneTypeList, byteAt(r, mem::zoneType(z)));
            if (line >= 0)
                zones.zoneTypeNames[std::size_t(z - 1)] = SideField((*context.zoneTypeList)[std::size_t(line)], 1);
        }
    }
    // The two outputs' modes and partitions. After a file load the mode
    // handlers run before the masks are set, so a siren mode keeps the loaded
    // partition checks (in a disabled list).
    decodeOutputModes(r, zones);
    if (fileLoad) {
        runOutputModeHandlers(zones);
        decodeOutputPartitions(r, zones);
    } else {
        decodeOutputPartitions(r, zones);
        runOutputModeHandlers(zones);
    }

    // Delays, IP attempts, the siren time and the zone debounce.
    zones.entryDelay = byteAt(r, mem::EntryDelay);
    zones.exitDelay = byteAt(r, mem::ExitDelay);
    object.ipAttemptTime = kIpAttemptTimeRange.clamp(byteAt(r, mem::IpAttemptTime));
    object.ipAttempts1 = kIpAttemptsRange.clamp((byteAt(r, mem::IpAttempts) & 0x0F) + 1);
    object.ipAttempts2 = kIpAttemptsRange.clamp((byteAt(r, mem::IpAttempts) >> 4) + 1);
    zones.sirenTime = byteAt(r, mem::SirenTime);
    zones.debounce = kZoneDebounceRange.clamp(byteAt(r, mem::ZoneDebounce));

    // The option flags.
    object.gprsOff = options & mem::kOptGprsOff;
    object.reportProgramming = options & mem::kOptReportProgramming;
    zones.buzzerOff = options & mem::kOptBuzzerOff;

    // The bus devices: the list runs up to the first 0xFF; presence only from a live module.
    {
        pages.devices.rows.clear();
        const unsigned onBus = r[mem::DeviceOnBusMask.address] | r[mem::DeviceOnBusMask.address + 1] << 8;
        for (int d = 1; d <= mem::kMaxDevices; ++d) {
            const std::uint8_t address = r[mem::DeviceAddresses.address + d - 1];
            if (address == 0xFF) break;
            DeviceRow row;
            row.address = decimal(address);
            if (!fileLoad) {
                row.onBusImage = onBus & (1u << (d - 1));
                row.onBus = row.onBusImage ? u"Да" : u"Нет";
            }
            pages.devices.rows.push_back(std::move(row));
        }
    }

    // The NTP and programming servers, the module's clock and the NTP interval.
    DateTimePageValues& dateTime = pages.dateTime;
    dateTime.ntpServer = ReadTextField(r, mem::NtpServer);
    dateTime.progServer = ReadTextField(r, mem::ProgServer);
    dateTime.clock = LocalFromDeviceTime(ReadDeviceTime(r.data() + mem::DeviceClock.address), context.zoneOffsetHours);
    if (const std::uint8_t interval = byteAt(r, mem::NtpInterval); interval == 0) {
        dateTime.ntpOn = false;  // the interval keeps its value
    } else {
        dateTime.ntpInterval = interval;
        dateTime.ntpOn = true;
    }

    // The entry masks and the code dialog's limit follow codeLength in the pages.
    // The SMS backup number and the reserve flags.
    pages.sms.smsBackupNumber = ItemOrNone(byteAt(r, mem::SmsBackupNumber), 11);
    pages.sms.reserveFlags = byteAt(r, mem::ReserveFlags);

    // The module's state lines, from a live module only.
    if (!fileLoad) pages.deviceStatus = DeviceStatusLines(r);
    // The event journal.
    static const std::vector<std::u16string> kNoEventTexts;
    pages.eventLog =
        BuildEventLog(r, context.zoneOffsetHours, context.eventTextList ? *context.eventTextList : kNoEventTexts);
    // Who is told of each system event.
    for (int k = 0; k < mem::kSystemEventCount; ++k)
        pages.sms.systemEventRecipients[std::size_t(k)] = RecipientsText(SystemEventSelection(r, k));

    // ConfigImage starts as the image just decoded: page writes take their other bits from it.
    config = received;
}
