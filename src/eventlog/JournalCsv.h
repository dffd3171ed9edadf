#pragma once
// The event log as CSV: a header row of the list's column titles, then one
// row per journal record that holds an event, in the list's order (newest
// first); UTF-8, CRLF line ends, fields quoted when they hold the separator, a
// quote or a line end. Two dialects: RFC 4180 (commas), and the one a Russian
// spreadsheet opens directly (a byte-order mark, so the UTF-8 is recognised,
// and semicolons, since the comma is its decimal sign). The event log page's
// "Сохранить журнал в CSV…" and `korvan journal --csv [--excel]` both use it.

#include <string>
#include <string_view>
#include <vector>

#include "image/PageValues.h"

enum class CsvDialect { Rfc4180, Spreadsheet };

// One field: the text in UTF-8, quoted (its quotes doubled) when it holds
// `separator`, a quote or a line end. Also for the comparison window's CSV.
std::string CsvField(std::u16string_view text, char separator = ',');

std::string JournalCsv(const std::vector<EventLogRow>& rows, CsvDialect dialect = CsvDialect::Rfc4180);

// The name a saved journal is offered under: "<object>_journal_<date>.csv",
// "journal_<date>.csv" without an object number.
std::u16string JournalCsvFileName(std::u16string_view objectNumber, std::u16string_view date);
