// Project files: any file of 0 to 8 KiB loaded as a project, decoded as a
// serial read, a file load and a remote read would decode it, encoded by both
// full encoders, written by every page's write, saved and loaded again.
//
// Invariants: nothing outside the 4096-byte images (the sanitizers); the job
// lists stay within 512 jobs inside the image; a save loads back byte for
// byte; decode -> save encoder -> decode -> save encoder is a fixed point, so
// opening and saving a project again changes nothing more; the commissioning
// sheet of any image has square tables no wider than a page and closed HTML.

#include <vector>

#include "FuzzFiles.h"
#include "FuzzLink.h"
#include "FuzzSupport.h"
#include "catalogue/SiteSheet.h"
#include "image/Decoder.h"
#include "image/Encoder.h"
#include "image/PageWrites.h"
#include "image/ProjectFile.h"
#include "image/SideFiles.h"
#include "image/WriteChecks.h"
#include "image/WriteJobs.h"

namespace {

constexpr int kZoneHours = 3;

const std::vector<std::u16string> kEventTexts = {u"E130\tТревога", u"R401\tВзятие", u"\t", u"E"};

PageValues decoded(DecodeVariant variant, const Image& received, Image& config) {
    PageValues pages;
    const SideLists lists;
    DecodeContext context;
    context.zoneTypeList = &lists.ZoneTypeList;
    context.eventTextList = &kEventTexts;
    context.zoneOffsetHours = kZoneHours;
    DecodeImage(variant, received, config, pages, context);
    pages.dateTime.timeZoneIndex = kZoneHours - 1;  // the zone list showing the zone decoded with
    return pages;
}

Image saveEncoding(const Image& file) {
    Image config{};
    const PageValues pages = decoded(DecodeVariant::FileLoad, file, config);
    Image out = config;
    EncodeAllForFile(pages, file, out);
    return out;
}

// Every write command on the pages decoded from `received`.
void everyPageWrite(const PageValues& pages, const Image& received, const Image& decodedConfig) {
    Image config = decodedConfig;
    WriteJobList jobs;
    NullLog log;
    const WriteTarget t{config, jobs, &log};
    (void)WriteEverythingRefusal(pages);
    (void)ObjectWriteRefusal(pages.object);
    (void)DevicesWriteRefusal(pages.devices);
    (void)DateTimeWriteRefusal(pages.dateTime);
    StoreObjectPage(pages.object, 4, t);
    StoreObjectPage(pages.object, 6, t);
    StoreGsmPage(pages.gsm, t);
    StoreCodesPage(pages, received, t);
    StoreSmsPage(pages.sms, received, t);
    StoreOperatingMode(pages.zones, t);
    StoreZoneTable(received, t);
    StoreDevicesPage(pages.devices, t);
    StoreDateTimePage(pages.dateTime, kZoneHours, t);
    StoreEventsPage(pages.events, EventPageChanges{true, true, true, true, true, true}, t);
    ClearEventLog(t);
    QueuePartitionStateReset(t);
    fuzzlink::checkJobs(jobs);
    jobs.clear();
    EncodeAllForModule(pages, received, config);
    QueueWriteEverything(t);
    fuzzlink::checkJobs(jobs);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 8192) return -1;  // a project is 4096 bytes; twice that is plenty for a bad one
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // A shorter file replaces only its own bytes of the image loaded before.
    Image received;
    received.fill(0xA5);
    const ProjectFileResult load = LoadProjectFile(fuzzfiles::write("input.prg", bytes), received);
    FUZZ_CHECK(load.ok, "a readable file loads");
    FUZZ_CHECK(load.bytesRead == std::min<std::size_t>(size, kImageSize), "a load takes the file's first 4096 bytes");
    FUZZ_CHECK(std::equal(received.begin(), received.begin() + long(load.bytesRead), data),
               "the file's bytes are loaded");

    for (DecodeVariant variant : {DecodeVariant::SerialRead, DecodeVariant::RemoteRead, DecodeVariant::FileLoad}) {
        Image config{};
        const PageValues pages = decoded(variant, received, config);
        FUZZ_CHECK(config == received, "a decode leaves ConfigImage equal to ReceivedImage");
        Image forModule = config;
        EncodeAllForModule(pages, received, forModule);
        everyPageWrite(pages, received, config);
    }

    // Open, save, open and save again: the second save changes nothing.
    const Image saved = saveEncoding(received);
    const std::filesystem::path file = fuzzfiles::folder() / "saved.prg";
    const ProjectFileResult save = SaveProjectFile(file, saved);
    FUZZ_CHECK(save.ok, "a project saves");
    Image reloaded;
    reloaded.fill(0);
    const ProjectFileResult again = LoadProjectFile(file, reloaded);
    FUZZ_CHECK(again.ok && again.bytesRead == kImageSize && reloaded == saved,
               "a saved project loads back byte for byte");
    FUZZ_CHECK(saveEncoding(reloaded) == saved, "decode and save again change nothing more");

    // Its commissioning sheet: every table square, masked unless asked, HTML closed.
    for (const bool secrets : {false, true}) {
        SheetOptions options;
        options.showSecrets = secrets;
        options.journal = true;
        CatalogueOptions catalogue;
        const SideLists lists;
        catalogue.context.zoneTypeList = &lists.ZoneTypeList;
        catalogue.context.eventTextList = &kEventTexts;
        const SiteSheet sheet = BuildSiteSheet(received, catalogue, options);
        for (const SheetSection& section : sheet.sections)
            for (const SheetTable& table : section.tables) {
                FUZZ_CHECK(table.columns.size() <= kSheetMaxValueColumns + 1, "no table wider than a page takes");
                for (const auto& row : table.rows)
                    FUZZ_CHECK(row.size() == table.columns.size(), "every row has every column");
            }
        const std::string html = SheetHtml(sheet, false);
        FUZZ_CHECK(html.size() > 15 && html.compare(html.size() - 15, 15, "</body></html>\n") == 0,
                   "the HTML is closed");
    }
    return 0;
}
