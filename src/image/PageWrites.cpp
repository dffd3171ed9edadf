/*
 * Each Store function copies one page's values, or bytes that a dialog edited in the received
 * image, into target.config, then queues write jobs that cover those bytes through AddWriteJob
 * into target.jobs, logging to target.log. A job carries only an address and a length, so what it
 * sends is whatever the config image holds in that range, including unnamed bytes between the
 * fields of a span. Fields that sit next to each other are merged into one job. Fields that are
 * far apart, or that have a status byte between them, get separate jobs.
 */
#include "image/PageWrites.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "image/DottedAddress.h"
#include "image/Encoder.h"
#include "image/MemoryMap.h"
#include "image/Text.h"

namespace {

using mem::Field;

// The length goes into AddWriteJob as one byte, so every span queued here must stay within 255
// bytes; the largest in this file is 64.
void queue(WriteTarget& t, std::uint16_t address, int length) {
    AddWriteJob(t.jobs, address, std::uint8_t(length), t.log);
}
// One job covering the fields from `first` to `last`, both included.
void queueSpan(WriteTarget& t, Field first, Field last) { queue(t, first.address, last.end() - first.address); }
void queueField(WriteTarget& t, Field f) { queueSpan(t, f, f); }

}  // namespace

// codeDigitCount comes in separately because its value belongs to the codes page, but its byte is
// sent with this page.
void StoreObjectPage(const ObjectPageValues& page, int codeDigitCount, WriteTarget target) {
    Image& c = target.config;

    StoreObjectTexts(c, page);
    // Bytes 0..13 (object, receiver and line numbers) are contiguous, so they go as one 14-byte
    // job.
    queueSpan(target, mem::ObjectNumber, mem::LineNumber);
    // Port and address 1 are adjacent: 115..133, 19 bytes.
    queueSpan(target, mem::IpPort1, mem::IpAddress1);
    queueField(target, mem::ApnName);
    // User and password lie side by side: 175..216, 42 bytes.
    queueSpan(target, mem::GprsUser, mem::GprsPassword);
    queueSpan(target, mem::IpPort2, mem::IpAddress2);

    StoreByte(c, mem::CodeDigitCount, codeDigitCount);
    queueField(target, mem::CodeDigitCount);
    // Only the GPRS and programming-report bits belong to this page; code
    // length, buzzer and code-99 bypass keep what ConfigImage holds.
    std::uint8_t options = c[mem::OptionFlags.address] & std::uint8_t(~(mem::kOptGprsOff | mem::kOptReportProgramming));
    if (page.gprsOff) options |= mem::kOptGprsOff;
    if (page.reportProgramming) options |= mem::kOptReportProgramming;
    StoreByte(c, mem::OptionFlags, options);
    queueField(target, mem::OptionFlags);

    StoreObjectTiming(c, page);
    queueField(target, mem::PollTime);
    // The span 763..765 also carries byte 764, which no field names, as ConfigImage holds it.
    queueSpan(target, mem::IpAttempts, mem::IpAttemptTime);

    StoreModulePin(c, page);
    StoreByte(c, mem::SecondIpMode, page.secondIpMode);
    // PIN and second-IP mode go together as 1022..1026, five bytes.
    queueSpan(target, mem::SimPin, mem::SecondIpMode);
}

