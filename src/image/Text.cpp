/*
 * Converts text between UTF-16, Windows-1251, UTF-8 and ASCII, and holds small helpers for
 * hexadecimal digits, blanks, white space, decimal numbers and file names. Windows-1251 goes both
 * ways through one table of the 128 high bytes: decoding indexes it and encoding searches it. The
 * UTF-8 pair works on code points, joining or splitting surrogate pairs, and turns anything
 * malformed into U+FFFD, so neither direction can fail.
 */
#include "image/Text.h"

#include <array>
#include <cstdio>
#include <limits>

namespace {

// Unicode of Windows-1251 bytes 0x80..0xFF.
constexpr std::array<char16_t, 128> kHigh = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0xFFFD, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

bool isBlank(char16_t c) { return c <= u' '; }

}  // namespace

std::string toCp1251(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) {
        if (c < 0x80) {
            out.push_back(char(c));
            continue;
        }
        char byte = '?';
        for (std::size_t i = 0; i < kHigh.size(); ++i) {
            // The U+FFFD entry is never matched, so U+FFFD itself encodes as '?' rather than as
            // the undefined byte. A character absent from the table, such as U+4E00, also gives
            // '?', and each half of a surrogate pair gives one '?'.
            if (kHigh[i] == c && c != 0xFFFD) {
                byte = char(0x80 + i);
                break;
            }
        }
        out.push_back(byte);
    }
    return out;
}

std::u16string fromCp1251(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (char b : bytes) {
        auto u = static_cast<unsigned char>(b);
        // Every byte has a character, so decoding never fails and keeps the length: n bytes give n
        // UTF-16 units.
        out.push_back(u < 0x80 ? char16_t(u) : kHigh[u - 0x80]);
    }
    return out;
}

std::u16string u16(std::string_view ascii) { return std::u16string(ascii.begin(), ascii.end()); }

std::string toAscii(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char16_t c : text) out.push_back(c < 0x80 ? char(c) : '?');
    return out;
}

std::string hex2(unsigned value) {
    char buf[8];
    // Only the low byte is printed, so the result is always two digits: hex2(0x1AB) gives "AB",
    // and hex4(0x12345) gives "2345".
    std::snprintf(buf, sizeof buf, "%02X", value & 0xFFu);
    return buf;
}

std::string hex4(unsigned value) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", value & 0xFFFFu);
    return buf;
}

std::u16string trimmed(std::u16string_view text) {
    // Anything up to U+0020 counts as blank here, including NUL, but Unicode spaces such as U+00A0
    // do not. An all-blank text gives an empty one.
    std::size_t b = 0, e = text.size();
    while (b < e && isBlank(text[b])) ++b;
    while (e > b && isBlank(text[e - 1])) --e;
    return std::u16string(text.substr(b, e - b));
}

bool isWhiteSpace(char16_t c) {
    if ((c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0) return true;
    return c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

std::optional<std::int64_t> parseDecimal(std::u16string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    // An empty text and a lone sign are both refused.
    if (i == text.size()) return std::nullopt;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c < u'0' || c > u'9') return std::nullopt;
        // This checks value * 10 + digit <= max before computing it, so the multiplication never
        // overflows. The magnitude is limited to the positive maximum, so "-9223372036854775808"
        // is refused, while "-0" gives 0.
        if (value > (std::numeric_limits<std::int64_t>::max() - (c - u'0')) / 10) return std::nullopt;
        value = value * 10 + (c - u'0');
    }
    return negative ? -value : value;
}

namespace {
constexpr char16_t kReplacementCharacter = 0xFFFD;
}

std::u16string fromUtf8(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char b = static_cast<unsigned char>(bytes[i]);
        int extra = 0;
        char32_t cp = 0, minimum = 0;
        if (b < 0x80) {
            out.push_back(b);
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, cp = b & 0x1F, minimum = 0x80;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, cp = b & 0x0F, minimum = 0x800;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, cp = b & 0x07, minimum = 0x10000;
        } else {
            out.push_back(kReplacementCharacter);
            ++i;
            continue;
        }
        std::size_t k = 1;
        for (; k <= std::size_t(extra) && i + k < bytes.size(); ++k) {
            const unsigned char c = static_cast<unsigned char>(bytes[i + k]);
            if ((c & 0xC0) != 0x80) break;
            cp = (cp << 6) | (c & 0x3F);
        }
        // The sequence is refused when it is truncated, overlong, above U+10FFFF or a surrogate.
        // Example: C3 41 stops at 41 with k = 1, gives U+FFFD, and skips only C3, so 41 is then
        // read as 'A'. C0 80 decodes to 0, below 0x80, giving one U+FFFD for both bytes.
        if (k != std::size_t(extra) + 1 || cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            out.push_back(kReplacementCharacter);
            i += k;  // skip the broken sequence, resynchronise on the next lead byte
            continue;
        }
        if (cp >= 0x10000) {
            cp -= 0x10000;
            // Example: U+1F600 less 0x10000 is 0xF600, whose top ten bits 0x3D and low ten bits
            // 0x200 give D83D DE00.
            out.push_back(char16_t(0xD800 + (cp >> 10)));
            out.push_back(char16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            out.push_back(char16_t(cp));
        }
        i += k;
    }
    return out;
}

std::string toUtf8(std::u16string_view text) {
    std::string out;
    out.reserve(text.size() * 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t cp = text[i];
        // A high surrogate followed by a low one is joined into one code point and both units are
        // consumed.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (cp >= 0xD800 && cp <= 0xDFFF) {
            // A lone surrogate is written as U+FFFD, three bytes EF BF BD.
            cp = kReplacementCharacter;
        }
        if (cp < 0x80) {
            out.push_back(char(cp));
        } else if (cp < 0x800) {
            // Example: U+0416 gives 0xC0 | 0x10 = D0, then 0x80 | 0x16 = 96.
            out.push_back(char(0xC0 | (cp >> 6)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(char(0xE0 | (cp >> 12)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(char(0xF0 | (cp >> 18)));
            out.push_back(char(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(char(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(char(0x80 | (cp & 0x3F)));
        }
    }
    return out;
}

std::u16string SafeFileNamePart(std::u16string_view text) {
    std::u16string name(text);
    // Each character is replaced in place, so the length is kept and an empty text stays empty.
    for (char16_t& c : name)
        if (c < 0x20 || c == 0xFFFD || std::u16string_view(u"/\\:*?\"<>| ").find(c) != std::u16string_view::npos)
            c = u'_';
    return name;
}
