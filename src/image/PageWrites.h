#pragma once
// What each write command stores into ConfigImage and which jobs it queues, in
// order. The widgets' handlers do the port check and the question, then call
// one of these and set the engine's step to Send.

#include <cstdint>
#include <string_view>

#include "image/Image.h"
#include "image/PageValues.h"
#include "image/WriteJobs.h"

class DiagnosticLog;

struct WriteTarget {
    Image& config;
    WriteJobList& jobs;
    DiagnosticLog* log = nullptr;
};

// "Объект" (SpeedButton9): ten jobs. `codeDigitCount` is the hidden UpDown3.
void StoreObjectPage(const ObjectPageValues& page, int codeDigitCount, WriteTarget target);
// "GSM номера" (SpeedButton12): nine jobs.
void StoreGsmPage(const GsmPageValues& page, WriteTarget target);
// "Коды и Разделы" (SpeedButton14): eight jobs; masks and bypass flags come
// from `received`, byte 1508 from OptionFlagsByte (the other pages' switches).
void StoreCodesPage(const PageValues& pages, const Image& received, WriteTarget target);
// "SMS сообщения" (SpeedButton11): thirteen jobs; recipients come from `received`.
void StoreSmsPage(const SmsPageValues& page, const Image& received, WriteTarget target);
// "Характеристики", operating mode (SpeedButton13): four jobs.
void StoreOperatingMode(const ZonesPageValues& page, WriteTarget target);
// "Характеристики", zone table (SpeedButton18): nine jobs copied from `received`.
void StoreZoneTable(const Image& received, WriteTarget target);
// External devices (SpeedButton16): one job. False (nothing stored or queued)
// when an address is not a decimal number.
bool StoreDevicesPage(const DevicesPageValues& page, WriteTarget target);
// Date, time and NTP (SpeedButton17): two jobs.
void StoreDateTimePage(const DateTimePageValues& page, int zoneOffsetHours, WriteTarget target);

// Hidden "События" tab (SpeedButton10): jobs by the change flags.
struct EventPageChanges {
    bool table = false;
    bool rows0to11 = false, rows12to23 = false, rows24to29 = false;
    bool ledMode = false;
    bool ledPartitions = false;
};
void StoreEventsPage(const EventsPageValues& page, const EventPageChanges& changes, WriteTarget target);

// "Очистить журнал событий": zeroes the journal and queues nine jobs.
void ClearEventLog(WriteTarget target);
// "Записать / Настройки модуля" after EncodeAllForModule: the twenty jobs.
void QueueWriteEverything(WriteTarget target);
// Hidden "Сброс / Состояние разделов": partition states to 0, one job.
void QueuePartitionStateReset(WriteTarget target);

// The hint of each write button (SpeedButton9, ...): "Записать" and what the
// functions above send for it. Just "Записать" for a name that is no write button.
std::u16string_view WriteButtonHint(std::string_view buttonName);
