#pragma once
// The event log as CSV (RFC 4180): a header row of the list's column titles,
// then one row per journal record in the list's order (newest first); UTF-8,
// CRLF line ends, fields quoted when they hold a comma, a quote or a line end.
// The event log page's "save as CSV" and `korvan journal --csv` both use it.

#include <string>
#include <string_view>
#include <vector>

#include "image/PageValues.h"

// One field: the text in UTF-8, quoted (its quotes doubled) when it holds a
// comma, a quote or a line end. Also for the comparison window's CSV.
std::string CsvField(std::u16string_view text);

std::string JournalCsv(const std::vector<EventLogRow>& rows);
