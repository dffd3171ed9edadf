#pragma once
// The 50 rows of the event log list (ListView3), built from the journal
// records of an image.

#include <string>
#include <vector>

#include "image/Image.h"
#include "image/PageValues.h"

// The four-character event code of a record: qualifier and three digits, each
// nibble of bytes 4 and 5 high first as '0' + nibble ("1130").
std::u16string EventLogCode(const std::uint8_t* record);
// The description of `code`: the second tab field of the first trimmed line of
// `eventTextList` containing the code anywhere ("FALSE" when that field is
// missing or empty); empty when no line contains it.
std::u16string EventDescription(const std::vector<std::u16string>& eventTextList, const std::u16string& code);
// Whether journal record `record` (0..49) of `image` holds an event: a record
// whose bytes are all erased (0xFF) or all cleared (0, shown as 1900-01-01
// 00-00-00) holds none.
bool EventLogRecordHeld(const Image& image, int record);
// "yyyy-mm-dd hh-nn-ss".
std::u16string EventLogTimeText(const LocalDateTime& t);

// All 50 records, empty ones included, newest first (captions sorted in
// descending order, case-insensitively; equal captions keep record order).
std::vector<EventLogRow> BuildEventLog(const Image& received, int zoneOffsetHours,
                                       const std::vector<std::u16string>& eventTextList);
