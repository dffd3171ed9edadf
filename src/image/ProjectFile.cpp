#include "image/ProjectFile.h"

#include <cerrno>
#include <fstream>
#include <random>
#include <system_error>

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
        return u"системная ошибка " + u16(std::to_string(error)) + u" (" +
               u16(std::generic_category().message(error)) + u")";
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

fs::path temporaryBeside(const fs::path& target) {
    std::random_device rd;
    std::mt19937_64 gen((std::uint64_t(rd()) << 32) ^ rd());
    static const char digits[] = "0123456789abcdef";
    std::string suffix;
    for (int i = 0; i < 12; ++i) suffix.push_back(digits[gen() & 15]);
    return target.parent_path() / ("." + target.filename().string() + "." + suffix + ".tmp");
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

ProjectFileResult SaveFileWhole(const fs::path& requested, std::string_view bytes) {
    std::error_code ec;
    fs::path target = requested;
    // Replace the file a link points to, not the link.
    if (fs::is_symlink(fs::symlink_status(requested, ec))) {
        const fs::path resolved = fs::weakly_canonical(requested, ec);
        if (!ec) target = resolved;
    }
    const fs::file_status st = fs::status(target, ec);
    const bool existed = fs::exists(st);
    if (fs::is_directory(st)) return failure(kSaveFailed, requested, reason(EISDIR));
    if (existed && !fs::is_regular_file(st)) return failure(kSaveFailed, requested, u"это не обычный файл");

    const std::u16string keptNote = existed ? u16(". ") + u"Прежний файл не изменён." : std::u16string();
    const fs::path temporary = temporaryBeside(target);
    auto fail = [&](const std::u16string& why) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return failure(kSaveFailed, requested, why + keptNote);
    };

    {
        errno = 0;
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out.is_open()) return fail(reason(errno ? errno : EACCES));
        out.write(bytes.data(), std::streamsize(bytes.size()));
        out.flush();
        if (!out) return fail(reason(errno ? errno : EIO));
        out.close();
        if (!out) return fail(reason(errno ? errno : EIO));
    }
    if (existed) fs::permissions(temporary, st.permissions(), ec);  // keep the old file's access rights

    fs::rename(temporary, target, ec);
    if (ec) return fail(reason(ec));

    ProjectFileResult r;
    r.ok = true;
    return r;
}

ProjectFileResult SaveProjectFile(const fs::path& path, const Image& config) {
    return SaveFileWhole(path, std::string_view(reinterpret_cast<const char*>(config.data()), config.size()));
}