void StoreGsmPage(const GsmPageValues& page, WriteTarget target) {
    Image& c = target.config;
    // Numbers are stored and sent in pairs (1-2, 3-4, ... 9-10), one 20-byte job per pair. The
    // country code directly follows number 10 at 114, so the last job is 94..114, 21 bytes.
    for (int n = 1; n <= mem::kGsmNumberCount; n += 2) {
        StoreText(c, mem::gsmNumber(n), GsmNumberOfCell(page.numbers[n - 1]));
        StoreText(c, mem::gsmNumber(n + 1), GsmNumberOfCell(page.numbers[n]));
        if (n + 1 == mem::kGsmNumberCount) {
            StoreText(c, mem::CountryCode, page.countryCode, 1);
            queueSpan(target, mem::gsmNumber(n), mem::CountryCode);
        } else {
            queueSpan(target, mem::gsmNumber(n), mem::gsmNumber(n + 1));
        }
    }

    StoreField(c, mem::GsmFunctions.address, page.functions.data(), 10, 10);
    // The tables are copied in slot order as the page holds them, so index 0 is GSM number 10.
    queueField(target, mem::GsmFunctions);
    StoreField(c, mem::GsmPartitions.address, page.partitions.data(), 10, 10);
    StoreField(c, mem::GsmCodeNumbers.address, page.codeNumbers.data(), 10, 10);
    // Partitions and code numbers are adjacent (1028..1047), so they go as one 20-byte job.
    queueSpan(target, mem::GsmPartitions, mem::GsmCodeNumbers);

    StoreByte(c, mem::InputAlarmGsm1, page.inputAlarmGsm1);
    StoreByte(c, mem::InputAlarmKey1, page.inputAlarmKey1);
    StoreByte(c, mem::InputAlarmGsm2, page.inputAlarmGsm2);
    StoreByte(c, mem::InputAlarmKey2, page.inputAlarmKey2);
    // The two inputs are queued separately so that bytes 735..744 between them are not sent.
    queueSpan(target, mem::InputAlarmGsm1, mem::InputAlarmKey1);
    queueSpan(target, mem::InputAlarmGsm2, mem::InputAlarmKey2);
}

// This function takes all pages because OptionFlagsByte builds the option byte from every page's
// switches.
void StoreCodesPage(const PageValues& pages, const Image& received, WriteTarget target) {
    const CodesPageValues& page = pages.codes;
    Image& c = target.config;
    for (int n = 1; n <= mem::kUserCodeCount; ++n) {
        const auto packed = PackCodeDigits(page.userCodes[n - 1]);
        StoreField(c, mem::userCode(n).address, packed.data(), 3, 3);
    }
    // Codes 1..16 (1195..1242) and 17..24 (1642..1665) lie apart in memory and need two jobs, of
    // 48 and 24 bytes.
    queueField(target, mem::UserCodesLow);
    queueField(target, mem::UserCodesHigh);

    // Masks and bypass flags are edited in ReceivedImage by the code dialog.
    CopyFromReceived(c, received, mem::CodePartitions);
    CopyFromReceived(c, received, mem::CodePartitionsReserved);
    // The masks and their reserved tail form one 32-byte job, 1163..1194.
    queueSpan(target, mem::CodePartitions, mem::CodePartitionsReserved);
    CopyFromReceived(c, received, mem::Code99Partitions);
    queueField(target, mem::Code99Partitions);

    for (int p = 1; p <= 16; ++p) {
        const auto bytes = PackPartitionObject(page.partitionObjects[p - 1]);
        StoreField(c, mem::partitionObject(p).address, bytes.data(), 2, 2);
    }
    queueField(target, mem::PartitionObjects);

    // The two bypass parts go as separate jobs so that PartitionStates at 1161, a status byte
    // between them, is left alone.
    CopyFromReceived(c, received, mem::CodeBypassLow);
    queueField(target, mem::CodeBypassLow);
    CopyFromReceived(c, received, mem::CodeBypassHigh);
    queueField(target, mem::CodeBypassHigh);

    // The whole byte as the pages show it, as the write-all command stores it:
    // the other pages' switches are not taken back to the last read.
    StoreByte(c, mem::OptionFlags, OptionFlagsByte(pages, received));
    queueField(target, mem::OptionFlags);
}

void StoreSmsPage(const SmsPageValues& page, const Image& received, WriteTarget target) {
    Image& c = target.config;
    // The recipient dialog edits these bytes in ReceivedImage.
    CopyFromReceived(c, received, mem::SystemSmsHigh);
    queueField(target, mem::SystemSmsHigh);
    CopyFromReceived(c, received, mem::SystemSmsMask);
    queueField(target, mem::SystemSmsMask);

    // Texts are sent in pairs, 40 bytes each. Because message 10 ends one run and message 11
    // starts the other, no pair crosses from 988 to 1307.
    for (int m = 1; m <= mem::kSmsTextCount; m += 2) {
        StoreSmsText(c, m, page.texts[m - 1]);
        StoreSmsText(c, m + 1, page.texts[m]);
        queueSpan(target, mem::smsText(m), mem::smsText(m + 1));
    }

    StoreByte(c, mem::SmsBackupNumber, page.smsBackupNumber);
    StoreByte(c, mem::ReserveFlags, page.reserveFlags);
    // Bytes 1603..1604, one job.
    queueSpan(target, mem::SmsBackupNumber, mem::ReserveFlags);
}

