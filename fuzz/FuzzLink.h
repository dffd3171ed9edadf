#pragma once
// What the serial and the remote targets share: a module memory made from the
// input, the write commands an installer can give, and the checks on the job
// list that both engines read.

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "FuzzSupport.h"
#include "image/Decoder.h"
#include "image/Encoder.h"
#include "image/Image.h"
#include "image/MemoryMap.h"
#include "image/PageWrites.h"
#include "image/WriteJobs.h"

namespace fuzzlink {

// A module's memory: a fixed pattern that passes the first-block checks for
// `password`, with a few patches from the input.
inline Image moduleMemory(FuzzInput& in, std::uint16_t password) {
    Image m{};
    for (std::size_t i = 0; i < m.size(); ++i) m[i] = std::uint8_t(i * 7 + 3);
    m[mem::ModuleVersion.address] = 0x42;
    const unsigned patches = in.pick(4);
    for (unsigned p = 0; p < patches; ++p) {
        const std::size_t at = in.u16() % kImageSize;
        const std::string_view bytes = in.chunk(64);
        std::copy_n(bytes.begin(), std::min(bytes.size(), kImageSize - at), m.begin() + long(at));
    }
    m[mem::ReadPassword.address] = std::uint8_t(password >> 8);
    m[mem::ReadPassword.address + 1] = std::uint8_t(password & 0xFF);
    return m;
}

// The job list never holds more than it can, nor a job reaching past the image.
inline void checkJobs(const WriteJobList& jobs) {
    FUZZ_CHECK(jobs.count() >= 0 && jobs.count() <= kMaxWriteJobs, "at most 512 write jobs");
    for (int i = 0; i < jobs.count(); ++i) {
        const WriteJob& j = jobs.at(i);
        FUZZ_CHECK(j.length >= 1 && std::size_t(j.address) + j.length <= kImageSize,
                   "every write job lies inside the image");
    }
}

// The write frames that went out during the write running now: a completed
// write may list only jobs among them.
class FramesOut {
public:
    void sent(std::size_t address, std::size_t length) { frames_.insert({address, length}); }
    void completed(const std::vector<WriteJob>& done) {
        for (const WriteJob& j : done)
            FUZZ_CHECK(frames_.count({j.address, j.length}), "a completed job's frame went out");
        frames_.clear();
    }
    // No write runs: the next one starts afresh.
    void idle(const WriteJobList& jobs) {
        if (jobs.empty()) frames_.clear();
    }

private:
    std::set<std::pair<std::size_t, std::size_t>> frames_;
};

// One of the write commands, on the pages as the last decode left them: what
// a page's write button or "Записать / Настройки модуля" stores and queues.
// The caller starts the write.
inline void queueWrite(FuzzInput& in, const PageValues& pages, const Image& received, WriteTarget target) {
    switch (in.pick(13)) {
    case 0:
        EncodeAllForModule(pages, received, target.config);
        QueueWriteEverything(target);
        break;
    case 1: StoreObjectPage(pages.object, in.flag() ? 6 : 4, target); break;
    case 2: StoreGsmPage(pages.gsm, target); break;
    case 3: StoreCodesPage(pages, received, target); break;
    case 4: StoreSmsPage(pages.sms, received, target); break;
    case 5: StoreOperatingMode(pages.zones, target); break;
    case 6: StoreZoneTable(received, target); break;
    case 7: StoreDevicesPage(pages.devices, target); break;
    case 8: StoreDateTimePage(pages.dateTime, int(in.pick(27)) - 12, target); break;
    case 9: {
        EventPageChanges changes;
        const std::uint8_t f = in.byte();
        changes.table = f & 1;
        changes.rows0to11 = f & 2;
        changes.rows12to23 = f & 4;
        changes.rows24to29 = f & 8;
        changes.ledMode = f & 16;
        changes.ledPartitions = f & 32;
        StoreEventsPage(pages.events, changes, target);
        break;
    }
    case 10: ClearEventLog(target); break;
    case 11: QueuePartitionStateReset(target); break;
    default: {
        // Any job at all: the list itself refuses what lies outside the image.
        const std::uint16_t address = in.u16();
        AddWriteJob(target.jobs, address, in.byte(), target.log);
        break;
    }
    }
}

}  // namespace fuzzlink
