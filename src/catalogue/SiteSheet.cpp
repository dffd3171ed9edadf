/*
 * Builds the commissioning sheet from the field catalogue and renders it as HTML. BuildSiteSheet
 * builds the catalogue, masks secrets unless asked for, and drops hidden and absent entries; it
 * keeps journal rows only on request and only those the image holds. It then groups the remaining
 * entries into pages by trimmed tab caption. tablesOf turns each page's run of entries into
 * blocks: consecutive single fields become a two-column field list, and consecutive repeated rows
 * of one key family go through a Grid that becomes one or more tables. SheetHtml then writes the
 * header, one section per page, the signature block and, off paper, the footer.
 */
#include "catalogue/SiteSheet.h"

#include <algorithm>

#include "eventlog/EventLog.h"
#include "image/ImageFingerprint.h"
#include "image/MemoryMap.h"
#include "image/Text.h"

namespace {

// Only spaces and tabs count as blanks. A caption of blanks alone gives an empty string, so an
// untitled page and a page titled "  " share one section title.
std::u16string trimmedText(std::u16string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == u' ' || text[begin] == u'\t')) ++begin;
    while (end > begin && (text[end - 1] == u' ' || text[end - 1] == u'\t')) --end;
    return std::u16string(text.substr(begin, end - begin));
}

// The key up to its first dot, used to keep rows of different groups apart: "zone.partition" gives
// "zone", and a key without a dot is its own family.
std::string_view familyOf(const std::string& key) {
    const std::size_t dot = key.find('.');
    return std::string_view(key).substr(0, dot == std::string::npos ? key.size() : dot);
}

// Matches by key alone and returns the first entry in catalogue order, so for a repeated key it
// yields index 1 (or whichever comes first). A missing key gives nullptr.
const CatalogueEntry* find(const std::vector<CatalogueEntry>& entries, std::string_view key) {
    for (const CatalogueEntry& e : entries)
        if (e.key == key) return &e;
    return nullptr;
}

// The version byte in hexadecimal, and the module family its high nibble names.
std::u16string versionText(std::uint8_t version) {
    // Two hex digits, then the high nibble in decimal: 0x3A gives "3A (семейство 3)".
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    return std::u16string{kHex[version >> 4], kHex[version & 0x0F]} + u" (семейство " +
           u16(std::to_string(version >> 4)) + u")";
}

// Rows of one repeated group, built as the entries come: a row per item, a
// column per label in the order the first rows show them.
struct Grid {
    // Set by tablesOf when a grid starts; takes() refuses any entry of another family.
    std::string family;
    std::vector<std::u16string> labels;
    std::vector<std::u16string> items;
    // Kept rectangular: each row has one cell per label, and a cell no entry filled stays empty.
    std::vector<std::vector<std::u16string>> cells;  // [item][label]

    // While the grid has at most one row, an unknown label widens it. Once a second row exists,
    // only known labels join, and a new label makes tablesOf start a fresh grid of the same
    // family.
    bool takes(const CatalogueEntry& e) const {
        if (family != familyOf(e.key)) return false;
        // A label the rows so far lack opens another table once the first
        // row is complete: the codes' partitions follow the codes on one page.
        const bool known = std::find(labels.begin(), labels.end(), e.label) != labels.end();
        return known || items.size() <= 1;
    }
    void add(const CatalogueEntry& e) {
        // A new label appends an empty cell to every existing row before any row is looked up, so
        // the column index below is valid for all rows.
        auto label = std::find(labels.begin(), labels.end(), e.label);
        if (label == labels.end()) {
            labels.push_back(e.label);
            for (auto& row : cells) row.emplace_back();
            label = labels.end() - 1;
        }
        // Rows are matched by the item text. A repeated item and label pair overwrites the earlier
        // cell, so the last value wins.
        auto item = std::find(items.begin(), items.end(), e.item);
        if (item == items.end()) {
            items.push_back(e.item);
            cells.emplace_back(labels.size());
            item = items.end() - 1;
        }
        cells[std::size_t(item - items.begin())][std::size_t(label - labels.begin())] = e.value;
    }
    // One table, or several side by side in the page's order when it is wider
    // than a page takes.
    void emit(std::vector<SheetTable>& out) const {
        // The labels are cut into slices of kSheetMaxValueColumns. With 14 labels that gives
        // tables of 6, 6 and 2 value columns, each repeating the item column on the left.
        for (std::size_t first = 0; first < labels.size(); first += kSheetMaxValueColumns) {
            const std::size_t last = std::min(labels.size(), first + kSheetMaxValueColumns);
            SheetTable t;
            // The row-name column has an empty header.
            t.columns.push_back(u"");
            t.columns.insert(t.columns.end(), labels.begin() + long(first), labels.begin() + long(last));
            for (std::size_t r = 0; r < items.size(); ++r) {
                std::vector<std::u16string> row{items[r]};
                row.insert(row.end(), cells[r].begin() + long(first), cells[r].begin() + long(last));
                t.rows.push_back(std::move(row));
            }
            out.push_back(std::move(t));
        }
    }
};

