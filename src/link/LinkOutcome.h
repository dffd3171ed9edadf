#pragma once
// How a conversation with the module ended, as a value. The engines report one
// at the end of every read, write, password change and factory reset; the
// window turns it into its boxes and texts, korvan into an exit code. Nothing
// decides by reading the status texts, which are for people.

#include <cstdint>
#include <string>
#include <vector>

#include "image/WriteJobs.h"
#include "link/SerialTransport.h"

enum class Ending {
    Done,
    WrongPassword,  // the module's read password differs from the one entered
    Incompatible,   // the module is not of the family this program knows
    NoAnswer,       // a read or a maintenance command got no answer in time
    PortError,      // the serial port could not be opened or set up (see `port`)
    WriteFailed,    // a job stayed unanswered: the jobs before it were acknowledged
    ModuleChanged,  // the remote module's connection changed under a write
    Refused,        // the module refused (a password change answered 0xE0)
    InputError,     // the password dialog's texts cannot be sent
    ListenError,    // the TCP port cannot be listened on
    NoConnection,   // no module connected in time
    OtherModule,    // a module of another object number connected
    Interrupted,    // the user stopped it
    BadSettings,    // the pages hold what no write may send
};

// One job of a write as it went to the module: the bytes it carried (what
// ConfigImage held when it was sent, or would have sent, for a job never sent)
// and whether the module acknowledged it.
struct WrittenJob {
    std::uint16_t address = 0;
    std::vector<std::uint8_t> bytes;
    bool acknowledged = false;
    bool operator==(const WrittenJob&) const = default;
};

struct LinkOutcome {
    Ending ending = Ending::Done;
    PortOpenResult port = PortOpenResult::Ok;  // for PortError
    // A write's jobs in the order they were queued, acknowledged ones first.
    std::vector<WrittenJob> jobs;
    // What a person reads: the status text or box text that went with it, or
    // a front end's own words (a time-out, a refused module). Never decided on.
    std::u16string text;

    bool done() const { return ending == Ending::Done; }
    int acknowledgedJobs() const {
        int n = 0;
        for (const WrittenJob& j : jobs) n += j.acknowledged ? 1 : 0;
        return n;
    }
};

// The port box's text for an open that failed: "Invalid Handle Value",
// "DCB GET ERROR" or "DCB SET ERROR" (empty for Ok).
std::u16string PortErrorText(PortOpenResult result);

// The jobs of a write the module acknowledged, as addresses and lengths.
inline std::vector<WriteJob> AcknowledgedJobs(const LinkOutcome& outcome) {
    std::vector<WriteJob> jobs;
    for (const WrittenJob& j : outcome.jobs)
        if (j.acknowledged) jobs.push_back({j.address, std::uint8_t(j.bytes.size())});
    return jobs;
}
