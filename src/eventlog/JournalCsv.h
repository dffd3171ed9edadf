#pragma once
// The event log as CSV (RFC 4180): a header row of the list's column titles,
// then one row per journal record in the list's order (newest first); UTF-8,
// CRLF line ends, fields quoted when they hold a comma, a quote or a line end.
// The event log page's "save as CSV" and `korvan journal --csv` both use it.

#include <string>
#include <vector>

#include "image/PageValues.h"

std::string JournalCsv(const std::vector<EventLogRow>& rows);