// Walks the page's entries in order and switches between the two block kinds. Switching flushes
// the other kind, so blocks appear in the order the page shows their entries.
std::vector<SheetTable> tablesOf(const std::vector<const CatalogueEntry*>& entries) {
    std::vector<SheetTable> out;
    SheetTable fields;
    fields.fieldList = true;
    fields.columns = {u"Параметр", u"Значение"};
    Grid grid;
    bool inGrid = false;
    // Clears rows but keeps the two column headers, so the same SheetTable can be reused for the
    // next run of single fields.
    const auto flushFields = [&] {
        if (!fields.rows.empty()) out.push_back(fields);
        fields.rows.clear();
    };
    // Resets the grid so a later group starts with no labels or rows of the previous one.
    const auto flushGrid = [&] {
        if (inGrid) grid.emit(out);
        grid = Grid{};
        inGrid = false;
    };
    for (const CatalogueEntry* e : entries) {
        if (e->item.empty()) {
            flushGrid();
            fields.rows.push_back({e->label, e->value});
            continue;
        }
        // A repeated row ends any pending run of single fields, so that list is emitted before the
        // grid it precedes.
        flushFields();
        // A new grid starts on the first repeated row, or when takes() refuses: another family, or
        // a new label after the second row.
        if (!inGrid || !grid.takes(*e)) {
            flushGrid();
            grid.family = std::string(familyOf(e->key));
            inGrid = true;
        }
        grid.add(*e);
    }
    // Whichever kind is still open at the end is emitted. At most one of the two holds anything
    // here, so the order of these two calls does not matter.
    flushGrid();
    flushFields();
    return out;
}

void appendEscaped(std::string& out, std::u16string_view text) {
    // Escapes the UTF-8 bytes one at a time. Bytes of multi-byte characters are all at least 0x80,
    // so only the ASCII &, <, > and " are replaced.
    for (const char c : toUtf8(text)) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
}

std::string escaped(std::u16string_view text) {
    std::string out;
    appendEscaped(out, text);
    return out;
}

}  // namespace

SiteSheet BuildSiteSheet(const Image& image, const CatalogueOptions& catalogue, const SheetOptions& options) {
    std::vector<CatalogueEntry> entries = BuildCatalogue(image, catalogue);
    for (CatalogueEntry& e : entries) {
        // Masking comes before the replacement below, so a masked value is the mask text and is
        // left as it is.
        if (!options.showSecrets) e = Masked(std::move(e));
        // Control characters of an image's text have no glyph: on paper they
        // would be empty boxes, or vanish and join their neighbours.
        for (std::u16string* text : {&e.value, &e.item})
            for (char16_t& c : *text)
                if (c < 0x20 || c == 0x7F) c = u'\uFFFD';
    }

    // Only value and item are cleaned; labels and page captions are written as the catalogue has
    // them.
    SiteSheet sheet;
    sheet.fingerprint = ImageFingerprint(image);
    // A key the catalogue lacks yields an empty string, which the header later renders as "—".
    const auto value = [&](std::string_view key) {
        const CatalogueEntry* e = find(entries, key);
        return e ? trimmedText(e->value) : std::u16string();
    };
    sheet.objectNumber = value("object.objectNumber");
    // Without an object number the title is the bare "Паспорт объекта", with no "№".
    sheet.title = u"Паспорт объекта" + (sheet.objectNumber.empty() ? u"" : u" № " + sheet.objectNumber);
    // The module version is read straight from the image byte rather than from a catalogue entry.
    // Any empty value here is shown as "—" by SheetHtml.
    sheet.header = {
        {u"Объект №", sheet.objectNumber},
        {u"Приемник №", value("object.receiverNumber")},
        {u"Версия модуля (байт)", versionText(image[mem::ModuleVersion.address])},
        {u"Источник", options.source},
        {u"Паспорт составлен", options.madeAt},
        {u"Программа", u"Programmer_Korvan " + u16(options.toolVersion)},
        {u"Отпечаток образа (SHA-256)", u16(sheet.fingerprint)},
    };
    sheet.footer = u"Объект " + (sheet.objectNumber.empty() ? u"—" : sheet.objectNumber) + u" · отпечаток " +
                   u16(sheet.fingerprint);

    // Sections are runs of consecutive entries with the same trimmed caption. A caption that
    // returns after another page would open a second section of the same title.
    std::vector<std::pair<std::u16string, std::vector<const CatalogueEntry*>>> pages;
    for (const CatalogueEntry& e : entries) {
        if (e.hidden || e.absent) continue;
        if (e.key.rfind("journal.", 0) == 0) {
            if (!options.journal) continue;
            // Indexed by record (1..50); the rows of erased or zeroed records stay out.
            if (e.index < 1 || e.index > mem::kEventLogRecords || !EventLogRecordHeld(image, e.index - 1)) continue;
        }
        const std::u16string page = trimmedText(e.page);
        if (pages.empty() || pages.back().first != page) pages.push_back({page, {}});
        // Pointers into entries, which is not resized after this loop, so they stay valid while
        // tablesOf copies their text into the tables.
        pages.back().second.push_back(&e);
    }
    // The journal as the window lists it, newest first.
    for (auto& [title, pageEntries] : pages)
        if (!pageEntries.empty() && pageEntries.front()->key.rfind("journal.", 0) == 0)
            std::stable_sort(pageEntries.begin(), pageEntries.end(),
                             [](const CatalogueEntry* a, const CatalogueEntry* b) { return a->row < b->row; });
    // tablesOf copies each value into the tables, so the sheet keeps nothing that points into
    // entries.
    for (auto& [title, pageEntries] : pages) sheet.sections.push_back({title, tablesOf(pageEntries)});
    return sheet;
}

