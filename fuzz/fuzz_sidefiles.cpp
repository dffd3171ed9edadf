// The side files: param2, paramp, paramd and parame as an installer's editor
// may leave them (Windows-1251, UTF-8 or UTF-16 with their byte-order marks,
// any line endings, huge lines, binary), loaded as the first engine tick loads
// them and shown in the widgets' lists; then the port dialog's save of param2
// and its reload.
//
// Invariants: a list is replaced only by a successful load of its file and
// then holds exactly what that file reads as; the port file loads back after
// its own save with the same lines.

#include <array>
#include <string>

#include "FuzzFiles.h"
#include "FuzzSupport.h"
#include "image/Decoder.h"
#include "image/SideFiles.h"

namespace {

namespace fs = std::filesystem;

const std::array<std::string_view, 4> kNames = {"param2", "paramp", "paramd", "parame"};
const std::array<std::string_view, 4> kMarks = {"", "\xEF\xBB\xBF", "\xFF\xFE", "\xFE\xFF"};

// Whether the text can be stored exactly: no line breaks or NUL (they end a
// line or the file) and no unpaired surrogate (UTF-8 cannot hold one).
bool storable(const std::u16string& line) {
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char16_t c = line[i];
        if (c == u'\r' || c == u'\n' || c == 0) return false;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (i + 1 >= line.size() || line[i + 1] < 0xDC00 || line[i + 1] > 0xDFFF) return false;
            ++i;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            return false;
        }
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const fs::path folder = fuzzfiles::folder() / "side";
    const fs::path user = fuzzfiles::folder() / "user";
    std::error_code ignored;
    fs::remove_all(user, ignored);
    fs::create_directories(folder);

    for (std::string_view name : kNames) {
        if (in.pick(5) == 0) {
            fs::remove(folder / std::string(name), ignored);
            continue;
        }
        std::string file(kMarks[in.pick(4)]);
        file += in.chunk(4096);
        // Now and then a huge line, past the reader's buffer or past the size limit.
        if (in.pick(16) == 0) file.append(in.flag() ? 70 * 1024 : kMaxSideFileBytes + 1 - file.size() % 2, 'x');
        fuzzfiles::write(name, file, folder);
    }

    // The first tick, over the program's folder and a user's folder that does
    // not exist yet.
    const SideFolders where({folder, user}, user);
    SideLists lists;
    lists.portNumberList = {u"old port line"};
    const SideLists before = lists;
    NullLog log;
    const SideFilesLoad load = LoadSideFiles(where, lists, &log);

    const std::array<std::pair<SideList*, const SideList*>, 4> pairs = {{
        {&lists.portNumberList, &before.portNumberList},
        {&lists.ZoneTypeList, &before.ZoneTypeList},
        {&lists.DeviceTypeList, &before.DeviceTypeList},
        {&lists.EventTextList, &before.EventTextList},
    }};
    std::array<SideFileRead, 4> reads{};
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        SideList alone;
        const SideFileRead read = reads[i] = ReadSideFile(folder / std::string(kNames[i]), alone);
        if (i == 1 && read == SideFileRead::Loaded) alone.push_back(u"24х часовая\t000\t35");
        if (read == SideFileRead::Loaded)
            FUZZ_CHECK(*pairs[i].first == alone, "a loaded side file's list holds what the file reads as");
        else
            FUZZ_CHECK(*pairs[i].first == *pairs[i].second, "a side file that does not load leaves its list");
    }
    FUZZ_CHECK(load.zoneTypesLoaded == (reads[1] == SideFileRead::Loaded), "zone types reported loaded when loaded");
    FUZZ_CHECK(load.deviceTypesLoaded == (reads[2] == SideFileRead::Loaded),
               "device types reported loaded when loaded");

    // The lists as the widgets show them, and a decode that looks codes up in them.
    (void)ZoneTypeNames(lists);
    (void)ZoneTypeCidCodes(lists);
    (void)DeviceTypeItems(lists);
    Image received;
    for (std::size_t i = 0; i < received.size(); ++i) received[i] = std::uint8_t(i * 13 + 1);
    Image config{};
    PageValues pages;
    DecodeContext context;
    context.zoneTypeList = &lists.ZoneTypeList;
    context.eventTextList = &lists.EventTextList;
    DecodeImage(DecodeVariant::FileLoad, received, config, pages, context);

    // The port dialog's save, then the next start's load.
    const std::u16string typed = in.flag() ? in.text16(16) : std::u16string(1, char16_t(u'0' + in.pick(10)));
    const fs::path saved = SavePortFile(where, lists, typed);
    FUZZ_CHECK(!saved.empty(), "the port file saves to the program's folder");
    bool exact = fs::file_size(saved) <= kMaxSideFileBytes;
    for (const std::u16string& line : lists.portNumberList) exact = exact && storable(line);
    SideLists next;
    const std::optional<int> number = LoadPortFile(where, next, &log);
    if (exact) {
        FUZZ_CHECK(next.portNumberList == lists.portNumberList, "the port file loads back as it was saved");
        (void)number;
    }
    return 0;
}
