/*
 * Reads and writes the 10-bit SMS recipient selection of each system event. The low eight bits
 * fill a whole byte, while the top two share a byte with the neighbouring event, one nibble each.
 * RecipientsText turns a selection into the edit's text.
 */
#include "image/SystemEvents.h"

#include "image/MemoryMap.h"
#include "image/Text.h"

namespace {

bool validEvent(int k) { return k >= 0 && k < mem::kSystemEventCount; }

// Even events use the low nibble of their shared byte, odd events the high one.
int nibbleShift(int k) { return (k % 2) * 4; }

}  // namespace

std::uint16_t SystemEventSelection(const Image& image, int k) {
    if (!validEvent(k)) return 0;
    const unsigned low = image[mem::systemSmsMask(k).address];
    // Example: event 3 takes bits 4..5 of its shared byte, so a shared byte of 0x20 gives high
    // bits 2, a selection of 0x2xx.
    const unsigned high = (image[mem::systemSmsHigh(k).address] >> nibbleShift(k)) & 0x03;
    return std::uint16_t(high << 8 | low);
}

void SetSystemEventSelection(Image& image, int k, std::uint16_t mask) {
    if (!validEvent(k)) return;
    image[mem::systemSmsMask(k).address] = std::uint8_t(mask & 0xFF);
    std::uint8_t& shared = image[mem::systemSmsHigh(k).address];
    const int shift = nibbleShift(k);
    shared = std::uint8_t((shared & ~(0x0F << shift)) | (((mask >> 8) & 0x03) << shift));
}

std::u16string RecipientsText(std::uint16_t mask) {
    std::u16string text;
    for (int i = 0; i < 10; ++i) {
        if (!(mask & (1u << i))) continue;
        text += u"GSM" + u16(std::to_string(i + 1));
        if (i < 9) text += u' ';
    }
    return text;
}
