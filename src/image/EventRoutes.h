#pragma once
// One row of ListView1 (the hidden "События" tab) from a 12-byte entry of the
// event routing table.

#include <cstdint>
#include <string>

#include "image/PageValues.h"

// The Contact ID code: up to three single-byte characters, ending early at a
// zero byte (the event editor writes one after a shorter code).
std::u16string EventRouteCaption(const std::uint8_t* entry);
// "Да" when the event or its restore calls a GSM number (byte 7 or 9 non-zero).
std::u16string EventRouteTclip(const std::uint8_t* entry);
// "Да" when byte 3 or byte 4, read as signed, is above zero (0xFF means "off").
std::u16string EventRouteSms(const std::uint8_t* entry);
// Caption and both cells; the cells stay empty when the caption is empty.
EventRouteRow EventRouteRowOf(const std::uint8_t* entry);
