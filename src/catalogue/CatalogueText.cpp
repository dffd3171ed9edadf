/*
 * Renders catalogue entries and their differences as UTF-8 text for people and as JSON for
 * programs, and finds a page's entries by a loose name match. fieldHead and fieldTail wrap a
 * field's fixed members, so the show and diff outputs share one shape and differ only in what goes
 * between them. jsonString escapes every string member.
 */
#include "catalogue/CatalogueText.h"

#include <cstdio>

#include "image/Text.h"

namespace {

// Two hex digits per byte with no separator, so {0x01, 0x20} becomes "0120"; an empty vector gives
// an empty string.
std::string hex(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    out.reserve(bytes.size() * 2);
    for (std::uint8_t b : bytes) out += hex2(b);
    return out;
}

// The switch covers every enumerator; the trailing return only answers a value outside them.
const char* showName(FieldShow show) {
    switch (show) {
    case FieldShow::Cell: return "cell";
    case FieldShow::KeySuffix: return "key";
    case FieldShow::Edit: return "edit";
    case FieldShow::MaskEdit: return "maskedit";
    case FieldShow::Check: return "check";
    case FieldShow::Combo: return "combo";
    case FieldShow::Radio: return "radio";
    case FieldShow::CheckList: return "checklist";
    case FieldShow::ListCell: return "listcell";
    case FieldShow::DateTime: return "datetime";
    case FieldShow::Dialog: return "dialog";
    case FieldShow::None: return "none";
    }
    return "none";
}

std::string str(std::u16string_view text) { return jsonString(toUtf8(text)); }
std::string boolean(bool b) { return b ? "true" : "false"; }

// The members every field carries, without value and hex.
std::string fieldHead(const CatalogueEntry& e) {
    std::string out = "{\"key\":" + jsonString(e.key) + ",\"index\":" + std::to_string(e.index) +
                      ",\"page\":" + str(e.page) + ",\"item\":" + str(e.item) + ",\"label\":" + str(e.label);
    return out;
}

// Closes the object begun by fieldHead. Each byte record gives its address, size and mask,
// comma-separated with none after the last.
std::string fieldTail(const CatalogueEntry& e) {
    std::string out = ",\"secret\":" + boolean(e.secret) + ",\"masked\":" + boolean(e.masked) +
                      ",\"hidden\":" + boolean(e.hidden) + ",\"absent\":" + boolean(e.absent) + ",\"bytes\":[";
    for (std::size_t i = 0; i < e.bytes.size(); ++i) {
        const FieldBytes& b = e.bytes[i];
        if (i) out += ',';
        out += "{\"name\":" + jsonString(b.name) + ",\"address\":" + std::to_string(b.field.address) +
               ",\"size\":" + std::to_string(b.field.size) + ",\"mask\":\"" + hex2(b.mask) + "\"}";
    }
    out += "],\"tab\":" + jsonString(e.tab) + ",\"widget\":" + jsonString(e.widget) + ",\"show\":\"" +
           showName(e.show) + "\",\"row\":" + std::to_string(e.row) + ",\"column\":" + std::to_string(e.column) + "}";
    return out;
}

std::string side(const CatalogueEntry& e) { return "{\"value\":" + str(e.value) + ",\"hex\":\"" + hex(e.raw) + "\"}"; }

// Trims, then lower-cases only Latin A–Z and Cyrillic А–Я, which lie 32 code points below their
// small forms. Ё does not, so it is mapped on its own. " Настройки " folds to "настройки".
std::u16string folded(std::u16string_view text) {
    std::u16string out = trimmed(text);
    for (char16_t& c : out) {
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + 32);
        else if (c >= u'А' && c <= u'Я')
            c = char16_t(c + 32);
        else if (c == u'Ё')
            c = u'ё';
    }
    return out;
}

// Wraps without escaping, for the text diff only.
std::string quoted(std::u16string_view value) { return "\"" + toUtf8(value) + "\""; }

}  // namespace

std::string jsonString(std::string_view utf8) {
    std::string out = "\"";
    for (char ch : utf8) {
        const unsigned char c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04X", c);
                out += buffer;
            } else {
                out.push_back(ch);
            }
        }
    }
    out += '"';
    return out;
}

