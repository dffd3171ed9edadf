#include "image/ProjectFile.h"

#include <cerrno>
#include <chrono>
#include <fstream>
#include <random>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include "image/Text.h"

namespace fs = std::filesystem;

std::u16string ShownPath(const fs::path& path) {
    try {
        return path.u16string();
    } catch (...) {
        // Not valid UTF-8: show the bytes that are plain ASCII at least.
        std::string raw = path.string();
        for (char& c : raw)
            if (static_cast<unsigned char>(c) >= 0x80) c = '?';
        return u16(raw);
    }
}

namespace {

// The installer reads this, so the reasons are in plain Russian.
std::u16string reason(int error) {
    switch (error) {
    case ENOENT: return u"файл или папка не найдены";
    case EACCES:
    case EPERM: return u"нет прав доступа";
    case EISDIR: return u"по этому пути находится папка, а не файл";
    case ENOTDIR: return u"часть пути не является папкой";
    case ENOSPC: return u"на диске нет свободного места";
    case EFBIG: return u"превышен допустимый размер файла";
#ifdef EDQUOT
    case EDQUOT: return u"превышена дисковая квота";
#endif
    case EROFS: return u"диск доступен только для чтения";
    case ENAMETOOLONG: return u"слишком длинное имя файла";
    case EMFILE:
    case ENFILE: return u"открыто слишком много файлов";
    case EIO: return u"ошибка ввода-вывода на диске";
    case EBUSY:
    case ETXTBSY: return u"файл занят другой программой";
    default:
        return u"системная ошибка " + u16(std::to_string(error)) + u" (" + u16(std::generic_category().message(error)) +
               u")";
    }
}
std::u16string reason(const std::error_code& ec) { return reason(ec.value()); }

ProjectFileResult failure(std::u16string_view what, const fs::path& path, std::u16string_view why) {
    ProjectFileResult r;
    r.error = std::u16string(what) + u" «" + ShownPath(path) + u"»: " + std::u16string(why);
    return r;
}

constexpr std::u16string_view kOpenFailed = u"Не удалось открыть файл";
constexpr std::u16string_view kReadFailed = u"Не удалось прочитать файл";
constexpr std::u16string_view kSaveFailed = u"Не удалось сохранить файл";

// ".<name>.<pid>-<12 hex>.tmp": the pid tells whose save a temporary belongs
// to, so a later save can tell a dead one's leftover from a live one's work.
fs::path temporaryBeside(const fs::path& target) {
    std::random_device rd;
    std::mt19937_64 gen((std::uint64_t(rd()) << 32) ^ rd());
    static const char digits[] = "0123456789abcdef";
    std::string suffix;
    for (int i = 0; i < 12; ++i) suffix.push_back(digits[gen() & 15]);
    return target.parent_path() /
           ("." + target.filename().string() + "." + std::to_string(::getpid()) + "-" + suffix + ".tmp");
}

bool allOf(std::string_view s, bool (*accept)(char)) {
    for (char c : s)
        if (!accept(c)) return false;
    return true;
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isLowerHex(char c) { return isDigit(c) || (c >= 'a' && c <= 'f'); }
bool isHex12(std::string_view s) { return s.size() == 12 && allOf(s, isLowerHex); }

// True when no process has this pid (a pid too large for the system is none).
bool processIsGone(std::string_view digits) {
    if (digits.size() > 9) return true;  // beyond any pid the kernel hands out
    const long pid = std::stol(std::string(digits));
    if (pid <= 0) return true;
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

enum class Leftover { No, Stale, IfOld };

// What a name in the target's folder is: not a temporary of this target, a
// stale one whatever its age, or one that is stale only once an hour old.
Leftover classifyTemporary(std::string_view name, const std::string& targetName) {
    const std::string prefix = "." + targetName + ".";
    constexpr std::string_view suffix = ".tmp";
    if (name.size() <= prefix.size() + suffix.size() || name.substr(0, prefix.size()) != prefix ||
        name.substr(name.size() - suffix.size()) != suffix)
        return Leftover::No;
    const std::string_view middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());

    const std::size_t dash = middle.find('-');
    if (dash != std::string_view::npos) {
        const std::string_view pid = middle.substr(0, dash);
        if (pid.empty() || !allOf(pid, isDigit) || !isHex12(middle.substr(dash + 1))) return Leftover::No;
        if (pid == std::to_string(::getpid()) || processIsGone(pid)) return Leftover::Stale;
        return Leftover::IfOld;
    }
    // The earlier forms carry no pid: only their age tells.
    if (isHex12(middle)) return Leftover::IfOld;
    if (targetName == "param2" && allOf(middle, isDigit)) return Leftover::IfOld;
    return Leftover::No;
}

// Removes the temporaries an interrupted save of `target` left in its folder.
// Failures are ignored: the save goes on regardless.
void removeStaleTemporaries(const fs::path& target) {
    const std::string targetName = target.filename().string();
    if (targetName.empty()) return;
    const fs::path folder = target.parent_path().empty() ? fs::path(".") : target.parent_path();
    const auto hourAgo = fs::file_time_type::clock::now() - std::chrono::hours(1);

    std::error_code ec;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        const fs::path path = it->path();
        const Leftover kind = classifyTemporary(path.filename().string(), targetName);
        if (kind == Leftover::No) continue;
        std::error_code ignored;
        if (!fs::is_regular_file(fs::symlink_status(path, ignored))) continue;
        if (kind == Leftover::IfOld) {
            const auto modified = fs::last_write_time(path, ignored);
            if (ignored || modified >= hourAgo) continue;
        }
        fs::remove(path, ignored);
    }
}

}  // namespace

