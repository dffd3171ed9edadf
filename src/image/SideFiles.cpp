#include "image/SideFiles.h"

#include <fstream>
#include <limits>
#include <string>
#include <system_error>

#include "image/DiagnosticLog.h"
#include "image/ProjectFile.h"
#include "image/Text.h"

namespace fs = std::filesystem;

std::u16string SideField(std::u16string_view line, int n) {
    std::u16string withTab(line);
    withTab.push_back(u'\t');
    std::size_t start = 0;
    for (int i = 1; i < n; ++i) {
        std::size_t tab = withTab.find(u'\t', start);
        if (tab == std::u16string::npos) return u"FALSE";
        start = tab + 1;
    }
    std::size_t tab = withTab.find(u'\t', start);
    if (tab == std::u16string::npos || tab == start) return u"FALSE";
    return withTab.substr(start, tab - start);
}

namespace {

constexpr char16_t kReplacement = 0xFFFD;

std::u16string fromUtf16(std::string_view bytes, bool bigEndian) {
    std::u16string out;
    out.reserve(bytes.size() / 2 + 1);
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
        const unsigned a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        out.push_back(char16_t(bigEndian ? a << 8 | b : b << 8 | a));
    }
    if (bytes.size() % 2) out.push_back(kReplacement);
    return out;
}

enum class Mark { None, Utf8, Utf16Le, Utf16Be };

// The side files come from Windows editors: a byte-order mark tells a file
// saved as "UTF-8" or "Unicode" from the usual ANSI one.
Mark byteOrderMark(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return Mark::Utf8;
    if (bytes.substr(0, 2) == "\xFF\xFE") return Mark::Utf16Le;
    if (bytes.substr(0, 2) == "\xFE\xFF") return Mark::Utf16Be;
    return Mark::None;
}

std::u16string decode(std::string_view bytes) {
    switch (byteOrderMark(bytes)) {
    case Mark::Utf8: return fromUtf8(bytes.substr(3));
    case Mark::Utf16Le: return fromUtf16(bytes.substr(2), false);
    case Mark::Utf16Be: return fromUtf16(bytes.substr(2), true);
    case Mark::None: break;
    }
    return fromCp1251(bytes);
}

SideList splitLines(std::u16string_view text) {
    SideList lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != u'\r' && text[i] != u'\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

// One folder's attempt at saving param2.
bool writePortFile(const fs::path& folder, const std::string& bytes) {
    const fs::path target = folder / "param2";
    std::error_code ec;
    if (!fs::is_directory(folder, ec) || fs::is_directory(target, ec)) return false;
    return SaveFileWhole(target, bytes).ok;
}

}  // namespace

std::string EncodeSideFile(const SideList& lines) {
    std::string cp1251;
    bool exact = true;
    for (const std::u16string& line : lines) {
        std::string bytes = toCp1251(line);
        if (exact && fromCp1251(bytes) != line) exact = false;
        cp1251 += bytes + "\r\n";
    }
    // Bytes that open like a byte-order mark would be read back as UTF-8 or
    // UTF-16, so such a file is written in UTF-8 too.
    if (exact && byteOrderMark(cp1251) == Mark::None) return cp1251;

    std::string utf8 = "\xEF\xBB\xBF";
    for (const std::u16string& line : lines) utf8 += toUtf8(line) + "\r\n";
    return utf8;
}

fs::path FindSideFile(const SideFolders& where, std::string_view name) {
    for (const fs::path& folder : where.folders) {
        if (folder.empty()) continue;
        const fs::path candidate = folder / fs::path(std::string(name));
        std::error_code ec;
        // Anything of that name counts, even an unreadable one: a file the
        // installer put there must not be passed over for a shared one.
        if (fs::symlink_status(candidate, ec).type() != fs::file_type::not_found && !ec) return candidate;
    }
    return {};
}

SideFileRead ReadSideFile(const fs::path& path, SideList& lines) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (st.type() == fs::file_type::not_found) return SideFileRead::Missing;
    // A folder, pipe or device of that name is no side file (a pipe would
    // block the window).
    if (!fs::is_regular_file(st)) return SideFileRead::Failed;

    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return SideFileRead::Failed;
    // Read in pieces up to one byte past the limit: the size the file system
    // reports is not trusted (it may grow while we read).
    std::string bytes;
    char piece[64 * 1024];
    while (bytes.size() <= kMaxSideFileBytes) {
        in.read(piece, sizeof piece);
        if (in.bad()) return SideFileRead::Failed;
        bytes.append(piece, std::size_t(in.gcount()));
        if (in.eof()) break;
    }
    if (bytes.size() > kMaxSideFileBytes) return SideFileRead::Failed;

    const std::u16string text = decode(bytes);
    if (text.find(u'\0') != std::u16string::npos) return SideFileRead::Failed;
    lines = splitLines(text);
    return SideFileRead::Loaded;
}

std::optional<int> LoadPortFile(const SideFolders& where, SideLists& lists, DiagnosticLog* log) {
    const fs::path file = FindSideFile(where, "param2");
    if (file.empty() || ReadSideFile(file, lists.portNumberList) != SideFileRead::Loaded) return std::nullopt;
    if (lists.portNumberList.empty()) return std::nullopt;
    const std::u16string& line0 = lists.portNumberList.front();
    if (log) log->append(Memo::Memo2, toCp1251(line0));
    // Blanks around the number are forgiven: the file is edited by hand.
    const auto number = parseDecimal(trimmed(line0));
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(*number);
}

SideFilesLoad LoadSideFiles(const SideFolders& where, SideLists& lists, DiagnosticLog* log) {
    SideFilesLoad result;
    result.portNumber = LoadPortFile(where, lists, log);
    const auto read = [&where](const char* name, SideList& list) {
        const fs::path file = FindSideFile(where, name);
        return file.empty() ? SideFileRead::Missing : ReadSideFile(file, list);
    };

    read("parame", lists.EventTextList);

    if (read("paramp", lists.ZoneTypeList) == SideFileRead::Loaded) {
        // Always offered, whatever the installation's list holds.
        lists.ZoneTypeList.push_back(u"24х часовая\t000\t35");
        result.zoneTypesLoaded = true;
    }

    result.deviceTypesLoaded = read("paramd", lists.DeviceTypeList) == SideFileRead::Loaded;
    return result;
}

fs::path SavePortFile(const SideFolders& where, SideLists& lists, std::u16string_view typedText) {
    if (lists.portNumberList.empty()) lists.portNumberList.emplace_back();
    lists.portNumberList.front() = std::u16string(typedText);

    const std::string bytes = EncodeSideFile(lists.portNumberList);

    for (const fs::path& folder : where.folders) {
        if (folder.empty()) continue;
        std::error_code ec;
        if (folder == where.makeable && !fs::exists(folder, ec)) fs::create_directories(folder, ec);
        if (writePortFile(folder, bytes)) return folder / "param2";
    }
    return {};
}

SideList ZoneTypeNames(const SideLists& lists) {
    SideList items;
    for (const auto& line : lists.ZoneTypeList) items.push_back(SideField(line, 1));
    return items;
}

SideList ZoneTypeCidCodes(const SideLists& lists) {
    SideList codes;
    for (const auto& line : lists.ZoneTypeList) codes.push_back(SideField(line, 2));
    return codes;
}

SideList DeviceTypeItems(const SideLists& lists) {
    SideList items;
    for (const auto& line : lists.DeviceTypeList)
        items.push_back(SideField(line, 1) + u" . Адрес " + SideField(line, 2));
    return items;
}
