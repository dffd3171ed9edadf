#include "image/EventRoutes.h"

#include <string_view>

#include "image/Text.h"

namespace {

const std::u16string kYes = u"Да";
const std::u16string kNo = u"Нет";

}  // namespace

std::u16string EventRouteCaption(const std::uint8_t* entry) {
    std::string bytes;
    // The caption stops at the first zero byte or after three bytes, whichever comes first.
    for (int i = 0; i < 3 && entry[i] != 0; ++i) bytes.push_back(char(entry[i]));
    return fromCp1251(bytes);
}

std::u16string EventRouteTclip(const std::uint8_t* entry) { return entry[7] != 0 || entry[9] != 0 ? kYes : kNo; }

std::u16string EventRouteSms(const std::uint8_t* entry) {
    // Read as signed, the "off" byte 0xFF is -1 and does not count. Only values 1..127 give "Да".
    return std::int8_t(entry[3]) > 0 || std::int8_t(entry[4]) > 0 ? kYes : kNo;
}

EventRouteRow EventRouteRowOf(const std::uint8_t* entry) {
    EventRouteRow row;
    row.caption = EventRouteCaption(entry);
    if (!row.caption.empty()) {
        row.tclip = EventRouteTclip(entry);
        row.sms = EventRouteSms(entry);
    }
    return row;
}
