#include "image/DeviceStatus.h"

#include "image/MemoryMap.h"
#include "image/Text.h"

std::vector<std::u16string> DeviceStatusLines(const Image& image) {
    static const char16_t kHex[] = u"0123456789ABCDEF";
    const std::uint8_t version = image[mem::ModuleVersion.address];

    // Each byte of the last code gives its low nibble first; nibbles above 9
    // show as ':' to '?', as the module's raw digits do elsewhere.
    std::u16string lastCode;
    for (int i = 0; i < mem::LastCode.size; ++i) {
        const std::uint8_t b = image[mem::LastCode.address + i];
        lastCode.push_back(char16_t(u'0' + (b & 0x0F)));
        lastCode.push_back(char16_t(u'0' + (b >> 4)));
    }

    std::vector<std::u16string> lines;
    lines.push_back(std::u16string(u"Версия: ") + kHex[version >> 4] + kHex[version & 0x0F]);
    lines.push_back(u"---");
    lines.push_back(u"Последний код:");
    lines.push_back(lastCode);
    lines.push_back(u"---");
    const std::uint8_t armed = image[mem::PartitionStates.address];
    for (int p = 1; p <= 8; ++p)
        lines.push_back(u"Раздел" + u16(std::to_string(p)) + (armed & (1u << (p - 1)) ? u": Охране" : u": Снят"));
    lines.push_back(u"---");
    return lines;
}
