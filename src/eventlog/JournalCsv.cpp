#include "eventlog/JournalCsv.h"

#include "image/Text.h"

std::string CsvField(std::u16string_view text) {
    const std::string utf8 = toUtf8(text);
    if (utf8.find_first_of(",\"\r\n") == std::string::npos) return utf8;
    std::string quoted = "\"";
    for (char c : utf8) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::string JournalCsv(const std::vector<EventLogRow>& rows) {
    std::string out = toUtf8(u"Время,Код,Событие,Раздел/Прибор,Зона/Код") + "\r\n";
    for (const EventLogRow& row : rows)
        out += CsvField(row.time) + ',' + CsvField(row.code) + ',' + CsvField(row.description) + ',' +
               CsvField(row.partition) + ',' + CsvField(row.zone) + "\r\n";
    return out;
}
