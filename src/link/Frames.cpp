/*
 * Builds the module's command frames as byte vectors. Serial frames start from an ASCII keyword,
 * append big-endian 16-bit numbers, comma separators and count bytes, and end in CR. A remote
 * frame is a zero-filled 129-byte buffer: the header takes bytes 0 to 7 (object number, command
 * letter, address, length and XOR checksum), the payload starts at byte 8 and a ';' closes it.
 */
#include "link/Frames.h"

#include <algorithm>

namespace {

constexpr std::uint8_t kCr = 13;
constexpr std::uint8_t kComma = ',';

Frame keyword(std::string_view word) { return Frame(word.begin(), word.end()); }

// High byte first: 0x1234 appends 0x12 then 0x34.
void putBigEndian(Frame& f, std::uint16_t value) {
    f.push_back(std::uint8_t(value >> 8));
    f.push_back(std::uint8_t(value & 0xFF));
}

}  // namespace

Frame ReadRequestFrame(std::uint16_t address, std::uint8_t count) {
    Frame f = keyword("IP~BLRD=");
    putBigEndian(f, address);
    f.push_back(kComma);
    f.push_back(count);
    f.push_back(kCr);
    return f;
}

Frame WriteFrame(std::uint16_t address, std::span<const std::uint8_t> data) {
    Frame f = keyword("IP~BLWR=");
    // The 14 bytes are 8 keyword bytes, 2 address bytes, 2 commas, 1 count byte and 1 CR.
    f.reserve(14 + data.size());
    putBigEndian(f, address);
    f.push_back(kComma);
    f.push_back(std::uint8_t(data.size()));
    f.push_back(kComma);
    f.insert(f.end(), data.begin(), data.end());
    f.push_back(kCr);
    return f;
}

Frame PasswordFrame(std::uint16_t current, std::uint16_t next) {
    Frame f = keyword("IP~PSSW=");
    putBigEndian(f, current);
    putBigEndian(f, next);
    f.push_back(kCr);
    return f;
}

Frame ResetFrame() {
    Frame f = keyword("IP~KILL=");
    f.push_back(kCr);
    return f;
}

std::uint8_t RemoteChecksum(std::span<const std::uint8_t> payload) {
    std::uint8_t sum = 0;
    for (std::uint8_t b : payload) sum ^= b;
    return sum;
}

std::uint8_t RemoteObjectByte(std::u16string_view objectNumber, std::size_t firstChar) {
    auto code = [&](std::size_t i) -> std::uint32_t {
        // Positions past the end of the text read as '0', so an empty object number packs to 00
        // 00.
        return i < objectNumber.size() ? std::uint32_t(objectNumber[i]) : std::uint32_t(u'0');
    };
    // Unsigned wrap-around keeps exactly the low bits the module's packing keeps.
    const std::uint32_t high = (code(firstChar) - 48u) * 16u;
    // Example "12": high = (49 - 48) * 16 = 16, low = (50 - 48) & 15 = 2, so the byte is 0x12.
    const std::uint32_t low = (code(firstChar + 1) - 48u) & 0x0Fu;
    return std::uint8_t((high + low) & 0xFFu);
}

Frame RemoteFrame(std::u16string_view objectNumber, char letter, std::uint16_t address, std::uint8_t length,
                  std::span<const std::uint8_t> payload) {
    // Keeping at most 120 bytes keeps the copy inside the frame: 8 header bytes, 120 payload
    // bytes, then ';' at index 128.
    payload = payload.first(std::min(payload.size(), kRemotePayloadMax));
    Frame f(kRemoteFrameSize, 0);
    f[0] = '~';
    f[1] = RemoteObjectByte(objectNumber, 0);
    f[2] = RemoteObjectByte(objectNumber, 2);
    f[3] = std::uint8_t(letter);
    f[4] = std::uint8_t(address >> 8);
    f[5] = std::uint8_t(address & 0xFF);
    f[6] = length;
    // The checksum covers only the kept payload; the zero fill would leave an XOR unchanged
    // anyway.
    f[7] = RemoteChecksum(payload);
    std::copy(payload.begin(), payload.end(), f.begin() + kRemotePayloadOffset);
    f[kRemoteFrameSize - 1] = ';';
    return f;
}
