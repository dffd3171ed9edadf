/*
 * Turns the event-log records of a received image into display rows. Each row holds the record's
 * time converted with zoneOffsetHours, its code, the description found in the event text list,
 * partition, zone, its index and whether it holds an entry. BuildEventLog calls the other
 * functions once per record, then sorts the rows by time text, newest first.
 */
#include "eventlog/EventLog.h"

#include <algorithm>
#include <cstdio>

#include "image/DeviceTime.h"
#include "image/MemoryMap.h"
#include "image/SideFiles.h"
#include "image/Text.h"

namespace {

// Folds only Latin A-Z and Cyrillic А-Я, each 32 code points below its small letters; any other
// character, Ё included, comes back as it is.
char16_t foldCase(char16_t c) {
    if (c >= u'A' && c <= u'Z') return char16_t(c + 32);
    if (c >= u'А' && c <= u'Я') return char16_t(c + 32);
    return c;
}

// True when a's time text sorts after b's, so the latest time comes first. The zero-padded
// "YYYY-MM-DD hh-mm-ss" form makes text order match time order.
bool captionAfter(const EventLogRow& a, const EventLogRow& b) {
    return std::lexicographical_compare(b.time.begin(), b.time.end(), a.time.begin(), a.time.end(),
                                        [](char16_t x, char16_t y) { return foldCase(x) < foldCase(y); });
}

}  // namespace

// Bytes 4 and 5 give two characters each, high nibble then low, added to '0'; bytes 0x13 0x02 give
// "1302".
std::u16string EventLogCode(const std::uint8_t* record) {
    std::u16string code;
    for (int i = 4; i <= 5; ++i) {
        code.push_back(char16_t(u'0' + (record[i] >> 4)));
        code.push_back(char16_t(u'0' + (record[i] & 0x0F)));
    }
    return code;
}

std::u16string EventDescription(const std::vector<std::u16string>& eventTextList, const std::u16string& code) {
    for (const std::u16string& line : eventTextList) {
        const std::u16string t = trimmed(line);
        // The code may match anywhere in the trimmed line; the first matching line wins, and with
        // none the description stays empty.
        if (t.find(code) != std::u16string::npos) return SideField(t, 2);
    }
    return {};
}

bool EventLogRecordHeld(const Image& image, int record) {
    const mem::Field f = mem::eventLogRecord(record);
    const auto begin = image.begin() + f.address;
    const auto end = begin + f.size;
    // A record of all 0xFF or all 0x00 bytes holds no entry.
    return !std::all_of(begin, end, [](std::uint8_t b) { return b == 0xFF; }) &&
           !std::all_of(begin, end, [](std::uint8_t b) { return b == 0x00; });
}

std::u16string EventLogTimeText(const LocalDateTime& t) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d-%02d-%02d", t.year, t.month, t.day, t.hour, t.minute,
                  t.second);
    return u16(buffer);
}

std::vector<EventLogRow> BuildEventLog(const Image& received, int zoneOffsetHours,
                                       const std::vector<std::u16string>& eventTextList) {
    std::vector<EventLogRow> rows;
    rows.reserve(mem::kEventLogRecords);
    // Every record gets a row, held or not, and row.record keeps its position after the sort.
    for (int r = 0; r < mem::kEventLogRecords; ++r) {
        const std::uint8_t* record = received.data() + mem::eventLogRecord(r).address;
        EventLogRow row;
        row.time = EventLogTimeText(LocalFromDeviceTime(ReadDeviceTime(record), zoneOffsetHours));
        row.code = EventLogCode(record);
        row.description = EventDescription(eventTextList, row.code);
        row.partition = u16(std::to_string(record[7]));
        row.zone = u16(std::to_string(record[8]));
        row.record = r;
        row.held = EventLogRecordHeld(received, r);
        rows.push_back(std::move(row));
    }
    // stable_sort keeps record order among rows whose time texts are equal.
    std::stable_sort(rows.begin(), rows.end(), captionAfter);
    return rows;
}
