#pragma once
// A folder of the fuzz run's own for the files a target writes and reads back,
// removed when the run ends.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>

namespace fuzzfiles {

inline const std::filesystem::path& folder() {
    static const std::filesystem::path dir = [] {
        const std::filesystem::path d =
            std::filesystem::temp_directory_path() / ("korvan-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder(), ignored);
        });
        return d;
    }();
    return dir;
}

// Writes `bytes` as the whole file `name` in the folder (or in `in`).
inline std::filesystem::path write(std::string_view name, std::string_view bytes,
                                   const std::filesystem::path& in = {}) {
    const std::filesystem::path p = (in.empty() ? folder() : in) / std::string(name);
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    return p;
}

inline std::string read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace fuzzfiles
