#pragma once
// The 14 lines of the "Состояние прибора" panel (Memo7): version, the last
// code entered on the module and the armed state of the eight partitions.

#include <string>
#include <vector>

#include "image/Image.h"

std::vector<std::u16string> DeviceStatusLines(const Image& image);
