#include "image/Encoder.h"

#include <algorithm>
#include <cstring>

void StoreFieldFilled(Image& config, std::uint16_t address, const std::uint8_t* source, std::uint8_t count,
                      std::uint8_t length, std::uint8_t fill) {
    if (address >= kImageSize) return;
    const std::size_t room = kImageSize - address;
    const std::size_t n = std::min<std::size_t>(count, room);
    std::memset(config.data() + address, fill, n);
    const std::size_t copy = std::min<std::size_t>(std::min(length, count), room);
    if (copy && source) std::memcpy(config.data() + address, source, copy);
}

void StoreField(Image& config, std::uint16_t address, const std::uint8_t* source, std::uint8_t count,
                std::uint8_t length) {
    StoreFieldFilled(config, address, source, count, length, 0);
}

std::array<std::uint8_t, 3> PackCodeDigits(std::u16string_view code) {
    std::array<std::uint8_t, 3> out{};
    auto at = [&](std::size_t i) -> unsigned { return i < code.size() ? unsigned(code[i]) & 0x0F : 0; };
    for (std::size_t k = 0; k < 3; ++k) out[k] = std::uint8_t(at(2 * k + 1) * 16 + at(2 * k));
    return out;
}
