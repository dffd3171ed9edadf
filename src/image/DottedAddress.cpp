/*
 * Classifies a dotted address text as empty, complete or half-typed. The text is split at every
 * dot, blanks are trimmed around each group, and a complete address is rebuilt with three digits
 * per group. The stored and shown forms are picked from that classification. AddressEditText walks
 * a stored text against the fifteen mask positions to give what the masked edit displays.
 */
#include "image/DottedAddress.h"

#include <vector>

namespace {

bool isBlank(char16_t c) { return c == u' ' || c == u'_'; }
bool isDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

}  // namespace

DottedAddress ParseDottedAddress(std::u16string_view text) {
    bool anyDigit = false;
    for (char16_t c : text) anyDigit = anyDigit || isDigit(c);
    // An empty text passes this test, so "" counts as Empty. A text of only letters is not Empty;
    // it is Incomplete further down because it has no digit.
    bool onlyFrame = true;
    for (char16_t c : text) onlyFrame = onlyFrame && (isBlank(c) || c == u'.');
    if (onlyFrame) return {DottedAddressForm::Empty, {}};

    // Empty groups are kept, so "1..2.3" or a trailing dot yields an empty group. Such a group
    // fails the later checks.
    std::vector<std::u16string_view> groups;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = text.find(u'.', start);
        groups.push_back(
            text.substr(start, dot == std::u16string_view::npos ? std::u16string_view::npos : dot - start));
        if (dot == std::u16string_view::npos) break;
        start = dot + 1;
    }
    const DottedAddress incomplete{DottedAddressForm::Incomplete, {}};
    if (!anyDigit || groups.size() != 4) return incomplete;

    std::u16string padded;
    for (std::u16string_view group : groups) {
        while (!group.empty() && isBlank(group.front())) group.remove_prefix(1);
        while (!group.empty() && isBlank(group.back())) group.remove_suffix(1);
        // Only the outer blanks are trimmed. "1 2" keeps its inner blank and fails the digit check
        // below.
        if (group.empty() || group.size() > 3) return incomplete;
        int value = 0;
        for (char16_t c : group) {
            if (!isDigit(c)) return incomplete;
            value = value * 10 + (c - u'0');
        }
        if (value > 255) return incomplete;
        if (!padded.empty()) padded.push_back(u'.');
        padded.append(3 - group.size(), u'0');
        padded.append(group);
    }
    return {DottedAddressForm::Complete, padded};
}

std::u16string PaddedDottedAddress(std::u16string_view text) {
    const DottedAddress address = ParseDottedAddress(text);
    return address.form == DottedAddressForm::Complete ? address.padded : std::u16string(text);
}

std::u16string ShownDottedAddress(std::u16string_view text) {
    const DottedAddress address = ParseDottedAddress(text);
    if (address.form == DottedAddressForm::Complete) return address.padded;
    if (address.form == DottedAddressForm::Empty) return {};
    return std::u16string(text);
}

std::u16string AddressEditText(std::u16string_view stored) {
    constexpr std::u16string_view mask = u"000.000.000.000";
    constexpr char16_t blank = u'_';
    const int n = int(mask.size());
    // The separators stand at mask positions 3, 7 and 11. `i` walks these mask positions, and `k`
    // walks the stored text.
    auto separator = [&](int i) { return mask[std::size_t(i)] == u'.'; };
    auto fits = [&](char16_t c) { return (c >= u'0' && c <= u'9') || c == blank; };
    std::u16string clear(mask);
    for (char16_t& c : clear)
        if (c != u'.') c = blank;
    // The edit is given the text with its blanks as the mask's blank.
    std::u16string text(stored);
    for (char16_t& c : text)
        if (c == u' ') c = blank;

    std::u16string shown;
    int i = 0;
    std::size_t k = 0;
    while (i < n && k < text.size()) {
        const char16_t c = text[k];
        // At a separator position the dot is always emitted. A text dot there is consumed, but any
        // other character waits for the next position, so "1234" shows as "123.4".
        if (separator(i)) {
            shown += u'.';
            if (c == u'.') ++k;
            ++i;
            continue;
        }
        if (fits(c)) {
            shown += c;
            ++i;
        } else if (c == u'.') {
            // A dot jumps to the next group, leaving the positions before it blank.
            int next = i;
            while (next < n && !separator(next)) ++next;
            // A dot in the middle of a group blanks the rest of that group and jumps past the
            // separator. "1.2" shows as "1  .2  .   .   ". In the last group there is no separator
            // ahead, so the dot is dropped.
            if (next < n && (text.size() != 1 || i == 0 || !separator(i - 1))) {
                shown += clear.substr(std::size_t(i), std::size_t(next - i + 1));
                i = next + 1;
            }
        }
        // Characters that are neither digits, blanks nor dots are consumed here without taking a
        // position.
        ++k;
    }
    // `shown` always holds exactly `i` characters, so this fills the unused positions up to
    // fifteen.
    shown += clear.substr(shown.size());
    for (char16_t& c : shown)
        if (c == blank) c = u' ';
    return shown;
}
