#include "image/SideFiles.h"

#include <fstream>
#include <limits>
#include <random>
#include <string>
#include <system_error>

#include "image/DiagnosticLog.h"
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

// The side files come from Windows editors: a byte-order mark tells a file
// saved as "UTF-8" or "Unicode" from the usual ANSI one.
std::u16string decode(std::string_view bytes) {
    if (bytes.substr(0, 3) == "\xEF\xBB\xBF") return fromUtf8(bytes.substr(3));
    if (bytes.substr(0, 2) == "\xFF\xFE") return fromUtf16(bytes.substr(2), false);
    if (bytes.substr(0, 2) == "\xFE\xFF") return fromUtf16(bytes.substr(2), true);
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

fs::path sideFile(const fs::path& directory, const char* name) { return directory / name; }

}  // namespace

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

std::optional<int> LoadPortFile(const fs::path& programDirectory, SideLists& lists, DiagnosticLog* log) {
    if (ReadSideFile(sideFile(programDirectory, "param2"), lists.portNumberList) != SideFileRead::Loaded)
        return std::nullopt;
    if (lists.portNumberList.empty()) return std::nullopt;
    const std::u16string& line0 = lists.portNumberList.front();
    if (log) log->append(Memo::Memo2, toCp1251(line0));
    // Blanks around the number are forgiven: the file is edited by hand.
    const auto number = parseDecimal(trimmed(line0));
    if (!number || *number < std::numeric_limits<int>::min() || *number > std::numeric_limits<int>::max()) return std::nullopt;
    return int(*number);
}

SideFilesLoad LoadSideFiles(const fs::path& programDirectory, SideLists& lists, DiagnosticLog* log) {
    SideFilesLoad result;
    result.portNumber = LoadPortFile(programDirectory, lists, log);

    ReadSideFile(sideFile(programDirectory, "parame"), lists.EventTextList);

    if (ReadSideFile(sideFile(programDirectory, "paramp"), lists.ZoneTypeList) == SideFileRead::Loaded) {
        // Always offered, whatever the installation's list holds.
        lists.ZoneTypeList.push_back(u"24х часовая\t000\t35");
        result.zoneTypesLoaded = true;
    }

    result.deviceTypesLoaded =
        ReadSideFile(sideFile(programDirectory, "paramd"), lists.DeviceTypeList) == SideFileRead::Loaded;
    return result;
}

bool SavePortFile(const fs::path& programDirectory, SideLists& lists, std::u16string_view typedText) {
    if (lists.portNumberList.empty()) lists.portNumberList.emplace_back();
    lists.portNumberList.front() = std::u16string(typedText);

    std::string bytes;
    for (const std::u16string& line : lists.portNumberList) bytes += toCp1251(line) + "\r\n";

    const fs::path target = sideFile(programDirectory, "param2");
    std::error_code ec;
    if (fs::is_directory(target, ec)) return false;
    std::random_device rd;
    const fs::path temporary = programDirectory / (".param2." + std::to_string(rd()) + ".tmp");
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), std::streamsize(bytes.size()));
        out.flush();
        if (!out) {
            fs::remove(temporary, ec);
            return false;
        }
    }
    fs::rename(temporary, target, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return false;
    }
    return true;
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
    for (const auto& line : lists.DeviceTypeList) items.push_back(SideField(line, 1) + u" . Адрес " + SideField(line, 2));
    return items;
}
