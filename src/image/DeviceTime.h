#pragma once
// The module's clock format and its conversion to the user's chosen zone.
// DeviceTime counts seconds since 1900-01-01 00:00:00 UTC, unsigned 32 bits,
// stored and sent little-endian wherever it appears.

#include <compare>
#include <cstdint>

using DeviceTime = std::uint32_t;

struct LocalDateTime {
    int year = 1900, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    auto operator<=>(const LocalDateTime&) const = default;
};

// Earliest and latest local values a DeviceTime can express at zone offset h.
LocalDateTime MinLocalDateTime(int zoneHours);
LocalDateTime MaxLocalDateTime(int zoneHours);

// 1900-01-01 00:00:00 + s seconds + h hours.
LocalDateTime LocalFromDeviceTime(DeviceTime s, int zoneHours);

// The date part of `date` and the time-of-day part of `time` at zone offset h,
// as DeviceTime. Values outside what 32 bits can hold are clamped to
// 0 or 0xFFFFFFFF, never wrapped.
DeviceTime DeviceTimeFromLocal(const LocalDateTime& date, const LocalDateTime& time, int zoneHours);

// Zone offset in hours of ComboBox18's item index ("GMT+01:00" is item 0);
// no selection (-1) or an index outside the list gives 0.
int ZoneOffsetFromIndex(int itemIndex);
// Start-up item of ComboBox18 from the computer's bias in minutes (UTC minus
// local, daylight saving not counted): (-bias / 60, truncated) - 1, or -1 (no
// item) when that falls outside the 13 items.
int ZoneIndexFromBias(int biasMinutes);
inline constexpr int kZoneItemCount = 13;

// Little-endian storage helpers.
DeviceTime ReadDeviceTime(const std::uint8_t* fourBytes);
void WriteDeviceTime(std::uint8_t* fourBytes, DeviceTime value);
