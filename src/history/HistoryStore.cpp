/*
 * Keeps images as .prg files under root_/<object folder> and bounds their number and size. keep
 * picks the folder, takes the next order from list and writes the file under a name from fileName.
 * It then calls prune, which walks list's newest-first order and deletes what lies beyond the
 * limits. list recognises entries only through parseFileName and sorts them with
 * NewerHistoryEntry. objects is derived from list too, so every keep, list and objects call scans
 * the whole store.
 */
#include "history/HistoryStore.h"

#include <algorithm>
#include <cstdio>
#include <system_error>

#include "image/Decoder.h"
#include "image/MemoryMap.h"
#include "image/ProjectFile.h"
#include "image/Text.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kReadWord = "read";
constexpr std::string_view kWriteWord = "write";
constexpr std::string_view kCompareWord = "compare";
constexpr std::string_view kVerifyWord = "verify";
constexpr std::string_view kWrittenAs = "-as-";
constexpr std::string_view kSuffix = ".prg";
// This many names taken in a row means something else fills the folder; the
// store stops looking.
constexpr int kMaxAttempts = 1000;
// Eighteen decimal digits stay below 10^18, well inside uint64_t, so accumulating the order in
// parseFileName cannot overflow.
constexpr std::size_t kMaxOrderDigits = 18;

// The return after the switch covers a value outside the four enumerators, which is filed as a
// read.
std::string_view kindWord(HistoryKind kind) {
    switch (kind) {
    case HistoryKind::Read: return kReadWord;
    case HistoryKind::Write: return kWriteWord;
    case HistoryKind::CompareRead: return kCompareWord;
    case HistoryKind::VerifyRead: return kVerifyWord;
    }
    return kReadWord;
}

