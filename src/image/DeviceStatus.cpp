/*
 * Builds the status panel's lines from an image: the module version byte as two hex digits, the
 * last code entered unpacked into six characters, then one armed or disarmed line for each of the
 * eight partitions.
 */
#include "image/DeviceStatus.h"

#include "image/Decoder.h"
#include "image/MemoryMap.h"
#include "image/Text.h"

std::vector<std::u16string> DeviceStatusLines(const Image& image) {
    std::vector<std::u16string> lines;
    lines.push_back(u"Версия: " + u16(hex2(image[mem::ModuleVersion.address])));
    lines.push_back(u"---");
    lines.push_back(u"Последний код:");
    lines.push_back(UnpackCodeDigits(image.data() + mem::LastCode.address));
    lines.push_back(u"---");
    const std::uint8_t armed = image[mem::PartitionStates.address];
    // Partition p reads bit p-1 of the state byte. For example, 0x05 shows partitions 1 and 3 as
    // armed and the rest as disarmed.
    for (int p = 1; p <= 8; ++p)
        lines.push_back(u"Раздел" + u16(std::to_string(p)) + (armed & (1u << (p - 1)) ? u": Охране" : u": Снят"));
    lines.push_back(u"---");
    return lines;
}
