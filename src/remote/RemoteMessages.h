#pragma once
// The bytes of the remote connection that are not command frames: the greeting
// the tool sends to a module that connects, the read request, and the module's
// reports that carry its object number.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/DeviceTime.h"
#include "link/Frames.h"

inline constexpr std::size_t kGreetingSize = 24;
inline constexpr std::size_t kGreetingTimeOffset = 20;
// A data reply: "~", object (2), "R", address (2), length, checksum, 128 bytes.
inline constexpr std::size_t kRemoteBlockSize = 128;
inline constexpr std::size_t kDataReplyHeader = 8;
inline constexpr std::size_t kDataReplySize = kDataReplyHeader + kRemoteBlockSize;

// 20 zero bytes, then `now` little-endian.
std::vector<std::uint8_t> Greeting(DeviceTime now);

// An "R" frame for the 128 bytes at `address`: length 128, checksum 0, no payload.
Frame RemoteReadRequest(std::u16string_view objectNumber, std::uint16_t address);

// The object number of an "SR" report: characters 18 to 21 of the message
// (counted from 1). Empty when the message does not contain "SR" or is too
// short to hold all four characters: a cut report must not replace a good
// number with a part of one.
std::optional<std::u16string> ObjectNumberFromSr(std::string_view message);
// The object number of an "ADM" report: characters 3 to 6 of the second
// "#"-separated field (after the first "#", up to the next "#" or the end).
// Empty when there is no "ADM", no "#", or the field is shorter than 6.
std::optional<std::u16string> ObjectNumberFromAdm(std::string_view message);