std::string CatalogueText(const std::vector<CatalogueEntry>& entries, bool withHidden) {
    std::string out;
    std::u16string page;
    bool first = true;
    for (const CatalogueEntry& e : entries) {
        if ((e.hidden && !withHidden) || e.absent) continue;
        // A header is written whenever the page differs from the previous printed entry, so a page
        // whose entries are not adjacent gets a second block. Blocks are parted by an empty line.
        // The untrimmed page is compared; the trimmed one is printed.
        if (first || e.page != page) {
            if (!first) out += '\n';
            out += "[" + toUtf8(trimmed(e.page)) + "]\n";
            page = e.page;
            first = false;
        }
        out += "  " + toUtf8(e.title()) + (e.hidden ? " (скрыто)" : "") + " = " + toUtf8(e.value) + "\n";
    }
    return out;
}

std::string CatalogueJson(const std::vector<CatalogueEntry>& entries, std::string_view file,
                          std::string_view fingerprint) {
    std::string out = "{\"format\":\"korvan-show\",\"version\":1,\"file\":" + jsonString(file);
    if (!fingerprint.empty()) out += ",\"fingerprint\":" + jsonString(fingerprint);
    out += ",\"fields\":[\n";
    // Unlike the text, every entry goes out, hidden and absent ones too, each on its own line with
    // a comma after all but the last.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const CatalogueEntry& e = entries[i];
        out += fieldHead(e) + ",\"value\":" + str(e.value) + ",\"hex\":\"" + hex(e.raw) + "\"" + fieldTail(e);
        out += i + 1 < entries.size() ? ",\n" : "\n";
    }
    out += "]}\n";
    return out;
}

std::string DiffText(const CatalogueDiff& diff) {
    if (diff.same()) return "Нет различий\n";
    std::string out;
    for (const FieldDifference& d : diff.fields) {
        // A difference is labelled by its a side's page and title.
        out += toUtf8(trimmed(d.a.page)) + " / " + toUtf8(d.a.title()) + ": ";
        // Two masks side by side would read as no change.
        if ((d.a.secret && d.a.masked) || (d.b.secret && d.b.masked))
            out += toUtf8(kSecretChanged) + "\n";
        else
            out += quoted(d.a.value) + " -> " + quoted(d.b.value) + "\n";
    }
    // A run of unnamed bytes shows its first and last address: three bytes at 100 read "байты
    // 100-102", and a single byte shows just its address.
    for (const UnnamedDifference& u : diff.unnamed)
        out += "байты " + std::to_string(u.address) +
               (u.a.size() > 1 ? "-" + std::to_string(u.address + u.a.size() - 1) : "") + " вне полей: " + hex(u.a) +
               " -> " + hex(u.b) + "\n";
    out += "Различий: " + std::to_string(diff.fields.size() + diff.unnamed.size()) + "\n";
    return out;
}

std::string DiffJson(const CatalogueDiff& diff, std::string_view a, std::string_view b) {
    std::string out = "{\"format\":\"korvan-diff\",\"version\":1,\"a\":" + jsonString(a) + ",\"b\":" + jsonString(b) +
                      ",\"same\":" + boolean(diff.same()) + ",\"differences\":[\n";
    for (std::size_t i = 0; i < diff.fields.size(); ++i) {
        const FieldDifference& d = diff.fields[i];
        // The shared members come from the a side; only value and hex are given for each side.
        out += fieldHead(d.a) + ",\"a\":" + side(d.a) + ",\"b\":" + side(d.b) + fieldTail(d.a);
        out += i + 1 < diff.fields.size() ? ",\n" : "\n";
    }
    out += "],\"unnamed\":[";
    for (std::size_t i = 0; i < diff.unnamed.size(); ++i) {
        const UnnamedDifference& u = diff.unnamed[i];
        if (i) out += ',';
        out += "{\"address\":" + std::to_string(u.address) + ",\"a\":\"" + hex(u.a) + "\",\"b\":\"" + hex(u.b) + "\"}";
    }
    out += "]}\n";
    return out;
}

bool HasPage(const std::vector<CatalogueEntry>& entries, std::u16string_view page) {
    // The wanted name is folded once and each entry's page per comparison, which makes the match
    // blind to case and surrounding blanks.
    const std::u16string wanted = folded(page);
    for (const CatalogueEntry& e : entries)
        if (folded(e.page) == wanted) return true;
    return false;
}

std::vector<CatalogueEntry> OnPage(const std::vector<CatalogueEntry>& entries, std::u16string_view page) {
    const std::u16string wanted = folded(page);
    std::vector<CatalogueEntry> out;
    // Matching entries are copied, in catalogue order.
    for (const CatalogueEntry& e : entries)
        if (folded(e.page) == wanted) out.push_back(e);
    return out;
}
