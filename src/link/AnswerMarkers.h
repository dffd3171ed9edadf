#pragma once
// The short answers the receive pass looks for in what the module sends:
// "PSSW" (password changed), "KILL" (factory settings) and "~W=" (a write
// acknowledged). At 9600 baud an answer can be cut by the 250 ms pass, "~W" in
// one pass and "=OK" in the next, so the last bytes of a pass are kept for the
// search of the next. A marker is counted in the pass that brings its last
// byte, so one that lies wholly in the kept bytes is never counted twice.

#include <string>
#include <string_view>

struct PassMarkers {
    bool passwordChanged = false;    // "PSSW"
    bool factoryReset = false;       // "KILL"
    bool writeAcknowledged = false;  // "~W="
};

class AnswerMarkers {
public:
    // The markers that end inside `pass`, the bytes of one receive pass.
    PassMarkers scan(std::string_view pass);
    // Forgets the kept bytes: a pass whose bytes are dropped, a port opened again.
    void reset() { kept_.clear(); }

private:
    std::string kept_;  // the last bytes of the passes before, at most a marker less one
};