void StoreOperatingMode(const ZonesPageValues& page, WriteTarget target) {
    Image& c = target.config;
    // Only the buzzer bit is taken from this page; the other option bits keep what ConfigImage
    // holds.
    std::uint8_t options = c[mem::OptionFlags.address] & std::uint8_t(~mem::kOptBuzzerOff);
    if (page.buzzerOff) options |= mem::kOptBuzzerOff;
    StoreByte(c, mem::OptionFlags, options);
    queueField(target, mem::OptionFlags);

    StoreByte(c, mem::outputPartitions(1), page.outputs[0].partitions);
    StoreByte(c, mem::outputPartitions(2), page.outputs[1].partitions);
    // Stored for the module's sake but sent by no job of this page.
    StoreByte(c, mem::FirstZoneNumber, page.firstZoneNumber);
    StoreByte(c, mem::outputMode(1), OutputModeByte(page.outputs[0]));
    StoreByte(c, mem::outputMode(2), OutputModeByte(page.outputs[1]));
    StoreByte(c, mem::EntryDelay, page.entryDelay);
    StoreByte(c, mem::ExitDelay, page.exitDelay);
    StoreByte(c, mem::SirenTime, page.sirenTime);
    StoreByte(c, mem::ZoneDebounce, page.debounce);

    // This single 6-byte job (1083..1088) holds both output modes, both output partition masks and
    // the two delays. FirstZoneNumber at 1050 lies outside every job queued here.
    queueSpan(target, mem::OutputModes, mem::ExitDelay);
    // The expander zone mask rides along with the siren time as ConfigImage holds it.
    queueSpan(target, mem::SirenTime, mem::ExpanderZoneMask);
    queueField(target, mem::ZoneDebounce);
}

// This function takes nothing from the pages: every zone byte comes from ReceivedImage.
void StoreZoneTable(const Image& received, WriteTarget target) {
    Image& c = target.config;
    // The zone editor works in ReceivedImage; this write sends its result.
    for (Field f : {mem::ExpanderZoneMask, mem::ZoneTypes, mem::ZonePartitions, mem::ZoneTclip, mem::ZoneSmsHigh,
                    mem::ZoneEventCodes, mem::ZoneSmsFlags, mem::ZoneSmsMask})
        CopyFromReceived(c, received, f);

    queueField(target, mem::ZoneTypes);
    queueField(target, mem::ZonePartitions);
    queueField(target, mem::ExpanderZoneMask);
    // The 64 event-code bytes are split at zone 16: 1089..1120 and 1121..1152, 32 bytes per job.
    queueSpan(target, mem::zoneEventCode(1), mem::zoneEventCode(16));
    queueSpan(target, mem::zoneEventCode(17), mem::zoneEventCode(32));
    queueField(target, mem::ZoneSmsFlags);
    queueField(target, mem::ZoneSmsHigh);
    queueField(target, mem::ZoneSmsMask);
    queueField(target, mem::ZoneTclip);
}

// When DeviceAddressBytes yields no list, this returns false without touching ConfigImage or
// queuing anything.
bool StoreDevicesPage(const DevicesPageValues& page, WriteTarget target) {
    const auto addresses = DeviceAddressBytes(page);
    if (!addresses) return false;
    StoreField(target.config, mem::DeviceAddresses.address, addresses->data(), mem::kMaxDevices, mem::kMaxDevices);
    queueField(target, mem::DeviceAddresses);
    return true;
}

void StoreDateTimePage(const DateTimePageValues& page, int zoneOffsetHours, WriteTarget target) {
    Image& c = target.config;
    std::array<std::uint8_t, 4> clock{};
    WriteDeviceTime(clock.data(), DeviceTimeFromLocal(page.clock, page.clock, zoneOffsetHours));
    StoreField(c, mem::DeviceClock.address, clock.data(), 4, 4);
    // The NTP server address is written even with NTP off.
    StoreNtpServer(c, page);
    StoreText(c, mem::ProgServer, PaddedDottedAddress(page.progServer));
    StoreByte(c, mem::NtpInterval, NtpIntervalByte(page));
    // Clock, NTP server and interval are contiguous, 1525..1544, so one 20-byte job covers them.
    queueSpan(target, mem::DeviceClock, mem::NtpInterval);
    // ProgServer is sent on its own because the zone SMS bytes lie between it and the NTP fields.
    queueField(target, mem::ProgServer);
}

