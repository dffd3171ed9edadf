#pragma once
// What every fuzz target shares: reading its input as a little script, a
// trace log that keeps nothing, and the invariant check that stops the run.
//
// A target's input is consumed front to back: small numbers choose what
// happens next, chunks are bytes that arrive from outside. Once the input is
// used up every read gives zeros and empty chunks, so a target loops
// `while (!in.empty())` and always ends.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "image/DiagnosticLog.h"

// An invariant the code promises. Broken, it names itself and aborts, which
// the fuzzer and the replay test both report as a failure with this input.
#define FUZZ_CHECK(condition, what)                                                                                    \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "invariant broken: %s\n  (%s) at %s:%d\n", what, #condition, __FILE__, __LINE__);     \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (0)

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool empty() const { return pos_ >= size_; }
    std::size_t left() const { return size_ - pos_; }

    std::uint8_t byte() { return empty() ? 0 : data_[pos_++]; }
    bool flag() { return byte() & 1; }
    // A number in [0, count), from one byte (two when count is above 256).
    unsigned pick(unsigned count) {
        if (count <= 1) return 0;
        unsigned v = byte();
        if (count > 256) v = v << 8 | byte();
        return v % count;
    }
    std::uint16_t u16() {
        const unsigned high = byte();
        return std::uint16_t(high << 8 | byte());
    }
    // Up to `n` bytes, fewer at the end of the input.
    std::string_view bytes(std::size_t n) {
        n = std::min(n, left());
        const std::string_view out(reinterpret_cast<const char*>(data_ + pos_), n);
        pos_ += n;
        return out;
    }
    // A chunk of at most `max` bytes: its length first (two bytes), then the bytes.
    std::string_view chunk(std::size_t max) { return bytes(std::size_t(u16()) % (max + 1)); }
    std::vector<std::uint8_t> chunkBytes(std::size_t max) {
        const std::string_view c = chunk(max);
        return std::vector<std::uint8_t>(c.begin(), c.end());
    }
    // A text of at most `max` UTF-16 units, two bytes each.
    std::u16string text16(std::size_t max) {
        const std::string_view c = chunk(2 * max);
        std::u16string out;
        for (std::size_t i = 0; i + 1 < c.size(); i += 2)
            out.push_back(char16_t(std::uint8_t(c[i]) | std::uint8_t(c[i + 1]) << 8));
        return out;
    }
    std::string_view rest() { return bytes(left()); }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

// The trace memos, counted but not kept: a fuzz run makes millions of lines.
class NullLog : public DiagnosticLog {
public:
    void append(Memo, std::string_view line) override { bytes += line.size(); }
    std::size_t bytes = 0;
};
