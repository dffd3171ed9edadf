#pragma once
// The module's parameter memory as the program holds it: 4096 bytes laid out
// exactly like the module's own memory (see MemoryMap.h).

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr std::size_t kImageSize = 4096;
using Image = std::array<std::uint8_t, kImageSize>;
