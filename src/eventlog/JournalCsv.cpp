/*
 * Turns event log rows into CSV text: JournalCsv writes a header and then one line per held row,
 * passing every field through CsvField, which quotes only when it must. JournalCsvFileName builds
 * the name a saved journal is offered under.
 */
#include "eventlog/JournalCsv.h"

#include "image/Text.h"

std::string CsvField(std::u16string_view text, char separator) {
    const std::string utf8 = toUtf8(text);
    const char special[] = {separator, '"', '\r', '\n', '\0'};
    // A field with no separator, quote, CR or LF comes back unchanged; otherwise, with ',' as
    // separator, a,b becomes "a,b" and say "hi" becomes "say ""hi""".
    if (utf8.find_first_of(special) == std::string::npos) return utf8;
    std::string quoted = "\"";
    for (char c : utf8) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string JournalCsv(const std::vector<EventLogRow>& rows, CsvDialect dialect) {
    const char sep = dialect == CsvDialect::Spreadsheet ? ';' : ',';
    // Only the spreadsheet dialect puts the UTF-8 byte-order mark in front, before the header row.
    std::string out = dialect == CsvDialect::Spreadsheet ? "\xEF\xBB\xBF" : "";
    const auto line = [&](std::initializer_list<std::u16string_view> fields) {
        bool first = true;
        for (std::u16string_view f : fields) {
            // The separator goes between fields only, never after the last one; every line, the
            // header included, ends in CRLF.
            if (!first) out += sep;
            out += CsvField(f, sep);
            first = false;
        }
        out += "\r\n";
    };
    line({u"Время", u"Код", u"Событие", u"Раздел/Прибор", u"Зона/Код"});
    for (const EventLogRow& row : rows)
        // An erased or cleared record is no event: a spreadsheet would count it as one.
        if (row.held) line({row.time, row.code, row.description, row.partition, row.zone});
    return out;
}

std::u16string JournalCsvFileName(std::u16string_view objectNumber, std::u16string_view date) {
    // When the cleaned object part is empty, the name starts directly with journal_, with no
    // leading underscore.
    const std::u16string object = SafeFileNamePart(trimmed(objectNumber));
    return (object.empty() ? u"" : object + u"_") + u"journal_" + std::u16string(date) + u".csv";
}