// Accepts 1 to 32 ASCII letters and digits. An object longer than 32 characters fails here, so
// fileName leaves out its -as- part.
bool folderName(std::string_view s) {
    if (s.empty() || s.size() > 32) return false;
    return std::all_of(s.begin(), s.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

// Exactly `n` decimal digits at `pos`; nothing otherwise.
std::optional<int> digitsAt(std::string_view s, std::size_t pos, std::size_t n) {
    // Example: digitsAt("12a4", 0, 4) gives nothing because of the 'a', while digitsAt("1234", 0,
    // 4) gives 1234.
    if (pos + n > s.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = pos; i < pos + n; ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        value = value * 10 + (s[i] - '0');
    }
    return value;
}

std::u16string systemReason(const std::error_code& ec) { return u16(ec.message()); }

}  // namespace

// Names of the earlier form have order 0, so they sort after every ordered entry. The path is the
// last tiebreak, which makes the order fully determined.
bool NewerHistoryEntry(const HistoryEntry& a, const HistoryEntry& b) {
    if (a.order != b.order) return a.order > b.order;
    if (a.when != b.when) return a.when > b.when;
    if (a.sequence != b.sequence) return a.sequence > b.sequence;
    return a.path > b.path;
}

HistoryStore::HistoryStore(fs::path root, HistoryLimits limits) : root_(std::move(root)), limits_(limits) {}

std::string HistoryStore::objectFolder(const Image& image) {
    std::string name;
    for (char16_t c : ReadTextField(image, mem::ObjectNumber)) {
        if ((c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) name.push_back(char(c));
    }
    return name.empty() ? std::string(kNoObjectFolder) : name;
}

std::string HistoryStore::fileName(std::uint64_t order, const LocalDateTime& when, HistoryKind kind,
                                   std::string_view writtenObject) {
    char stamp[64];
    // Clamping keeps every field within its printf width, so parseFileName can read the date and
    // time at fixed offsets. The order is padded to at least six digits: order 42 gives "000042_".
    std::snprintf(stamp, sizeof stamp, "%06llu_%04d-%02d-%02d_%02d-%02d-%02d_", static_cast<unsigned long long>(order),
                  std::clamp(when.year, 0, 9999), std::clamp(when.month, 0, 99), std::clamp(when.day, 0, 99),
                  std::clamp(when.hour, 0, 99), std::clamp(when.minute, 0, 99), std::clamp(when.second, 0, 99));
    std::string name = stamp;
    name += kindWord(kind);
    // An empty writtenObject fails folderName, so no suffix is added.
    if (folderName(writtenObject)) {
        name += kWrittenAs;
        name += writtenObject;
    }
    name += kSuffix;
    return name;
}

std::optional<HistoryEntry> HistoryStore::parseFileName(std::string_view name) {
    // "<order>_" in front: the rest is the earlier form without a sequence.
    std::size_t digits = 0;
    while (digits < name.size() && name[digits] >= '0' && name[digits] <= '9') ++digits;
    // A prefix needs six or more digits and then '_', while an earlier-form name starts with a
    // four-digit year and '-', so the two forms never mix. The rest must not carry a -n sequence,
    // and order 0 is rejected because 0 marks the earlier form.
    if (digits >= 6 && digits <= kMaxOrderDigits && digits < name.size() && name[digits] == '_') {
        std::uint64_t order = 0;
        for (std::size_t i = 0; i < digits; ++i) order = order * 10 + std::uint64_t(name[i] - '0');
        std::optional<HistoryEntry> e = parseFileName(name.substr(digits + 1));
        if (!e || e->sequence != 1 || order == 0) return std::nullopt;
        e->order = order;
        return e;
    }
    // yyyy-mm-dd_hh-mm-ss_ is 20 characters.
    if (name.size() < 20 + kReadWord.size() + kSuffix.size() || !name.ends_with(kSuffix)) return std::nullopt;
    const auto year = digitsAt(name, 0, 4), month = digitsAt(name, 5, 2), day = digitsAt(name, 8, 2);
    const auto hour = digitsAt(name, 11, 2), minute = digitsAt(name, 14, 2), second = digitsAt(name, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    if (name[4] != '-' || name[7] != '-' || name[10] != '_' || name[13] != '-' || name[16] != '-' || name[19] != '_')
        return std::nullopt;

    std::string_view rest = name.substr(20, name.size() - 20 - kSuffix.size());
    HistoryEntry e;
    bool known = false;
    for (HistoryKind kind :
         {HistoryKind::Read, HistoryKind::Write, HistoryKind::CompareRead, HistoryKind::VerifyRead}) {
        if (!rest.starts_with(kindWord(kind))) continue;
        e.kind = kind;
        rest.remove_prefix(kindWord(kind).size());
        known = true;
        break;
    }
    if (!known) return std::nullopt;
    // A -as- suffix takes the whole rest, so an ordered name with it keeps sequence 1 and passes
    // the check above.
    if (rest.starts_with(kWrittenAs)) {
        const std::string_view object = rest.substr(kWrittenAs.size());
        if (!folderName(object)) return std::nullopt;
        e.writtenObject = std::string(object);
        rest = {};
    }
    if (!rest.empty()) {
        // A sequence is '-' and one to four digits worth at least 2: "read-3" gives 3, while
        // "read-1" and "read-0" are rejected.
        if (rest[0] != '-' || rest.size() < 2 || rest.size() > 5) return std::nullopt;
        const auto n = digitsAt(rest, 1, rest.size() - 1);
        if (!n || *n < 2) return std::nullopt;
        e.sequence = *n;
    }
    e.when = {*year, *month, *day, *hour, *minute, *second};
    return e;
}

HistoryKeepResult HistoryStore::keep(const Image& image, HistoryKind kind, const LocalDateTime& when,
                                     const Image* site) {
    HistoryKeepResult result;
    const std::string written = objectFolder(image);
    // A site without an object number (nothing read or loaded yet) files nothing.
    const std::string siteFolder = site ? objectFolder(*site) : std::string();
    // Example: an image of object 1234 kept with site 5678 goes into folder 5678 as
    // ..._write-as-1234.prg. Without a usable site, filedWith equals written and no suffix is
    // added.
    const std::string filedWith = site && siteFolder != kNoObjectFolder ? siteFolder : written;
    const fs::path folder = root_ / filedWith;
    std::error_code ec;
    fs::create_directories(folder, ec);
    // is_directory catches a path that exists as a plain file; the error message then falls back
    // to not_a_directory.
    if (ec || !fs::is_directory(folder, ec)) {
        result.error = u"Не удалось создать папку истории «" + ShownPath(folder) + u"»: " +
                       systemReason(ec ? ec : std::make_error_code(std::errc::not_a_directory));
        return result;
    }

    // Only the owner may look into the folders, as into the files: an earlier
    // version made them readable for everyone.
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::replace, ec);
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);

    // The order is one more than the highest in the whole store and at least 1, since 0 marks the
    // earlier form: a store whose highest order is 41 keeps the next entry as 42.
    std::uint64_t order = 1;
    for (const HistoryEntry& e : list()) order = std::max(order, e.order + 1);
    SaveOptions options;
    options.mode = kOwnerOnly;
    options.exclusive = true;
    // Each attempt moves on to the next order, so at most kMaxAttempts names are tried.
    for (int attempt = 0; attempt < kMaxAttempts; ++attempt, ++order) {
        const fs::path target = folder / fileName(order, when, kind, filedWith == written ? std::string() : written);
        const ProjectFileResult saved = SaveProjectFile(target, image, options);
        // Another program took the name first: the next order is free.
        if (saved.exists) continue;
        if (!saved.ok) {
            result.error = saved.error;
            return result;
        }
        result.ok = true;
        result.path = target;
        // The new file is spared, so the bound never removes what was just kept.
        result.removed = prune(target);
        return result;
    }
    result.error = u"Слишком много занятых имён записей истории в «" + ShownPath(folder) + u"»";
    return result;
}

// Only folders holding at least one recognised entry appear; empty folders and folders of foreign
// files do not.
std::vector<std::string> HistoryStore::objects() const {
    std::vector<std::string> names;
    for (const HistoryEntry& e : list())
        if (std::find(names.begin(), names.end(), e.object) == names.end()) names.push_back(e.object);
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<HistoryEntry> HistoryStore::list(std::optional<std::string_view> object) const {
    std::vector<HistoryEntry> entries;
    std::error_code ec;
    // Iterated with error codes throughout: a folder that cannot be read is
    // skipped, never thrown out of a read's or a write's completion.
    for (fs::directory_iterator folders(root_, ec), end; !ec && folders != end; folders.increment(ec)) {
        const fs::directory_entry& folder = *folders;
        std::error_code fec;
        if (!folder.is_directory(fec)) continue;
        const std::string objectName = folder.path().filename().string();
        if (object && objectName != *object) continue;
        for (fs::directory_iterator files(folder.path(), fec); !fec && files != end; files.increment(fec)) {
            const fs::directory_entry& file = *files;
            std::error_code xec;
            if (!file.is_regular_file(xec)) continue;
            std::optional<HistoryEntry> e = parseFileName(file.path().filename().string());
            if (!e) continue;
            e->path = file.path();
            e->object = objectName;
            e->size = file.file_size(xec);
            // An entry whose size cannot be read counts as 0 bytes against maxBytes.
            if (xec) e->size = 0;
            entries.push_back(std::move(*e));
        }
    }
    std::sort(entries.begin(), entries.end(), NewerHistoryEntry);
    return entries;
}

// An empty path equals no listed entry's path, so nothing is spared.
int HistoryStore::prune() { return prune({}); }

int HistoryStore::prune(const fs::path& spared) {
    const std::vector<HistoryEntry> entries = list();
    std::size_t kept = 0;
    std::uintmax_t bytes = 0;
    int removed = 0;
    bool full = false;
    std::error_code ec;
    for (const HistoryEntry& e : entries) {
        // The newest entry always stays, whatever its size; once one does not
        // fit, every older one goes, so the kept entries are the newest run.
        full = full || (kept > 0 && (kept >= limits_.maxFiles || bytes + e.size > limits_.maxBytes));
        // The spared entry stays and is counted even after the bound is reached.
        if (!full || e.path == spared) {
            ++kept;
            bytes += e.size;
            continue;
        }
        if (fs::remove(e.path, ec)) ++removed;
        // A folder the bound has emptied goes too; one with other files stays.
        fs::remove(e.path.parent_path(), ec);
    }
    return removed;
}