void StoreEventsPage(const EventsPageValues& page, const EventPageChanges& changes, WriteTarget target) {
    Image& c = target.config;
    // The row-group flags count only when the table changed.
    if (changes.table) {
        std::memcpy(c.data() + mem::EventRouteTable.address, page.routeTable.data(), mem::EventRouteTable.size);
        // Four entries a job; the last job of rows 24-29 reaches past the
        // table into the journal bytes, which go as ConfigImage holds them.
        constexpr int perJob = 4 * mem::kEventRouteEntrySize;
        auto queueRows = [&](int firstEntry, int jobs) {
            for (int j = 0; j < jobs; ++j) queue(target, mem::eventRouteEntry(firstEntry + 4 * j).address, perJob);
        };
        // Each group is queued on its own, 48 bytes per job: rows 0..11 go as jobs at 246, 294 and
        // 342. Rows 24..29 go at 534 and 582, and the second reaches 630, 24 bytes past the
        // table's end at 606.
        if (changes.rows0to11) queueRows(0, 3);
        if (changes.rows12to23) queueRows(12, 3);
        if (changes.rows24to29) queueRows(24, 2);
    }
    // The LED settings are stored and queued only when they changed, independent of the table.
    if (changes.ledMode) {
        StoreByte(c, mem::LedMode, page.ledMode);
        queueField(target, mem::LedMode);
    }
    if (changes.ledPartitions) {
        StoreByte(c, mem::LedPartitions, page.ledPartitions);
        queueField(target, mem::LedPartitions);
    }
}

void ClearEventLog(WriteTarget target) {
    // The whole 450-byte journal is zeroed in ConfigImage first, so the jobs send zeros.
    std::memset(target.config.data() + mem::EventLog.address, 0, mem::EventLog.size);
    constexpr int chunk = 50;
    // 450 divides evenly by 50, so this makes nine jobs from 246 to 695.
    for (int offset = 0; offset < mem::EventLog.size; offset += chunk)
        queue(target, std::uint16_t(mem::EventLog.address + offset), chunk);
}

void QueueWriteEverything(WriteTarget target) {
    // Both runs in jobs of at most 64 bytes.
    constexpr int chunk = 64;
    // The head (246 bytes) becomes jobs of 64, 64, 64 and 54 bytes. The tail (1024 bytes from 750)
    // becomes sixteen full jobs ending at 1773.
    for (const Field run : {mem::WriteEverythingHead, mem::WriteEverythingTail})
        for (int a = run.address; a < run.end(); a += chunk)
            queue(target, std::uint16_t(a), std::min(chunk, run.end() - a));
}

void QueuePartitionStateReset(WriteTarget target) {
    // Zero marks every partition as not armed.
    StoreByte(target.config, mem::PartitionStates, 0);
    queueField(target, mem::PartitionStates);
}

std::u16string_view WriteButtonHint(std::string_view buttonName) {
    // Beside the functions whose jobs they describe, so the two change together.
    static constexpr struct {
        std::string_view button;
        std::u16string_view hint;
    } kHints[] = {
        {"SpeedButton9", u"Записать номер объекта, IP-адреса и порты, APN, GPRS и PIN-код модуля"},  // StoreObjectPage
        {"SpeedButton12", u"Записать номера GSM и их функции"},                                      // StoreGsmPage
        {"SpeedButton14", u"Записать коды пользователей и разделы"},                                 // StoreCodesPage
        {"SpeedButton11", u"Записать тексты SMS и получателей системных событий"},                   // StoreSmsPage
        {"SpeedButton13", u"Записать режим работы и выходы"},                       // StoreOperatingMode
        {"SpeedButton18", u"Записать характеристики зон"},                          // StoreZoneTable
        {"SpeedButton16", u"Записать адреса внешних устройств"},                    // StoreDevicesPage
        {"SpeedButton17", u"Записать дату, время, NTP и сервер программирования"},  // StoreDateTimePage
        {"SpeedButton10", u"Записать таблицу событий Contact ID"},                  // StoreEventsPage
    };
    // Button names must match exactly; an unknown name gets the plain "Записать".
    for (const auto& h : kHints)
        if (h.button == buttonName) return h.hint;
    return u"Записать";
}
