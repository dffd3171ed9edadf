#pragma once
// The state the engine tick, the receive pass and the remote side share. All of
// it lives on the user-interface thread; nothing here needs a lock.

#include <cstdint>

enum class WriteStep : int { Send = 0, Await = 1, Acknowledged = 2 };

struct LinkState {
    // Serial read.
    bool readActive = false;     // the read step runs only while set
    bool awaitingBlock = false;  // block `blockIndex` requested, its ";" CR not yet seen
    bool capturing = false;      // the "," of the current answer has been seen
    int blockIndex = 0;          // blocks received so far, 0..8
    int blockPos = 0;            // bytes stored so far for the current block
    int readTicks = 0;           // ticks since the read started or was last repeated
    int readRetries = 0;         // time-outs so far in this read

    // Write engine: the job at the head of WriteJobList.
    WriteStep writeStep = WriteStep::Send;
    int writeCountdown = 30;  // ticks left before the job in flight times out
    int writeRetries = 0;     // time-outs of the job in flight

    // The read password entered for the current read (or the current password
    // of a password change); compared with the module's big-endian bytes.
    std::uint16_t ReadPassword = 0;
};
