#pragma once
// The way back: page values into ConfigImage.

#include <array>
#include <cstdint>
#include <string_view>

#include "image/Image.h"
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

// The full encoders (which one writes which field is their own affair; see
// FullEncoders.cpp). Both read `received` for the fields that editors change in
// place, and write `config` only.
void EncodeAllForFile(const PageValues& pages, const Image& received, Image& config);
void EncodeAllForModule(const PageValues& pages, const Image& received, Image& config);
