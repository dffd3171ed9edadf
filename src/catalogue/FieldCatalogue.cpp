#include "catalogue/FieldCatalogue.h"

#include <algorithm>
#include <array>
#include <map>
#include <utility>

#include "image/Text.h"
#include "image/ZoneRecord.h"

namespace {

// The entry's bits of its bytes, in order.
void readRaw(const Image& image, CatalogueEntry& e) {
    e.raw.clear();
    for (const FieldBytes& b : e.bytes)
        for (std::size_t a = b.field.address; a < b.field.end() && a < kImageSize; ++a)
            e.raw.push_back(std::uint8_t(image[a] & b.mask));
}

CatalogueEntry entryOf(const SettingDescription& d, const SettingPlace& at) {
    CatalogueEntry e;
    e.key = d.key;
    e.index = at.index;
    e.page = d.page;
    e.item = at.item;
    e.label = d.label;
    e.bytes = at.bytes;
    e.secret = d.secret;
    e.tab = d.tab;
    e.widget = at.widget;
    e.row = at.row;
    e.column = at.column;
    e.show = d.show;
    e.hidden = d.hidden;
    return e;
}

bool shareBits(const CatalogueEntry& x, const CatalogueEntry& y) {
    for (const FieldBytes& p : x.bytes)
        for (const FieldBytes& q : y.bytes)
            if (p.field.address < q.field.end() && q.field.address < p.field.end() && (p.mask & q.mask)) return true;
    return false;
}

// An entry that reads a secret's bits would print them as its raw hex.
void markSharedSecret(CatalogueEntry& e, const std::vector<CatalogueEntry>& entries) {
    if (e.secret) return;
    e.sharesSecret = std::any_of(entries.begin(), entries.end(),
                                 [&](const CatalogueEntry& s) { return s.secret && shareBits(e, s); });
}

// The catalogue's structure: every entry of the settings with its key, labels,
// bytes and widget, but no value; built once from the descriptions, so an
// image only adds its values (and leaves out the journal records it lacks).
struct CatalogueLayout {
    struct Source {
        const SettingDescription* description;
        const SettingPlace* place;
    };
    std::vector<CatalogueEntry> entries;
    std::vector<Source> sources;  // where each entry's value comes from
};

const CatalogueLayout& catalogueLayout() {
    static const CatalogueLayout layout = [] {
        CatalogueLayout l;
        const std::vector<SettingDescription>& all = SettingDescriptions();
        const auto add = [&](const SettingDescription& d, const SettingPlace& at) {
            l.entries.push_back(entryOf(d, at));
            l.sources.push_back({&d, &at});
        };
        for (std::size_t i = 0; i < all.size();) {
            // Descriptions of one row group are listed row by row.
            std::size_t end = i + 1;
            while (!all[i].rowGroup.empty() && end < all.size() && all[end].rowGroup == all[i].rowGroup) ++end;
            for (const SettingPlace& first : all[i].places) {
                add(all[i], first);
                for (std::size_t j = i + 1; j < end; ++j)
                    if (const SettingPlace* at = all[j].placeAt(first.index)) add(all[j], *at);
            }
            i = end;
        }
        for (CatalogueEntry& e : l.entries) markSharedSecret(e, l.entries);
        return l;
    }();
    return layout;
}

using Coverage = std::array<std::uint8_t, kImageSize>;

Coverage coverageOf(const std::vector<CatalogueEntry>& entries) {
    Coverage covered{};
    for (const CatalogueEntry& e : entries)
        for (const FieldBytes& b : e.bytes)
            for (std::size_t a = b.field.address; a < b.field.end() && a < kImageSize; ++a) covered[a] |= b.mask;
    return covered;
}

std::vector<UnnamedDifference> unnamedDifferences(const Image& a, const Image& b, const Coverage& covered,
                                                  std::size_t end) {
    std::vector<UnnamedDifference> runs;
    for (std::size_t i = 0; i < end && i < kImageSize; ++i) {
        if (((a[i] ^ b[i]) & ~covered[i]) == 0) continue;
        if (runs.empty() || runs.back().address + runs.back().a.size() != i) runs.push_back({std::uint16_t(i), {}, {}});
        runs.back().a.push_back(a[i]);
        runs.back().b.push_back(b[i]);
    }
    return runs;
}

}  // namespace

std::u16string CatalogueEntry::title() const { return item.empty() ? label : item + u" · " + label; }

std::vector<CatalogueEntry> BuildCatalogue(const Image& image, const CatalogueOptions& options) {
    PageValues pages;
    Image scratch{};
    DecodeImage(options.variant, image, scratch, pages, options.context);
    static const std::vector<std::u16string> kNoZoneTypes;
    const std::vector<std::u16string>& types =
        options.context.zoneTypeList ? *options.context.zoneTypeList : kNoZoneTypes;
    // What the zone editor shows when it opens on each row.
    std::vector<ZoneEditorState> zones;
    zones.reserve(mem::kZoneCount);
    for (int z = 1; z <= mem::kZoneCount; ++z)
        zones.push_back(ReadZoneEditor(image, z, types, pages.zones.zoneTypeNames[std::size_t(z - 1)]));
    const SettingSource source{image, pages, zones};

    const CatalogueLayout& layout = catalogueLayout();
    std::vector<CatalogueEntry> entries;
    entries.reserve(layout.entries.size());
    for (std::size_t i = 0; i < layout.entries.size(); ++i) {
        const CatalogueLayout::Source& from = layout.sources[i];
        const SettingValue value = from.description->valueAt(source, *from.place);
        if (value.missing) continue;
        entries.push_back(layout.entries[i]);
        CatalogueEntry& e = entries.back();
        e.value = from.description->shownText(value);
        e.absent = value.absent;
        if (value.row >= 0) e.row = value.row;
        readRaw(image, e);
    }
    return entries;
}