ProjectFileResult LoadProjectFile(const fs::path& path, Image& received) {
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (st.type() == fs::file_type::not_found) return failure(kOpenFailed, path, reason(ENOENT));
    if (fs::is_directory(st)) return failure(kOpenFailed, path, reason(EISDIR));
    // A pipe or a device would block the window or never end.
    if (st.type() != fs::file_type::unknown && st.type() != fs::file_type::none && !fs::is_regular_file(st))
        return failure(kOpenFailed, path, u"это не обычный файл");

    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in.is_open()) return failure(kOpenFailed, path, reason(errno ? errno : EACCES));

    // Read into a copy first: a read that fails half-way changes nothing.
    Image buffer = received;
    in.read(reinterpret_cast<char*>(buffer.data()), std::streamsize(buffer.size()));
    if (in.bad()) return failure(kReadFailed, path, reason(errno ? errno : EIO));

    ProjectFileResult r;
    r.ok = true;
    r.bytesRead = std::size_t(in.gcount());
    received = buffer;
    return r;
}

ProjectFileResult LoadWholeProjectFile(const fs::path& path, Image& image) {
    Image buffer = image;
    ProjectFileResult r = LoadProjectFile(path, buffer);
    if (!r.ok) return r;
    // Read again past the end: a file that grew or a longer file is no project.
    std::error_code ec;
    const std::uintmax_t size = fs::file_size(path, ec);
    if (ec || r.bytesRead != kImageSize || size != kImageSize) {
        const std::uintmax_t shown = ec ? r.bytesRead : size;
        return failure(u"Это не файл проекта", path,
                       u"в нём " + u16(std::to_string(shown)) + u" байт, а в файле проекта ровно " +
                           u16(std::to_string(kImageSize)) + u" байт");
    }
    image = buffer;
    return r;
}

namespace {

void (*syncObserver)(const fs::path&) = nullptr;

// The whole of `bytes` into `fd`, then to the disk; the error number or 0.
int writeAndSync(int fd, std::string_view bytes, const fs::path& path) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        done += std::size_t(n);
    }
    while (::fsync(fd) != 0)
        if (errno != EINTR) return errno;
    if (syncObserver) syncObserver(path);
    return 0;
}

// Makes the new name in the folder last through a power cut. Some file systems
// cannot sync a folder; the file itself is complete by then, so that is no failure.
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    int rc;
    while ((rc = ::fsync(fd)) != 0 && errno == EINTR) {}
    ::close(fd);
    if (rc == 0 && syncObserver) syncObserver(folder);
}

// Gives the temporary the target's name without replacing anything there; the
// error number or 0. A file system without the no-replace rename takes a hard
// link, which fails on a taken name as well.
int renameNoReplace(const fs::path& from, const fs::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return errno;
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

}  // namespace

void SetSaveSyncObserver(void (*observer)(const fs::path&)) { syncObserver = observer; }

ProjectFileResult SaveFileWhole(const fs::path& requested, std::string_view bytes, const SaveOptions& options) {
    std::error_code ec;
    fs::path target = requested;
    // Replace the file a link points to, not the link. An exclusive save
    // replaces nothing, so a link there is simply a taken name.
    if (!options.exclusive && fs::is_symlink(fs::symlink_status(requested, ec))) {
        const fs::path resolved = fs::weakly_canonical(requested, ec);
        if (!ec) target = resolved;
    }
    const fs::file_status st = fs::status(target, ec);
    const bool existed = fs::exists(st);
    if (!options.exclusive) {
        if (fs::is_directory(st)) return failure(kSaveFailed, requested, reason(EISDIR));
        if (existed && !fs::is_regular_file(st)) return failure(kSaveFailed, requested, u"это не обычный файл");
    }

    const std::u16string keptNote =
        existed && !options.exclusive ? u16(". ") + u"Прежний файл не изменён." : std::u16string();
    removeStaleTemporaries(target);
    const fs::path temporary = temporaryBeside(target);
    auto fail = [&](const std::u16string& why) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return failure(kSaveFailed, requested, why + keptNote);
    };

    // The rights asked for, or the replaced file's own; else 0666 less the umask.
    std::optional<mode_t> rights;
    if (options.mode)
        rights = mode_t(*options.mode);
    else if (existed && !options.exclusive)
        rights = mode_t(st.permissions() & fs::perms::mask);
    // With rights to set, the temporary is made for the owner alone, so no one
    // else can open it before they are set.
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, rights ? 0600 : 0666);
    if (fd < 0) return fail(reason(errno ? errno : EACCES));
    int error = 0;
    if (rights && ::fchmod(fd, *rights) != 0) error = errno;
    if (!error) error = writeAndSync(fd, bytes, temporary);
    if (::close(fd) != 0 && !error) error = errno;
    if (error) return fail(reason(error));

    if (options.exclusive) {
        error = renameNoReplace(temporary, target);
        if (error == EEXIST) {
            ProjectFileResult taken = fail(u"файл с таким именем уже есть");
            taken.exists = true;
            return taken;
        }
        if (error) return fail(reason(error));
    } else {
        fs::rename(temporary, target, ec);
        if (ec) return fail(reason(ec));
    }
    syncFolder(target.parent_path().empty() ? fs::path(".") : target.parent_path());

    ProjectFileResult r;
    r.ok = true;
    return r;
}

ProjectFileResult SaveProjectFile(const fs::path& path, const Image& config, const SaveOptions& options) {
    return SaveFileWhole(path, std::string_view(reinterpret_cast<const char*>(config.data()), config.size()), options);
}
