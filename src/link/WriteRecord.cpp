/*
 * Folds each write's jobs into a byte image and two bitsets, and turns a bitset back into address
 * ranges. A later job over the same bytes overwrites their value and their acknowledged state. The
 * first add() after seal() wipes everything first, so a verification's record lasts until the next
 * write.
 */
#include "link/WriteRecord.h"

void WriteRecord::add(const std::vector<WrittenJob>& jobs) {
    if (sealed_) clear();
    for (const WrittenJob& job : jobs) {
        ++jobs_;
        if (!job.acknowledged) ++unacknowledgedJobs_;
        for (std::size_t i = 0; i < job.bytes.size(); ++i) {
            const std::size_t at = std::size_t(job.address) + i;
            // A job never reaches past the image (the job list refuses such jobs).
            if (at >= kImageSize) break;
            expected_[at] = job.bytes[i];
            covered_.set(at);
            unacknowledged_.set(at, !job.acknowledged);
        }
    }
}

void WriteRecord::clear() {
    expected_.fill(0);
    covered_.reset();
    unacknowledged_.reset();
    jobs_ = unacknowledgedJobs_ = 0;
    sealed_ = false;
}

// Scans the bitset once and closes a range at each clear bit or at the end. For example, set bits
// 3, 4, 5 and 9 give {3,3} and {9,1}.
std::vector<mem::Field> WriteRecord::rangesOf(const std::bitset<kImageSize>& bits) {
    std::vector<mem::Field> ranges;
    for (std::size_t at = 0; at < kImageSize;) {
        if (!bits.test(at)) {
            ++at;
            continue;
        }
        const std::size_t start = at;
        while (at < kImageSize && bits.test(at)) ++at;
        ranges.push_back({std::uint16_t(start), std::uint16_t(at - start)});
    }
    return ranges;
}
