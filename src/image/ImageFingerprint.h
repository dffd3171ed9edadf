#pragma once
// A short fingerprint of a 4096-byte image: the first 12 hexadecimal digits
// (lower case) of the SHA-256 of its bytes. The commissioning sheet, `korvan
// show` and the history list print it, so a paper sheet can be matched to its
// project file and history entry.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "image/Image.h"

// SHA-256 of `bytes` (FIPS 180-4).
std::array<std::uint8_t, 32> Sha256(std::string_view bytes);

inline constexpr std::size_t kFingerprintDigits = 12;
std::string ImageFingerprint(const Image& image);
