#pragma once
// The way back: page values into ConfigImage.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "image/Image.h"
#include "image/MemoryMap.h"
#include "image/PageValues.h"

// Zeroes `count` bytes of `config` from `address`, then copies `length` bytes of
// `source` there. Nothing is written outside the image, and `length` is cut to
// `count`.
void StoreField(Image& config, std::uint16_t address, const std::uint8_t* source, std::uint8_t count,
                std::uint8_t length);
// As StoreField, with the `count` bytes set to `fill` first.
void StoreFieldFilled(Image& config, std::uint16_t address, const std::uint8_t* source, std::uint8_t count,
                      std::uint8_t length, std::uint8_t fill);
// Six code characters, two to a byte: (c2 AND 0x0F) x 16 + (c1 AND 0x0F);
// positions past the end of the text count as the character code 0.
std::array<std::uint8_t, 3> PackCodeDigits(std::u16string_view code);

// Field conversions shared by the full encoders and the page writes.

// Single-byte (Windows-1251) text from the field's first byte, zero after,
// cut to `maxChars` characters and never past the field.
void StoreText(Image& config, mem::Field field, std::u16string_view text, std::size_t maxChars = 0xFFFF);
// APN, user and password: the text and ";", cut so the ";" stays inside the field.
void StoreTerminatedText(Image& config, mem::Field field, std::u16string_view text);
// SMS message m (1..20): at most ten UTF-16 units, little-endian, padded with
// 0xFF. A surrogate pair that the cut would split is dropped whole, so the
// module never gets half a character.
void StoreSmsText(Image& config, int m, std::u16string_view text);
// A one-byte field, as IndexByte gives it: a combo box or radio group without
// a selection (-1) is stored as 0xFF, values past 255 as 255.
void StoreByte(Image& config, mem::Field field, int value);
// Copies a field that an editor changes in ReceivedImage.
void CopyFromReceived(Image& config, const Image& received, mem::Field field);
// A GSM number cell as the module gets it and the number dialog shows it: the
// text up to its first "," (the rest is a remark), without white space
// around it.
std::u16string GsmNumberOfCell(std::u16string_view cell);
// A partition object number cell: blanks removed; empty gives 0xFF 0xFF, else
// the first four characters, left-padded with "0", first digit in the high
// nibble, each digit its character's low four bits.
std::array<std::uint8_t, 2> PackPartitionObject(std::u16string_view cell);
// Output mode byte: the combo box item, plus the intermittent-siren bit when
// the siren pattern is shown and set to "Прерывистый".
std::uint8_t OutputModeByte(const OutputValues& output);
// The sixteen device-address bytes of the device list (0xFF after the last
// row); nothing when an address is not a decimal number.
std::optional<std::array<std::uint8_t, mem::kMaxDevices>> DeviceAddressBytes(const DevicesPageValues& devices);

// The "Объект" page's identity and IP link texts (object, receiver and line
// numbers; both addresses with their ports; APN, user and password). A
// complete address is stored zero-padded (DottedAddress.h).
void StoreObjectTexts(Image& config, const ObjectPageValues& object);
// Poll time (little-endian), attempts on both addresses (a nibble each, so an
// out-of-range count cannot spill into the other) and the attempt time.
void StoreObjectTiming(Image& config, const ObjectPageValues& object);
// The PIN as the module gets it: the four characters, then 0xFF in the first
// byte unless the PIN is on and exactly four characters long.
void StoreModulePin(Image& config, const ObjectPageValues& object);

// The NTP server address as the module reads it: zero-padded when complete.
void StoreNtpServer(Image& config, const DateTimePageValues& dateTime);
// Byte 1544: the interval while "Использовать NTP" is checked and the interval
// is at least 1 (the collected value of a box that reads 0 or less is 0), else
// 0, "NTP not used"; above 255 it is 255.
std::uint8_t NtpIntervalByte(const DateTimePageValues& dateTime);
// Byte 1508 as the pages show it: bit 0 "Отключить GPRS канал", bit 1 six-digit
// codes, bit 2 "Рапорт о программирование", bit 3 "Отключить зуммер"; bits 4..7
// (code 99 bypass and the reserved bits) from `received`, where the code
// dialog keeps them.
std::uint8_t OptionFlagsByte(const PageValues& pages, const Image& received);

// The full encoders (which one writes which field is their own affair; see
// FullEncoders.cpp). Both read `received` for the fields that editors change in
// place, and write `config` only.
void EncodeAllForFile(const PageValues& pages, const Image& received, Image& config);
void EncodeAllForModule(const PageValues& pages, const Image& received, Image& config);
