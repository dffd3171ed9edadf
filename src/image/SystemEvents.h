#pragma once
// The GSM numbers that receive an SMS for each of the eight system events
// ("Снятие" ... "Прибор Закр."). Bits 0..7 of event k lie in SystemSmsMask,
// bits 8..9 in one nibble of SystemSmsHigh shared with the neighbouring event.

#include <cstdint>
#include <string>

#include "image/Image.h"

// The 10-bit GsmSelection of event k (0..7): bit i = GSM number i + 1. The two
// unused bits of the nibble are ignored.
std::uint16_t SystemEventSelection(const Image& image, int k);
// Stores bits 0..9 of `mask` as the selection of event k; the other event's
// nibble of the shared byte keeps its value and the two spare bits become 0.
void SetSystemEventSelection(Image& image, int k, std::uint16_t mask);
// The recipients edit text: "GSM" and the number followed by a blank for
// numbers 1..9, "GSM10" without one, in ascending order ("GSM1 GSM3 GSM10").
std::u16string RecipientsText(std::uint16_t mask);
