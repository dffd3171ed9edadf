#pragma once
// Project files (.prg): the 4096 bytes of the image, byte i at address i, with
// no header. Saving goes through a temporary file beside the target, so an
// existing project is never lost to a failed save.
//
// The temporary is named ".<name>.<pid>-<12 lower-case hex digits>.tmp", <pid>
// being the saving process's. A save killed half-way leaves it behind, so each
// save first removes, in the target's folder, the regular files (never folders
// or links) that are leftovers of the same target:
//  - ".<name>.<pid>-<12 hex>.tmp" when <pid> is this process's own (its saves
//    run one at a time, so none of them is under way), when no process has
//    that pid, or when the file was last modified more than an hour ago;
//  - the earlier forms ".<name>.<12 hex>.tmp" and, for param2,
//    ".param2.<digits>.tmp", when last modified more than an hour ago.
// Nothing else is touched: another target's temporaries, a live process's
// temporary younger than an hour, any name not of these exact forms. A
// leftover that cannot be removed is left, and the save goes on.

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "image/Image.h"

struct ProjectFileResult {
    bool ok = false;
    std::u16string error;       // for the user, in Russian; empty when ok
    std::size_t bytesRead = 0;  // load only: how many image bytes the file replaced
    bool exists = false;        // save only: an exclusive save found its path taken
};

struct SaveOptions {
    // The access rights the saved file gets. Without them a new file gets
    // 0666 less the umask and a replaced file keeps its own, as editors do;
    // files holding the module's secrets ask for owner-only rights (0600).
    std::optional<std::filesystem::perms> mode;
    // Never replace what is at the path (a file, a link, anything): the save
    // then fails with `exists` set and the temporary removed.
    bool exclusive = false;
};
inline constexpr std::filesystem::perms kOwnerOnly =
    std::filesystem::perms::owner_read | std::filesystem::perms::owner_write;

// A path as the messages show it; a name that is not valid UTF-8 shows its
// ASCII bytes and '?' for the others.
std::u16string ShownPath(const std::filesystem::path& path);

// Reads at most 4096 bytes from the start of the file into `received`; a
// shorter file replaces only its own bytes. When the file cannot be opened or
// read, `received` is left exactly as it was.
ProjectFileResult LoadProjectFile(const std::filesystem::path& path, Image& received);

// A project as the tools open it: the file must be exactly 4096 bytes, so no
// byte of the image can be left over from another site. Anything else (a
// text file, a cut-off copy, a larger file) is refused with its size in the
// message, and `image` is left exactly as it was.
ProjectFileResult LoadWholeProjectFile(const std::filesystem::path& path, Image& image);

// Writes `bytes` as the whole content of the file, through a temporary file
// beside it: the old file, if any, stays intact unless the new one has been
// written completely. The temporary is synced to the disk before it takes the
// file's name and the folder after, so a power cut leaves the old file or the
// new one, never a part. Also for the journal's CSV and the tool's outputs.
ProjectFileResult SaveFileWhole(const std::filesystem::path& path, std::string_view bytes,
                                const SaveOptions& options = {});

// Writes exactly the 4096 bytes of `config`, as SaveFileWhole does.
ProjectFileResult SaveProjectFile(const std::filesystem::path& path, const Image& config,
                                  const SaveOptions& options = {});

// Called with each path a save has synced to the disk (the temporary, then the
// folder), so tests can see the order; none by default.
void SetSaveSyncObserver(void (*observer)(const std::filesystem::path& synced));
