/*
 * Turns page values into the bytes of the config image, field by field. Every byte write goes
 * through StoreFieldFilled, which fills the field and then copies at most its length, bounded by
 * the image end. On top of it sit the text, terminated-text, SMS and one-byte stores, the packers
 * for codes and partition objects, and the builders for the output-mode, device-address, timing,
 * PIN, NTP and option-flag bytes. The full encoders call these helpers in turn.
 */
#include "image/Encoder.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "image/DottedAddress.h"
#include "image/Text.h"

void StoreFieldFilled(Image& config, std::uint16_t address, const std::uint8_t* source, std::uint8_t count,
                      std::uint8_t length, std::uint8_t fill) {
    if (address >= kImageSize) return;
    // Both the fill and the copy are cut to the room left. A field that starts 2 bytes before the
    // end gets 2 bytes, whatever its count.
    const std::size_t room = kImageSize - address;
    const std::size_t n = std::min<std::size_t>(count, room);
    std::memset(config.data() + address, fill, n);
    const std::size_t copy = std::min<std::size_t>(std::min(length, count), room);
    // A null source or zero length leaves the field only filled.
    if (copy && source) std::memcpy(config.data() + address, source, copy);
}

void StoreField(Image& config, std::uint16_t address, const std::uint8_t* source, std::uint8_t count,
                std::uint8_t length) {
    StoreFieldFilled(config, address, source, count, length, 0);
}

std::array<std::uint8_t, 3> PackCodeDigits(std::u16string_view code) {
    std::array<std::uint8_t, 3> out{};
    auto at = [&](std::size_t i) -> unsigned { return i < code.size() ? unsigned(code[i]) & 0x0F : 0; };
    // Each byte takes the odd character in its high nibble. "123456" packs to 0x21 0x43 0x65, and
    // "12" packs to 0x21 0x00 0x00.
    for (std::size_t k = 0; k < 3; ++k) out[k] = std::uint8_t(at(2 * k + 1) * 16 + at(2 * k));
    return out;
}

void StoreText(Image& config, mem::Field field, std::u16string_view text, std::size_t maxChars) {
    // The character limit applies before conversion. The byte limit then keeps the copy within the
    // field, and the rest of the field is zeroed.
    const std::string bytes = toCp1251(text.substr(0, std::min(text.size(), maxChars)));
    StoreField(config, field.address, reinterpret_cast<const std::uint8_t*>(bytes.data()), std::uint8_t(field.size),
               std::uint8_t(std::min<std::size_t>(bytes.size(), field.size)));
}

void StoreTerminatedText(Image& config, mem::Field field, std::u16string_view text) {
    // With a 32-byte field, at most 31 characters are kept, so the ";" takes the last byte.
    std::u16string withEnd(text.substr(0, std::min<std::size_t>(text.size(), field.size - 1u)));
    withEnd.push_back(u';');
    StoreText(config, field, withEnd);
}

void StoreSmsText(Image& config, int m, std::u16string_view text) {
    std::size_t units = std::min<std::size_t>(text.size(), mem::kSmsTextUnits);
    // Only a cut that would leave a high surrogate as the last kept unit drops it. With a pair at
    // units 10 and 11, nine units are stored.
    if (units < text.size() && units > 0 && text[units - 1] >= 0xD800 && text[units - 1] <= 0xDBFF) --units;
    std::array<std::uint8_t, 2 * mem::kSmsTextUnits> bytes{};
    for (std::size_t i = 0; i < units; ++i) {
        // Each unit is stored low byte first. Units past `units` keep the 0xFF fill.
        bytes[2 * i] = std::uint8_t(text[i] & 0xFF);
        bytes[2 * i + 1] = std::uint8_t(text[i] >> 8);
    }
    const mem::Field field = mem::smsText(m);
    StoreFieldFilled(config, field.address, bytes.data(), std::uint8_t(field.size), std::uint8_t(2 * units), 0xFF);
}

void StoreByte(Image& config, mem::Field field, int value) { config[field.address] = IndexByte(value); }

void CopyFromReceived(Image& config, const Image& received, mem::Field field) {
    std::copy_n(received.begin() + field.address, field.size, config.begin() + field.address);
}

std::u16string GsmNumberOfCell(std::u16string_view cell) {
    // "+79001234567, мама" gives "+79001234567". A cell with no comma is taken whole.
    std::u16string_view number = cell.substr(0, cell.find(u','));
    while (!number.empty() && isWhiteSpace(number.front())) number.remove_prefix(1);
    while (!number.empty() && isWhiteSpace(number.back())) number.remove_suffix(1);
    return std::u16string(number);
}

