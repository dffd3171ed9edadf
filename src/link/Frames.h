#pragma once
// The module's command frames, byte for byte. Serial commands are an ASCII
// keyword, raw binary arguments and one CR; remote commands are one fixed
// 129-byte frame. Multi-byte numbers are big-endian on both transports.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

using Frame = std::vector<std::uint8_t>;

inline constexpr std::size_t kRemoteFrameSize = 129;
inline constexpr std::size_t kRemotePayloadOffset = 8;
inline constexpr std::size_t kRemotePayloadMax = 120;

// "IP~BLRD=" address(2) "," count CR: 13 bytes.
Frame ReadRequestFrame(std::uint16_t address, std::uint8_t count);
// "IP~BLWR=" address(2) "," n "," data(n) CR: 14 + n bytes. The data go out
// unchanged even when they hold "," or CR: the module counts them by n.
Frame WriteFrame(std::uint16_t address, std::span<const std::uint8_t> data);
// "IP~PSSW=" current(2) new(2) CR: 13 bytes.
Frame PasswordFrame(std::uint16_t current, std::uint16_t next);
// "IP~KILL=" CR: 9 bytes.
Frame ResetFrame();

// Exclusive-or of the bytes, 0 for none: byte 7 of a remote frame.
std::uint8_t RemoteChecksum(std::span<const std::uint8_t> payload);

// The two object-number bytes of a remote frame: characters 0-1 and 2-3 of
// `objectNumber`, each pair packed as (c0 - '0') * 16 + ((c1 - '0') & 15),
// modulo 256 - packed decimal for the digits a module reports. Characters
// missing from a short (or still unknown, empty) object number count as "0",
// so a frame sent before any report carries 00 00.
std::uint8_t RemoteObjectByte(std::u16string_view objectNumber, std::size_t firstChar);

// "~" object(2) letter address(2) length checksum payload(120, zero-filled) ";".
// At most 120 payload bytes fit; callers check (see ModuleLink::SendWriteJob),
// the builder itself keeps only the first 120.
Frame RemoteFrame(std::u16string_view objectNumber, char letter, std::uint16_t address, std::uint8_t length,
                  std::span<const std::uint8_t> payload);