CatalogueEntry Masked(CatalogueEntry entry) {
    if (!entry.secret && !entry.sharesSecret) return entry;
    entry.masked = true;
    if (entry.secret) entry.value = std::u16string(kMaskedValue);
    entry.raw.clear();
    return entry;
}

std::vector<FieldDifference> DiffCatalogues(const std::vector<CatalogueEntry>& a,
                                            const std::vector<CatalogueEntry>& b) {
    std::vector<FieldDifference> differences;
    const bool alike = a.size() == b.size() &&
                       std::equal(a.begin(), a.end(), b.begin(), [](const CatalogueEntry& x, const CatalogueEntry& y) {
                           return x.index == y.index && x.key == y.key;
                       });
    if (alike) {
        // Two catalogues of one layout (the same journal records) pair up by position.
        for (std::size_t i = 0; i < a.size(); ++i)
            if (a[i].value != b[i].value || a[i].raw != b[i].raw) differences.push_back({a[i], b[i]});
    } else {
        std::map<std::pair<std::string_view, int>, const CatalogueEntry*> other;
        for (const CatalogueEntry& e : b) other.emplace(std::pair<std::string_view, int>(e.key, e.index), &e);
        for (const CatalogueEntry& e : a) {
            const auto it = other.find({e.key, e.index});
            if (it == other.end()) {
                CatalogueEntry missing = e;
                missing.value.clear();
                missing.raw.clear();
                differences.push_back({e, missing});
                continue;
            }
            const CatalogueEntry& f = *it->second;
            other.erase(it);
            if (e.value != f.value || e.raw != f.raw) differences.push_back({e, f});
        }
        for (const CatalogueEntry& f : b) {
            if (!other.count({f.key, f.index})) continue;
            CatalogueEntry missing = f;
            missing.value.clear();
            missing.raw.clear();
            differences.push_back({missing, f});
        }
    }
    // An entry that shows the same on both sides differs only in bytes it
    // shares with another entry (the PIN switch and the PIN digits). When an
    // entry over those bytes shows the change, listing both would put a row
    // "вкл / вкл" before the installer; it is left out.
    const auto looksSame = [](const FieldDifference& d) { return d.a.value == d.b.value; };
    std::vector<FieldDifference> shown;
    for (const FieldDifference& d : differences) {
        const bool explained =
            looksSame(d) && std::any_of(differences.begin(), differences.end(), [&](const FieldDifference& o) {
                return &o != &d && !looksSame(o) &&
                       shareBits(d.a.bytes.empty() ? d.b : d.a, o.a.bytes.empty() ? o.b : o.a);
            });
        if (explained) continue;
        shown.push_back(d);
        // The texts cannot show this change (a partition mask a siren output
        // hides, a message list that names only the first): the bytes do.
        if (looksSame(d)) {
            for (CatalogueEntry* e : {&shown.back().a, &shown.back().b}) {
                std::u16string bytes = u"байты";
                for (std::uint8_t byte : e->raw) bytes += u" " + u16(hex2(byte));
                e->value = bytes;
            }
        }
    }
    return shown;
}

namespace {

CatalogueDiff diffUpTo(const Image& a, const Image& b, const CatalogueOptions& options, std::size_t end) {
    const std::vector<CatalogueEntry> ea = BuildCatalogue(a, options);
    const std::vector<CatalogueEntry> eb = BuildCatalogue(b, options);
    CatalogueDiff diff;
    diff.fields = DiffCatalogues(ea, eb);
    diff.unnamed = unnamedDifferences(a, b, coverageOf(ea), end);
    return diff;
}

}  // namespace

CatalogueDiff DiffImages(const Image& a, const Image& b, const CatalogueOptions& options) {
    // A write of everything sends bytes past the last field of the map too;
    // beyond what it sends the memory is not the program's.
    return diffUpTo(a, b, options, std::max(mem::SystemSmsMask.end(), mem::WriteEverythingTail.end()));
}

CatalogueDiff DiffInRanges(const Image& expected, const Image& actual, const std::vector<mem::Field>& ranges,
                           const CatalogueOptions& options) {
    // The module's image with the written ranges as they should have landed:
    // every difference left lies inside the ranges.
    Image wanted = actual;
    for (const mem::Field& r : ranges)
        for (std::size_t i = r.address; i < r.end() && i < kImageSize; ++i) wanted[i] = expected[i];
    return diffUpTo(wanted, actual, options, kImageSize);
}

std::vector<std::u16string> PagesInRanges(const std::vector<CatalogueEntry>& entries,
                                          const std::vector<mem::Field>& ranges) {
    std::vector<std::u16string> pages;
    for (const CatalogueEntry& e : entries) {
        const bool inside = std::any_of(e.bytes.begin(), e.bytes.end(), [&](const FieldBytes& b) {
            return std::any_of(ranges.begin(), ranges.end(), [&](const mem::Field& r) {
                return b.field.address < r.end() && r.address < b.field.end();
            });
        });
        // A field no control shows is on no page the installer sees.
        if (e.hidden) continue;
        const std::u16string page = trimmed(e.page);
        if (inside && std::find(pages.begin(), pages.end(), page) == pages.end()) pages.push_back(page);
    }
    return pages;
}
