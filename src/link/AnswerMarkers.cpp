/*
 * Scans each receive pass for the module's short answers. The scan prefixes the bytes kept from
 * the passes before, so a marker split across two passes is still found, then keeps the tail for
 * the next scan.
 */
#include "link/AnswerMarkers.h"

#include <algorithm>

namespace {

constexpr std::string_view kPasswordChanged = "PSSW";
constexpr std::string_view kFactoryReset = "KILL";
constexpr std::string_view kWriteAcknowledged = "~W=";
constexpr std::size_t kKept = 3;  // the longest marker less one byte

// Whether `marker` occurs in `text` ending past its first `old` bytes.
bool endsPast(std::string_view text, std::size_t old, std::string_view marker) {
    for (std::size_t at = text.find(marker); at != std::string_view::npos; at = text.find(marker, at + 1))
        if (at + marker.size() > old) return true;
    return false;
}

}  // namespace

PassMarkers AnswerMarkers::scan(std::string_view pass) {
    const std::size_t old = kept_.size();
    std::string text = kept_;
    text.append(pass);
    PassMarkers found;
    found.passwordChanged = endsPast(text, old, kPasswordChanged);
    found.factoryReset = endsPast(text, old, kFactoryReset);
    found.writeAcknowledged = endsPast(text, old, kWriteAcknowledged);
    // Keeps at most the last three bytes; a shorter text is kept whole.
    kept_ = text.substr(text.size() - std::min(text.size(), kKept));
    return found;
}
