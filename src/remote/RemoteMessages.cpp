/*
 * Builds the greeting and the read request the tool sends to a module, and takes the
 * four-character object number out of a module's SR or ADM report, decoding it with fromCp1251.
 */
#include "remote/RemoteMessages.h"

#include "image/Text.h"

std::vector<std::uint8_t> Greeting(DeviceTime now) {
    std::vector<std::uint8_t> g(kGreetingSize, 0);
    WriteDeviceTime(g.data() + kGreetingTimeOffset, now);
    return g;
}

Frame RemoteReadRequest(std::u16string_view objectNumber, std::uint16_t address) {
    return RemoteFrame(objectNumber, 'R', address, std::uint8_t(kRemoteBlockSize), {});
}

std::optional<std::u16string> ObjectNumberFromSr(std::string_view message) {
    constexpr std::size_t kFirst = 17;  // character 18
    if (message.find("SR") == std::string_view::npos) return std::nullopt;
    // A 20-byte message fails here: the number takes indices 17 to 20, so the message needs at
    // least 21 bytes.
    if (message.size() < kFirst + 4) return std::nullopt;
    return fromCp1251(message.substr(kFirst, 4));
}

std::optional<std::u16string> ObjectNumberFromAdm(std::string_view message) {
    if (message.find("ADM") == std::string_view::npos) return std::nullopt;
    const std::size_t hash = message.find('#');
    if (hash == std::string_view::npos) return std::nullopt;
    std::string_view field = message.substr(hash + 1);
    // With no second "#", find gives npos and the field runs to the end of the message.
    field = field.substr(0, field.find('#'));
    if (field.size() < 6) return std::nullopt;
    return fromCp1251(field.substr(2, 4));
}
