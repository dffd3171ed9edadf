#pragma once
// DecodeImage: ReceivedImage -> the values of every page, in the decoder's
// fixed order, then ConfigImage := ReceivedImage.

#include <string>
#include <vector>

#include "image/Image.h"
#include "image/MemoryMap.h"
#include "image/PageValues.h"

enum class DecodeVariant { SerialRead, FileLoad, RemoteRead };

struct DecodeContext {
    const std::vector<std::u16string>* zoneTypeList = nullptr;   // lines of "name\tcode\ttype"
    const std::vector<std::u16string>* eventTextList = nullptr;  // lines of "code\tdescription"
    int zoneOffsetHours = 0;                                     // from ComboBox18
};

// Values that the decode does not set keep what `pages` held before, so a page
// field that an image does not carry keeps the text its widget shows.
void DecodeImage(DecodeVariant variant, const Image& received, Image& config, PageValues& pages,
                 const DecodeContext& context);

// An output's mode as its page shows it (ComboBox6Change / ComboBox8Change,
// and every decode): the siren modes uncheck and disable the output's
// partitions and show the siren pattern in their place; the other modes enable
// the partitions and hide the pattern.
inline constexpr int kOutputSirenByTimer = 3;   // "сирена по таймеру"
inline constexpr int kOutputSirenByDisarm = 4;  // "сирена по снятию объекта"
void ApplyOutputMode(OutputValues& output);

// The conversions the decoder uses, for the pages that show image bytes too.

// The field's bytes 0x01..0x7F as characters; zero bytes and bytes 0x80..0xFF
// are skipped wherever they stand, so a zero byte does not end the text.
std::u16string ReadTextField(const Image& image, mem::Field field);
// ReadTextField up to the first ";".
std::u16string ReadTerminatedText(const Image& image, mem::Field field);
// A packed digit as the pages show it: '0' + nibble, so nibbles 10..15 come
// out as ':' to '?' rather than being hidden.
inline char16_t CodeDigitChar(unsigned nibble) { return char16_t(u'0' + (nibble & 0x0F)); }
// Three packed bytes as six characters, low nibble first (the user codes, the
// rearm codes and the last code entered on the module).
std::u16string UnpackCodeDigits(const std::uint8_t* threeBytes);
// A partition's object number: empty when the first byte is 0xFF, else four
// characters '0' + nibble, high nibble first.
std::u16string PartitionObjectText(const std::uint8_t* twoBytes);
// An SMS text: the ten UTF-16LE units, padding included. A unit that is no
// character (the 0xFFFF padding, 0xFFFE, a lone surrogate) shows as '?', and
// every '?' then becomes a blank or, with `removeQuestionMarks`, disappears.
// A zero unit ends the text, as the text cell shows it.
std::u16string DecodeSmsText(const std::uint8_t* twentyBytes, bool removeQuestionMarks);
