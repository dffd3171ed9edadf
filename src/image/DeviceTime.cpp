/*
 * Converts between the module's 32-bit second count and a calendar date and time in the chosen
 * zone. Both directions go through day numbers counted from 1970, shifted by the day number of
 * 1900-01-01. Reading never fails, while writing clamps to the 32-bit range. The file also maps
 * the zone combo box index to and from hours and reads and writes the four little-endian clock
 * bytes.
 */
#include "image/DeviceTime.h"

#include <cstdint>

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back
// (H. Hinnant's civil-date algorithms).
std::int64_t daysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // The year is counted from March, so January and February belong to the previous year and
    // February's leap day falls at the year's end.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + std::int64_t(doe) - 719468;
}

void civilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = unsigned(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = int(doy - (153 * mp + 2) / 5 + 1);
    m = int(mp < 10 ? mp + 3 : mp - 9);
    y = int(std::int64_t(yoe) + era * 400 + (m <= 2));
}

// This is a negative day number on the 1970 scale, so DeviceTime day 0 lands on 1900-01-01.
const std::int64_t kDays1900 = daysFromCivil(1900, 1, 1);

}  // namespace

LocalDateTime LocalFromDeviceTime(DeviceTime s, int zoneHours) {
    std::int64_t total = std::int64_t(s) + std::int64_t(zoneHours) * 3600;
    // Floor division keeps `rest` in 0..86399 when a negative zone offset pushes `total` below
    // zero. A total of -1 gives days -1 and rest 86399, which is 1899-12-31 23:59:59.
    std::int64_t days = total >= 0 ? total / 86400 : -((-total + 86399) / 86400);
    std::int64_t rest = total - days * 86400;
    LocalDateTime t;
    civilFromDays(kDays1900 + days, t.year, t.month, t.day);
    t.hour = int(rest / 3600);
    t.minute = int(rest / 60 % 60);
    t.second = int(rest % 60);
    return t;
}

DeviceTime DeviceTimeFromLocal(const LocalDateTime& date, const LocalDateTime& time, int zoneHours) {
    std::int64_t days = daysFromCivil(date.year, unsigned(date.month), unsigned(date.day)) - kDays1900;
    std::int64_t value =
        days * 86400 + std::int64_t(time.hour) * 3600 + time.minute * 60 + time.second - std::int64_t(zoneHours) * 3600;
    // A local time before the epoch, or past the 32-bit range, clamps to the nearest end instead
    // of wrapping.
    if (value < 0) return 0;
    if (value > 0xFFFFFFFFLL) return 0xFFFFFFFFu;
    return DeviceTime(value);
}

LocalDateTime MinLocalDateTime(int zoneHours) { return LocalFromDeviceTime(0, zoneHours); }
// At zone 3, the latest local value is the 0xFFFFFFFF-second point moved 10800 seconds later.
LocalDateTime MaxLocalDateTime(int zoneHours) { return LocalFromDeviceTime(0xFFFFFFFFu, zoneHours); }

// Item 0 gives +1 hour and item 12 gives +13 hours.
int ZoneOffsetFromIndex(int itemIndex) { return itemIndex >= 0 && itemIndex < kZoneItemCount ? itemIndex + 1 : 0; }

int ZoneIndexFromBias(int biasMinutes) {
    // A bias of -180 gives 3 - 1 = 2 (GMT+03:00). A bias of -90 truncates to 1 and gives item 0. A
    // bias of 0 gives -1, which means no item.
    const int index = -biasMinutes / 60 - 1;  // C++ division truncates toward zero
    return index >= 0 && index < kZoneItemCount ? index : -1;
}

DeviceTime ReadDeviceTime(const std::uint8_t* b) {
    // Low byte first: the bytes 01 00 00 00 read as 1.
    return DeviceTime(b[0]) | DeviceTime(b[1]) << 8 | DeviceTime(b[2]) << 16 | DeviceTime(b[3]) << 24;
}

void WriteDeviceTime(std::uint8_t* b, DeviceTime v) {
    for (int i = 0; i < 4; ++i) b[i] = std::uint8_t(v >> (8 * i));
}
