#pragma once
// The module history: every completed read keeps the image it read, every
// completed write the ConfigImage it wrote, as project files (.prg) under one
// root folder, one folder per object number:
//
//   <root>/<object>/<yyyy-mm-dd>_<hh-mm-ss>_<read|write>[-<n>].prg
//
// n counts entries that share a second (2, 3, ...), so two of them never
// overwrite each other and their order survives. The store is bounded: after
// every keep the oldest files go until at most `maxFiles` remain and they
// take at most `maxBytes`. Only files named as above are listed, counted or
// removed; anything else in the folders is left alone.
//
// Nothing here throws: failures come back as a result with a message for the
// installer.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "image/DeviceTime.h"
#include "image/Image.h"

enum class HistoryKind { Read, Write };

struct HistoryEntry {
    std::filesystem::path path;
    std::string object;     // the folder name: the object number, or kNoObjectFolder
    LocalDateTime when;     // local date and time of the keep
    int sequence = 1;       // 1, or n for the n-th entry of the same second
    HistoryKind kind = HistoryKind::Read;
    std::uintmax_t size = 0;
};

struct HistoryLimits {
    std::size_t maxFiles = 2000;
    std::uintmax_t maxBytes = 100ull * 1024 * 1024;
};

struct HistoryKeepResult {
    bool ok = false;
    std::filesystem::path path;  // the new entry, when ok
    std::u16string error;        // for the trace and the status panel, when not ok
    int removed = 0;             // old entries the bound removed
};

class HistoryStore {
public:
    // The folder of an image whose object number is empty or unprintable.
    static constexpr std::string_view kNoObjectFolder = "none";

    explicit HistoryStore(std::filesystem::path root, HistoryLimits limits = {});

    const std::filesystem::path& root() const { return root_; }

    // Writes `image` as a new entry of its object's folder (created as needed),
    // then applies the bound.
    HistoryKeepResult keep(const Image& image, HistoryKind kind, const LocalDateTime& when);

    // Every entry, newest first; with `object`, only that object's entries.
    std::vector<HistoryEntry> list(std::optional<std::string_view> object = std::nullopt) const;
    // The object folders that hold entries, in name order.
    std::vector<std::string> objects() const;

    // Removes the oldest entries beyond the bound; how many went.
    int prune();

    // The folder name for the object number the image carries: its ASCII
    // letters and digits, kNoObjectFolder when there are none.
    static std::string objectFolder(const Image& image);
    static std::string fileName(const LocalDateTime& when, HistoryKind kind, int sequence);
    // The date, time, kind and sequence a file name carries; nothing for a
    // name this store does not make.
    static std::optional<HistoryEntry> parseFileName(std::string_view name);

private:
    std::filesystem::path root_;
    HistoryLimits limits_;
};

// Newest first: by date and time, then by sequence.
bool NewerHistoryEntry(const HistoryEntry& a, const HistoryEntry& b);
