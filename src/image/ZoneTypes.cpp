/*
 * Finds the first ZoneTypeList line whose type code equals the zone's type byte masked by the
 * type-code mask.
 */
#include "image/ZoneTypes.h"

#include "image/MemoryMap.h"
#include "image/SideFiles.h"
#include "image/Text.h"

int MatchZoneType(const std::vector<std::u16string>& zoneTypeList, std::uint8_t typeByte) {
    const std::int64_t wanted = typeByte & mem::kZoneTypeCodeMask;
    // The code carries over between lines: it starts at 2 and each unparsable third field reuses
    // the last parsed code.
    std::int64_t code = 2;
    for (std::size_t i = 0; i < zoneTypeList.size(); ++i) {
        if (auto parsed = parseDecimal(SideField(zoneTypeList[i], 3))) code = *parsed;
        if (code == wanted) return int(i);
    }
    return -1;
}
