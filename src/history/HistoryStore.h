#pragma once
// The module history: every completed read keeps the image it read, every
// completed write the ConfigImage it wrote, as project files (.prg) under one
// root folder, one folder per object number:
//
//   <root>/<object>/<order>_<yyyy-mm-dd>_<hh-mm-ss>_<kind>.prg
//
// <kind> is "read" (a read for the pages), "compare" or "verify" (a read that
// only compared or verified), or "write". A write, and a comparison's or
// verification's read, is filed with the site the pages were read from; when
// its image carries another object number, the kind is followed by
// "-as-<that object>", so the list can say so.
//
// <order> (six digits or more) is one more than the highest of the whole
// store at the keep, so it grows with every entry whatever the clock says: a
// clock set back, or the repeated hour at the end of summer time, never makes
// a new entry look older than the ones before it. Entries are ordered by it.
// A file is created under its name only if that name is free, so two programs
// keeping at the same moment take two names and never replace each other.
//
// Names of the earlier form <yyyy-mm-dd>_<hh-mm-ss>_<read|write>[-<n>].prg
// (n: 2, 3, ... for entries sharing a second) are still listed, older than
// any entry with an order, by their time.
//
// The store is bounded: after every keep the oldest files go until at most
// `maxFiles` remain and they take at most `maxBytes`; the entry just kept
// always stays. Only files named as above are listed, counted or removed;
// anything else in the folders is left alone. The images hold the module's
// secrets: files are created for their owner alone (0600), folders 0700.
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

enum class HistoryKind {
    Read,         // a read for the pages
    Write,        // a completed write
    CompareRead,  // a read that only compared the module with the pages
    VerifyRead,   // a read that verified a write
};

struct HistoryEntry {
    std::filesystem::path path;
    std::string object;       // the folder name: the object number, or kNoObjectFolder
    LocalDateTime when;       // local date and time of the keep
    std::uint64_t order = 0;  // the keep order; 0 for a name of the earlier form
    int sequence = 1;         // earlier form only: 1, or n for the n-th entry of the same second
    HistoryKind kind = HistoryKind::Read;
    // An entry filed with the site the pages were read from: the object
    // number its image carries, when that is another one (folder name form).
    std::string writtenObject;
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
    // then applies the bound, which never removes the new entry. An entry may
    // be filed with the site the pages were read from (`site`, the image that
    // read brought): then it goes into that site's folder and its name says
    // which object number its image carries. A site without an object number
    // is no site: the entry goes with its own image's object.
    HistoryKeepResult keep(const Image& image, HistoryKind kind, const LocalDateTime& when,
                           const Image* site = nullptr);

    // Every entry, newest first; with `object`, only that object's entries.
    std::vector<HistoryEntry> list(std::optional<std::string_view> object = std::nullopt) const;
    // The object folders that hold entries, in name order.
    std::vector<std::string> objects() const;

    // Removes the oldest entries beyond the bound; how many went.
    int prune();

    // The folder name for the object number the image carries: its ASCII
    // letters and digits, kNoObjectFolder when there are none.
    static std::string objectFolder(const Image& image);
    static std::string fileName(std::uint64_t order, const LocalDateTime& when, HistoryKind kind,
                                std::string_view writtenObject = {});
    // The order, date, time, kind (and, in the earlier form, sequence) a file
    // name carries; nothing for a name this store does not make.
    static std::optional<HistoryEntry> parseFileName(std::string_view name);

private:
    int prune(const std::filesystem::path& spared);

    std::filesystem::path root_;
    HistoryLimits limits_;
};

// Newest first: by keep order, then (for names of the earlier form) by date
// and time, then by sequence.
bool NewerHistoryEntry(const HistoryEntry& a, const HistoryEntry& b);
