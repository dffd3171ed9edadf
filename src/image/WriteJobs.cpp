/*
 * Keeps a fixed array of pending write ranges; jobs are appended at the tail and removed from the
 * head.
 */
#include "image/WriteJobs.h"

#include <string>

#include "image/DiagnosticLog.h"
#include "image/Image.h"

bool WriteJobList::append(WriteJob job) {
    if (count_ >= kMaxWriteJobs) return false;
    // The size_t sum keeps address + length from wrapping at 16 bits.
    if (job.length == 0 || std::size_t(job.address) + job.length > kImageSize) return false;
    jobs_[count_++] = job;
    return true;
}

void WriteJobList::removeHead() {
    if (count_ == 0) return;
    // Each removal shifts all remaining jobs.
    for (int i = 1; i < count_; ++i) jobs_[i - 1] = jobs_[i];
    --count_;
}

void AddWriteJob(WriteJobList& list, std::uint16_t address, std::uint8_t length, DiagnosticLog* log) {
    if (!list.append({address, length})) return;
    if (log) log->append(Memo::Memo3, "Wr_ADD " + std::to_string(address));
}
