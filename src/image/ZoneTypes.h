#pragma once
// Matching a zone's type byte against ZoneTypeList (lines "name\tCID\ttype").

#include <cstdint>
#include <string>
#include <vector>

// Index of the first line whose type code equals (typeByte AND 0xF3), or -1.
// A line whose third field is not a decimal number counts with the code of
// the line before it, and with 2 when it is the first line (a missing field
// reads "FALSE"), so such a line shares the code of its predecessor.
int MatchZoneType(const std::vector<std::u16string>& zoneTypeList, std::uint8_t typeByte);