std::u16string SheetFileName(const SiteSheet& sheet, std::u16string_view date, std::u16string_view suffix) {
    // The object number passes through SafeFileNamePart; date and suffix are appended as given,
    // e.g. "1234" + "_" + date + ".pdf".
    const std::u16string name = sheet.objectNumber.empty() ? u"sheet" : SafeFileNamePart(sheet.objectNumber);
    return name + u"_" + std::u16string(date) + std::u16string(suffix);
}

std::string SheetHtml(const SiteSheet& sheet, bool forPrint) {
    std::string out = "<!DOCTYPE html>\n<html lang=\"ru\"><head><meta charset=\"utf-8\"><title>" +
                      escaped(sheet.title) +
                      "</title>\n<style>\n"
                      "body { font-family: 'DejaVu Sans', sans-serif; font-size: 8pt; }\n"
                      "h1 { font-size: 14pt; margin: 0 0 6px 0; }\n"
                      "h2 { font-size: 10.5pt; margin: 12px 0 4px 0; }\n"
                      "table { border-collapse: collapse; margin: 0 0 6px 0; }\n"
                      "td, th { border: 1px solid #808080; padding: 1px 4px; vertical-align: top; }\n"
                      "th { background-color: #e8e8e8; font-weight: bold; text-align: left; }\n"
                      "td.item { font-weight: bold; white-space: nowrap; }\n"
                      "table.head td { border: none; padding: 0 8px 0 0; }\n"
                      "table.sign td { border: none; padding: 14px 8px 0 0; }\n"
                      "@page { size: A4; margin: 15mm; }\n"
                      "</style></head><body>\n";
    out += "<h1>" + escaped(sheet.title) + "</h1>\n";
    out += "<table class=\"head\" cellspacing=\"0\" cellpadding=\"1\">\n";
    // Each header row is the label with a colon, then the value in bold, with "—" in place of an
    // empty value.
    for (const auto& [label, value] : sheet.header)
        out +=
            "<tr><td>" + escaped(label) + ":</td><td><b>" + escaped(value.empty() ? u"—" : value) + "</b></td></tr>\n";
    out += "</table>\n";
    for (const SheetSection& section : sheet.sections) {
        out += "<h2>" + escaped(section.title) + "</h2>\n";
        for (const SheetTable& table : section.tables) {
            // Qt's layout reads the attributes; browsers read the style sheet.
            out += "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\"";
            // Field lists take the full width so their 50% first column lines up across tables;
            // grids keep their natural width.
            out += table.fieldList ? " width=\"100%\">\n" : ">\n";
            out += "<thead><tr>";
            // Lists of single fields share one split, so their values line up
            // from table to table.
            for (std::size_t c = 0; c < table.columns.size(); ++c)
                out +=
                    (table.fieldList && c == 0 ? "<th width=\"50%\">" : "<th>") + escaped(table.columns[c]) + "</th>";
            out += "</tr></thead>\n";
            for (const auto& row : table.rows) {
                out += "<tr>";
                for (std::size_t c = 0; c < row.size(); ++c) {
                    // In a grid the first cell names the row and is bold and unwrapped; in a field
                    // list the label column is plain.
                    const bool item = c == 0 && !table.fieldList;
                    out += item ? "<td class=\"item\">" : "<td>";
                    appendEscaped(out, row[c]);
                    out += "</td>";
                }
                out += "</tr>\n";
            }
            out += "</table>\n";
        }
    }
    out += "<h2>Подписи</h2>\n<table class=\"sign\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\">\n";
    // Each signer gets two rows: the line to sign with a date field, then a caption under the
    // signature line.
    for (const char* who : {"Монтажник", "Клиент"})
        out += std::string("<tr><td width=\"22%\">") + who +
               ":</td><td width=\"40%\">________________________________</td>"
               "<td>Дата: ____________________</td></tr>\n"
               "<tr><td></td><td><small>подпись, Ф. И. О.</small></td><td></td></tr>\n";
    out += "</table>\n";
    // On paper the page layout draws the footer itself, so it is written into the HTML only when
    // the document is not meant for printing.
    if (!forPrint) out += "<p><small>" + escaped(sheet.footer) + "</small></p>\n";
    out += "</body></html>\n";
    return out;
}
