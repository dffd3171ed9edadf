#pragma once
// What the writes since the last read have sent to the module, byte by byte:
// the value each job carried and whether the module acknowledged that job. A
// later job over the same bytes replaces what an earlier one said of them.
//
// A verification compares the module with this, so it checks every page written
// since the last read, not only the last write, and it knows which bytes the
// module never acknowledged: a failed or partial write is never confirmed.
//
// A read for the pages forgets the record (the pages then show what the module
// holds). A verification seals it: it stays for the next verification, and the
// next write starts a new one.

#include <bitset>
#include <vector>

#include "image/Image.h"
#include "image/MemoryMap.h"
#include "link/LinkOutcome.h"

class WriteRecord {
public:
    // A write's jobs, in the order they were queued; also those of a failed,
    // stopped or interrupted write.
    void add(const std::vector<WrittenJob>& jobs);
    void clear();
    // After a verification: kept, but the next add() starts afresh.
    void seal() { sealed_ = true; }

    bool empty() const { return jobs_ == 0; }
    // Jobs recorded, and of them the ones the module did not acknowledge.
    int jobCount() const { return jobs_; }
    int unacknowledgedJobCount() const { return unacknowledgedJobs_; }
    // The bytes as the jobs carried them; bytes no job covered are 0.
    const Image& expected() const { return expected_; }
    // The bytes the jobs covered, as merged address ranges.
    std::vector<mem::Field> ranges() const { return rangesOf(covered_); }
    // The covered bytes whose last job the module did not acknowledge.
    std::vector<mem::Field> unacknowledgedRanges() const { return rangesOf(unacknowledged_); }

private:
    static std::vector<mem::Field> rangesOf(const std::bitset<kImageSize>& bits);

    Image expected_{};
    std::bitset<kImageSize> covered_;
    std::bitset<kImageSize> unacknowledged_;
    int jobs_ = 0;
    int unacknowledgedJobs_ = 0;
    bool sealed_ = false;
};
