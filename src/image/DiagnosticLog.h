#pragma once
// The hidden trace memos of the main window. Core code appends lines here; the
// window shows nothing of them, tests read them back.

#include <string>
#include <string_view>

enum class Memo { Memo1, Memo2, Memo3, Memo6 };

class DiagnosticLog {
public:
    virtual ~DiagnosticLog() = default;
    // `line` is raw bytes: trace lines may carry message bytes from the module.
    virtual void append(Memo memo, std::string_view line) = 0;
    // Empties one memo (the serial read's dump starts on an empty Memo2). A log
    // that keeps no lines has nothing to empty.
    virtual void clear(Memo memo) { (void)memo; }
};