std::array<std::uint8_t, 2> PackPartitionObject(std::u16string_view cell) {
    std::u16string digits;
    for (char16_t c : cell)
        if (c > u' ') digits.push_back(c);
    if (digits.empty()) return {0xFF, 0xFF};
    // The cell's entry mask holds four characters; anything longer is cut so
    // the value cannot shift into the next partition's bytes.
    if (digits.size() > 4) digits.resize(4);
    digits.insert(0, 4 - digits.size(), u'0');
    auto nibble = [&](std::size_t i) { return unsigned(digits[i]) & 0x0F; };
    // "12" is padded to "0012" and packs to 0x00 0x12. The first two digits fill the first byte.
    return {std::uint8_t(nibble(0) * 16 + nibble(1)), std::uint8_t(nibble(2) * 16 + nibble(3))};
}

std::uint8_t OutputModeByte(const OutputValues& output) {
    std::uint8_t value = IndexByte(output.mode);
    // The pattern is only visible in the siren modes, so a pattern value left over from a siren
    // mode does not set the bit in other modes.
    if (output.sirenPatternVisible && output.sirenPattern == 1) value |= mem::kOutputSirenIntermittent;
    return value;
}

std::optional<std::array<std::uint8_t, mem::kMaxDevices>> DeviceAddressBytes(const DevicesPageValues& devices) {
    std::array<std::uint8_t, mem::kMaxDevices> addresses;
    // Positions past the last row stay 0xFF. Rows beyond kMaxDevices are ignored.
    addresses.fill(0xFF);
    const std::size_t rows = std::min<std::size_t>(devices.rows.size(), mem::kMaxDevices);
    for (std::size_t d = 0; d < rows; ++d) {
        const auto value = parseDecimal(trimmed(devices.rows[d].address));
        // One address that is not a number rejects the whole list. A valid number keeps only its
        // low byte, so 300 stores as 44.
        if (!value) return std::nullopt;
        addresses[d] = std::uint8_t(*value & 0xFF);
    }
    return addresses;
}

void StoreObjectTexts(Image& config, const ObjectPageValues& object) {
    StoreText(config, mem::ObjectNumber, object.objectNumber);
    StoreText(config, mem::ReceiverNumber, object.receiverNumber);
    StoreText(config, mem::LineNumber, object.lineNumber);
    StoreText(config, mem::IpAddress1, PaddedDottedAddress(object.ipAddress1));
    StoreText(config, mem::IpPort1, object.ipPort1);
    StoreTerminatedText(config, mem::ApnName, object.apn);
    StoreTerminatedText(config, mem::GprsUser, object.gprsUser);
    StoreTerminatedText(config, mem::GprsPassword, object.gprsPassword);
    StoreText(config, mem::IpAddress2, PaddedDottedAddress(object.ipAddress2));
    StoreText(config, mem::IpPort2, object.ipPort2);
}

void StoreObjectTiming(Image& config, const ObjectPageValues& object) {
    const unsigned poll = unsigned(std::clamp(object.pollTime, 0, 0xFFFF));
    // Stored low byte first: 300 stores as 0x2C 0x01.
    config[mem::PollTime.address] = std::uint8_t(poll & 0xFF);
    config[mem::PollTime.address + 1] = std::uint8_t(poll >> 8);
    const int attempts1 = std::clamp(object.ipAttempts1, 1, 16) - 1;
    const int attempts2 = std::clamp(object.ipAttempts2, 1, 16) - 1;
    // Attempt counts are clamped to 1..16 and stored minus one. Counts of 3 and 5 give 2 + 16 × 4
    // = 0x42.
    StoreByte(config, mem::IpAttempts, attempts1 + 16 * attempts2);
    StoreByte(config, mem::IpAttemptTime, object.ipAttemptTime);
}

void StoreModulePin(Image& config, const ObjectPageValues& object) {
    StoreText(config, mem::SimPin, object.pin);
    // The PIN text is written first, so marking an off or short PIN replaces only its first byte.
    if (!object.pinOn || object.pin.size() != 4) config[mem::SimPin.address] = 0xFF;
}

void StoreNtpServer(Image& config, const DateTimePageValues& dateTime) {
    StoreText(config, mem::NtpServer, PaddedDottedAddress(dateTime.ntpServer));
}

std::uint8_t NtpIntervalByte(const DateTimePageValues& dateTime) {
    if (!dateTime.ntpOn || dateTime.ntpInterval < 1) return 0;
    // An interval of 300 stores as 255.
    return std::uint8_t(std::min(dateTime.ntpInterval, 255));
}

std::uint8_t OptionFlagsByte(const PageValues& pages, const Image& received) {
    // The high nibble comes from the received image; the low nibble is rebuilt from the pages. A
    // code length index of 1 sets the six-digit bit.
    std::uint8_t options = received[mem::OptionFlags.address] & 0xF0;
    if (pages.object.gprsOff) options |= mem::kOptGprsOff;
    if (pages.codes.codeLength == 1) options |= mem::kOptSixDigitCodes;
    if (pages.object.reportProgramming) options |= mem::kOptReportProgramming;
    if (pages.zones.buzzerOff) options |= mem::kOptBuzzerOff;
    return options;
}
