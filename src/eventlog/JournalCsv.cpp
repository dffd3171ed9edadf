#include "eventlog/JournalCsv.h"

#include "image/Text.h"

namespace {

std::string field(const std::u16string& text) {
    const std::string utf8 = toUtf8(text);
    if (utf8.find_first_of(",\"\r\n") == std::string::npos) return utf8;
    std::string quoted = "\"";
    for (char c : utf8) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

}  // namespace

std::string JournalCsv(const std::vector<EventLogRow>& rows) {
    std::string out = toUtf8(u"Время,Код,Событие,Раздел/Прибор,Зона/Код") + "\r\n";
    for (const EventLogRow& row : rows)
        out += field(row.time) + ',' + field(row.code) + ',' + field(row.description) + ',' + field(row.partition) +
               ',' + field(row.zone) + "\r\n";
    return out;
}
