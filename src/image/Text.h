#pragma once
// Text conversions of the program's own: page texts are UTF-16 (as the widgets
// hold them); the module's single-byte texts and the side files are
// Windows-1251.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// UTF-16 to Windows-1251. A character the code page lacks becomes '?'.
std::string toCp1251(std::u16string_view text);
// Windows-1251 to UTF-16. The one undefined byte (0x98) becomes U+FFFD.
std::u16string fromCp1251(std::string_view bytes);

// UTF-8 to UTF-16; an invalid sequence becomes U+FFFD.
std::u16string fromUtf8(std::string_view bytes);
// UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD.
std::string toUtf8(std::u16string_view text);

// ASCII/Latin helpers for building texts from numbers in core code.
std::u16string u16(std::string_view ascii);
std::string toAscii(std::u16string_view text);  // non-ASCII characters become '?'

// Two and four upper-case hexadecimal digits, for trace lines.
std::string hex2(unsigned value);
std::string hex4(unsigned value);

// Leading and trailing blanks (spaces, tabs, control characters) removed.
std::u16string trimmed(std::u16string_view text);

// A text made fit to be part of a file name the program offers (an object
// number): control characters, spaces, unreadable characters and those a
// file system refuses or takes for a folder become "_".
std::u16string SafeFileNamePart(std::u16string_view text);

// White space as the page edits see it: tab, line feed, vertical tab, form
// feed, carriage return, space, U+0085 and the Unicode space, line and
// paragraph separators (the no-break space U+00A0 among them).
bool isWhiteSpace(char16_t c);

// Decimal number of a text, read strictly: optional sign, digits only, no
// blanks. Empty optional when the
// text is not a number or does not fit in 64 bits.
std::optional<std::int64_t> parseDecimal(std::u16string_view text);
