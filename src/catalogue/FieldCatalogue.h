#pragma once
// The field catalogue: every setting of an image as an installer sees it on
// the pages, one entry per value, each with its page (the tab's caption), its
// label, the image bytes it lives in (by their memory-map names) and its value
// as the page shows it. Everything but the values comes from the settings'
// descriptions (settings/SettingDescriptions.h) and is laid out once; the
// values come from DecodeImage's page values, so what it says of a field is
// what the window shows after loading the same image.
//
// Repeated rows (ten GSM numbers, 24 codes, 32 zones, 50 journal rows ...) are
// entries of one key with an index 1..N, not separate fields.
//
// Users of it: `korvan show` / `diff` / `write --verify`, and the window's
// comparison, verification and history. They build two catalogues and diff
// them (DiffCatalogues), or diff an expectation against what the module holds
// inside the ranges a write covered (DiffInRanges); each entry names the tab
// sheet and the widget (objectName, row, column) that shows it, so a window
// can bring it into view.
//
// Secrets (user codes, re-arm codes, the read password, the PIN, the GPRS
// password and the last code entered on the module) are built in clear;
// Masked() hides them for output unless the user asks to see them. An entry
// that is no secret but reads a secret's bits (the PIN switch decides on the
// PIN's digits) keeps its value and hides its bits.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "image/Decoder.h"
#include "image/Image.h"
#include "image/MemoryMap.h"
#include "settings/SettingDescriptions.h"

struct CatalogueEntry {
    std::string key;       // stable identifier: "zone.partition"
    int index = 0;         // 1..N within a group of repeated rows, 0 for a single field
    std::u16string page;   // the tab's caption: "Характеристики"
    std::u16string item;   // the row of a group: "Зона № 3"; empty for a single field
    std::u16string label;  // "Раздел"
    std::u16string value;  // as the page shows it
    std::vector<FieldBytes> bytes;
    std::vector<std::uint8_t> raw;  // the entry's bits of `bytes`, in order
    bool secret = false;
    bool sharesSecret = false;  // some of its bits belong to a secret too
    bool masked = false;        // raw is hidden, and for a secret the value too (not asked for)
    bool hidden = false;        // held by a control the window never shows
    bool absent = false;        // a row the list does not have (a device after the last one)
    // Where the window shows it.
    std::string tab;     // tab sheet objectName: "TabSheet11"
    std::string widget;  // "ValueListEditor8"
    int row = -1;
    int column = -1;
    FieldShow show = FieldShow::None;

    // "Зона № 3 · Раздел", or the label alone for a single field.
    std::u16string title() const;
};

struct CatalogueOptions {
    // FileLoad for a project file; SerialRead / RemoteRead for a module's image.
    DecodeVariant variant = DecodeVariant::FileLoad;
    // The side lists and the zone offset, as the window's decode takes them.
    DecodeContext context;
};

// Every entry of `image`, in page order and, within a page, in the order the
// page shows them. Values are in clear.
std::vector<CatalogueEntry> BuildCatalogue(const Image& image, const CatalogueOptions& options);

inline constexpr std::u16string_view kMaskedValue = u"****";
// What a difference of a masked secret says instead of its two values.
inline constexpr std::u16string_view kSecretChanged = u"изменён";
// The entry with its value and raw bytes hidden when it is a secret, its raw
// bytes hidden when it shares bits with one.
CatalogueEntry Masked(CatalogueEntry entry);

// One field that differs: the entry on each side (a side lacks it only when
// the two catalogues were built differently).
struct FieldDifference {
    CatalogueEntry a;
    CatalogueEntry b;
};

// Image bytes that differ but belong to no entry (reserved bytes, the bits of
// a byte no control shows), as runs of addresses.
struct UnnamedDifference {
    std::uint16_t address = 0;
    std::vector<std::uint8_t> a;
    std::vector<std::uint8_t> b;
};

struct CatalogueDiff {
    std::vector<FieldDifference> fields;     // in the order of `a`
    std::vector<UnnamedDifference> unnamed;  // in address order
    bool same() const { return fields.empty() && unnamed.empty(); }
};

// Entries are matched by key and index; an entry differs when its value or its
// raw bits differ. Only entries that differ are listed.
std::vector<FieldDifference> DiffCatalogues(const std::vector<CatalogueEntry>& a, const std::vector<CatalogueEntry>& b);

// Two images field by field, and the bytes that no entry covers, up to the
// last byte a write of everything sends.
CatalogueDiff DiffImages(const Image& a, const Image& b, const CatalogueOptions& options);

// The pages (tab captions, trimmed) of the shown entries that have a byte
// inside `ranges`, in page order.
std::vector<std::u16string> PagesInRanges(const std::vector<CatalogueEntry>& entries,
                                          const std::vector<mem::Field>& ranges);

// What `actual` does not hold of `expected` inside `ranges` (a write's jobs):
// the fields whose bits inside the ranges differ, and unnamed bytes there.
// Bytes outside the ranges are not compared.
CatalogueDiff DiffInRanges(const Image& expected, const Image& actual, const std::vector<mem::Field>& ranges,
                           const CatalogueOptions& options);
