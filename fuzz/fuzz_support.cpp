/*
 * Gives fuzz targets a private program folder, made once per process, and writes inputs into it
 * through the program's own atomic writer. property_failed ends the run on a broken promise.
 */
#include "fuzz/fuzz_support.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "core/file_io.hpp"

namespace orvanta::fuzz {

namespace fs = std::filesystem;

const fs::path& program_folder() {
    static const fs::path folder = [] {
        std::string pattern = (fs::temp_directory_path() / "orvanta-fuzz-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place, which is why the pattern is held in a mutable
        // string.
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        ::setenv("ORVANTA_ROOT", pattern.c_str(), 1);
        std::atexit([] {
            std::error_code ignored;
            // The exit handler calls program_folder() again, which returns the already made static
            // path.
            fs::remove_all(program_folder(), ignored);
        });
        return fs::path(pattern);
    }();
    return folder;
}

fs::path put_file(std::string_view relative, std::string_view bytes) {
    const fs::path path = program_folder() / fs::path(relative);
    fs::create_directories(path.parent_path());
    write_file_atomic(path, bytes);
    return path;
}

void property_failed(std::string_view what) {
    std::fprintf(stderr, "Eigenschaft verletzt: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

}  // namespace orvanta::fuzz
