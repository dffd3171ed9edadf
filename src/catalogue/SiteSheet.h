#pragma once
// The commissioning sheet ("паспорт объекта"): what a module is set to, for
// the installer to print and leave at the site. It is built from the field
// catalogue, so it says of each setting what `korvan show` and the pages say.
//
// The sheet is a header (object, receiver, module version, where the image
// came from, the tool's version and the image's fingerprint), then one section
// per page in the order of the tabs, each a run of blocks: a list of single
// fields ("Параметр" / "Значение") or a table where the page has repeated rows
// (GSM numbers, codes, partitions, zones, outputs, devices ...). Fields of
// controls the window never shows are left out, secrets are masked unless
// asked for, and the journal (its rows that hold a record) only when asked.
//
// SheetHtml renders it as one self-contained HTML document (UTF-8); the PDF
// and the printout lay the same HTML out on A4 pages (src/sheet).

#include <string>
#include <utility>
#include <vector>

#include "catalogue/FieldCatalogue.h"
#include "image/Image.h"

struct SheetOptions {
    bool showSecrets = false;
    bool journal = false;
    // Where the image came from, as the header says it: "файл site.prg",
    // "прочитано из модуля 2026-12-13 08:53".
    std::u16string source;
    // When the sheet was made: "2026-12-13 09:10".
    std::u16string madeAt;
    std::string toolVersion;
};

struct SheetTable {
    // The first column names the row ("Зона № 3"); a list of single fields has
    // the two columns "Параметр" and "Значение".
    std::vector<std::u16string> columns;
    std::vector<std::vector<std::u16string>> rows;
    bool fieldList = false;
};

struct SheetSection {
    std::u16string title;  // the tab's caption, trimmed
    std::vector<SheetTable> tables;
};

struct SiteSheet {
    std::u16string title;  // "Паспорт объекта 1234"
    std::u16string objectNumber;
    std::string fingerprint;
    std::vector<std::pair<std::u16string, std::u16string>> header;  // label, value
    std::vector<SheetSection> sections;
    std::u16string footer;  // what every page's foot says besides its number
};

// A table holds at most this many value columns besides the row's name; a
// wider one (the zones) continues in a second table under the first, so no
// column is cut on a portrait A4 page.
inline constexpr std::size_t kSheetMaxValueColumns = 6;

SiteSheet BuildSiteSheet(const Image& image, const CatalogueOptions& catalogue, const SheetOptions& options);

// The sheet's file name as offered for saving: "<object>_<yyyy-mm-dd>.pdf",
// with characters a file name cannot hold replaced by '_' ("sheet" without an
// object number).
std::u16string SheetFileName(const SiteSheet& sheet, std::u16string_view date, std::u16string_view suffix);

// One self-contained HTML document. `forPrint` leaves out what the printed
// page's own header and footer say (the page layout draws them).
std::string SheetHtml(const SiteSheet& sheet, bool forPrint);
