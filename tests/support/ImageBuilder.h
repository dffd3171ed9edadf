#pragma once
// Readable image fixtures: set a field by its memory-map name.
//
//   Image img = ImageBuilder(0xFF).text(mem::ObjectNumber, "1234").byte(mem::LedMode, 1).image();

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "image/Image.h"
#include "image/MemoryMap.h"

class ImageBuilder {
public:
    explicit ImageBuilder(std::uint8_t fill = 0x00) { image_.fill(fill); }
    explicit ImageBuilder(const Image& start) : image_(start) {}

    // Bytes from the field's first byte (plus `offset`); the rest of the field is untouched.
    ImageBuilder& bytes(mem::Field field, std::initializer_list<std::uint8_t> values, int offset = 0);
    ImageBuilder& bytes(mem::Field field, std::string_view raw, int offset = 0);
    ImageBuilder& byte(mem::Field field, std::uint8_t value, int offset = 0);
    ImageBuilder& fill(mem::Field field, std::uint8_t value);
    // Single-byte text from the field's first byte, the rest of the field zero.
    ImageBuilder& text(mem::Field field, std::string_view raw);
    ImageBuilder& u16le(mem::Field field, std::uint16_t value);
    ImageBuilder& u32le(mem::Field field, std::uint32_t value);
    // SMS message m (1..20): UTF-16LE units, the rest 0xFF.
    ImageBuilder& sms(int m, std::u16string_view units);
    // User code n (1..24) or re-arm code: digits packed two to a byte, low nibble first.
    ImageBuilder& code(mem::Field codeField, std::string_view digits);

    const Image& image() const { return image_; }
    operator const Image&() const { return image_; }

private:
    Image image_{};
};

// A module configured as installers do: every field inside its range, texts in
// 7-bit characters, a PIN, four-digit codes, a siren output, three devices.
Image RealisticImage();
