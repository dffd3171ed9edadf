#include "image/WriteChecks.h"

#include <string_view>

#include "image/DottedAddress.h"
#include "image/Text.h"

namespace {

std::optional<std::u16string> addressRefusal(std::u16string_view field, std::u16string_view text) {
    if (ParseDottedAddress(text).form != DottedAddressForm::Incomplete) return std::nullopt;
    // Shown as the entry mask shows it, so the empty positions can be seen.
    std::u16string shown(text);
    for (char16_t& c : shown)
        if (c == u' ') c = u'_';
    // The address on a line of its own: a box would break it at its dots.
    return u"Поле «" + std::u16string(field) + u"»: неполный или неверный адрес\n«" + shown +
           u"».\nВведите четыре числа от 0 до 255 через точку или очистите поле.\nНичего не записано.";
}

}  // namespace

std::optional<std::u16string> DevicesWriteRefusal(const DevicesPageValues& devices) {
    for (std::size_t r = 0; r < devices.rows.size(); ++r) {
        const std::u16string& address = devices.rows[r].address;
        if (parseDecimal(trimmed(address))) continue;
        return u"Адрес устройства № " + u16(std::to_string(r + 1)) + u" («" + address +
               u"») не является числом. Адреса устройств не записаны.";
    }
    return std::nullopt;
}

std::optional<std::u16string> ObjectWriteRefusal(const ObjectPageValues& object) {
    if (auto refusal = addressRefusal(u"IP адрес", object.ipAddress1)) return refusal;
    return addressRefusal(u"IP адрес 2", object.ipAddress2);
}

std::optional<std::u16string> DateTimeWriteRefusal(const DateTimePageValues& dateTime) {
    if (auto refusal = addressRefusal(u"NTP сервер", dateTime.ntpServer)) return refusal;
    // A half-typed programming server leaves a module that cannot be reached
    // for remote programming: someone would have to drive to the site.
    return addressRefusal(u"Сервер программирования", dateTime.progServer);
}

std::optional<std::u16string> WriteEverythingRefusal(const PageValues& pages) {
    if (auto refusal = ObjectWriteRefusal(pages.object)) return refusal;
    if (auto refusal = DevicesWriteRefusal(pages.devices)) return refusal;
    return DateTimeWriteRefusal(pages.dateTime);
}
