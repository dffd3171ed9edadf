/*
 * Keeps each appended line with its memo, in arrival order. Clearing a memo removes only that
 * memo's lines, and of() lists one memo's lines in order.
 */
#pragma once
// A DiagnosticLog that keeps every line, for assertions.

#include <string>
#include <utility>
#include <vector>

#include "image/DiagnosticLog.h"

class TestLog : public DiagnosticLog {
public:
    void append(Memo memo, std::string_view line) override { lines.emplace_back(memo, std::string(line)); }
    void clear(Memo memo) override {
        std::erase_if(lines, [memo](const auto& entry) { return entry.first == memo; });
    }
    std::vector<std::string> of(Memo memo) const {
        std::vector<std::string> out;
        for (const auto& [m, l] : lines)
            if (m == memo) out.push_back(l);
        return out;
    }
    std::vector<std::pair<Memo, std::string>> lines;
};
