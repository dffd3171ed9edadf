#pragma once
// The queue of address ranges of ConfigImage waiting to be sent to the module.
// A job names its bytes by address only: the data sent are whatever ConfigImage
// holds at that address when the engine sends the job.

#include <array>
#include <cstdint>

class DiagnosticLog;

inline constexpr int kMaxWriteJobs = 512;

struct WriteJob {
    std::uint16_t address = 0;
    std::uint8_t length = 0;
    bool operator==(const WriteJob&) const = default;
};

class WriteJobList {
public:
    int count() const { return count_; }
    bool empty() const { return count_ == 0; }
    const WriteJob& head() const { return jobs_[0]; }
    const WriteJob& at(int i) const { return jobs_[i]; }
    // False when the list is full or the job does not lie inside the image.
    bool append(WriteJob job);
    // Drops the head; the others move up one place, keeping their order.
    void removeHead();
    void clear() { count_ = 0; }

private:
    std::array<WriteJob, kMaxWriteJobs> jobs_{};
    int count_ = 0;
};

// Appends a job and traces "Wr_ADD <address>" to Memo3. A 513th job is dropped
// without a trace. A job of length 0 or one reaching past the image is refused
// too, so the engine can never send bytes from outside ConfigImage.
void AddWriteJob(WriteJobList& list, std::uint16_t address, std::uint8_t length, DiagnosticLog* log);
