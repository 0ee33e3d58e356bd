/*
 * Derives the cache folders for Find_Orb runs and fills the shared working folder with a copy of
 * the executable and the data files it reads beside itself.
 */
#include "findorb/findorb_workdir.hpp"

#include <fmt/format.h>

#include <cstdlib>
#include <system_error>

#include "core/error.hpp"
#include "core/paths.hpp"
#include "core/translate.hpp"
#include "findorb/findorb_interface.hpp"

namespace orvanta {

std::string findorb_safe_name(std::string_view text) {
    std::string name = clean_name(text, "object");
    // "." and ".." would name cache/findorb itself or the cache folder.
    if (name.find_first_not_of('.') == std::string::npos) return "object";
    return name;
}

fs::path findorb_target_dir(std::string_view target) {
    return at_root(FINDORB_CACHE_DIR) / findorb_safe_name(target);
}

fs::path findorb_output_dir(std::string_view mpec) {
    return findorb_target_dir(mpec);
}

fs::path findorb_work_dir() {
    return at_root(FINDORB_CACHE_DIR) / FINDORB_WORK_DIR_NAME;
}

fs::path findorb_config_dir(const fs::path& findorb_exe) {
    std::error_code error;
    // canonical resolves links and fails for a missing file. In that case the absolute form of the
    // path is used as given.
    fs::path real = fs::canonical(findorb_exe, error);
    if (error) real = fs::absolute(findorb_exe);
    const fs::path own_folder = real.parent_path();
#ifdef _WIN32
    return own_folder;
#else
    if (fs::is_regular_file(own_folder / "cospar.txt", error)) return own_folder;
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') return {};
    const fs::path config = fs::path(home) / ".find_orb";
    if (fs::is_directory(config, error)) return config;
    return {};
#endif
}

// Without options, fs::copy_file also fails when the target exists, so the earlier remove is
// needed even for writable copies.
void copy_file_keeping_time(const fs::path& from, const fs::path& to) {
    // Removed first: a read-only copy from an earlier run could not be overwritten.
    fs::remove(to);
    fs::copy_file(from, to);
    fs::last_write_time(to, fs::last_write_time(from));
}

fs::path prepare_findorb_workdir(const fs::path& findorb_exe, const fs::path& work_dir) {
    std::error_code error;
    const fs::path real_exe = fs::canonical(findorb_exe, error);
    if (error || !fs::is_regular_file(real_exe, error)) {
        throw OrvantaError(trf("Find_Orb program not readable: {}", findorb_exe.string()));
    }
    fs::create_directories(work_dir);
    const fs::path copy = work_dir / findorb_exe.filename();
    const std::uintmax_t exe_size = fs::file_size(real_exe);
    // The copy counts as current when its size equals the executable's size; neither content nor
    // time is compared.
    if (fs::is_regular_file(copy, error) && fs::file_size(copy, error) == exe_size && !error) return copy;

    const fs::path config = findorb_config_dir(findorb_exe);
    if (!config.empty()) {
        // Data files are copied first and the executable last, so an interrupted preparation
        // leaves no copy of matching size, and the next call copies everything again. The
        // executable itself and files at or above the size limit are skipped.
        for (const fs::directory_entry& entry : fs::directory_iterator(config)) {
            std::error_code kind_error;
            if (!entry.is_regular_file(kind_error) || entry.path() == real_exe) continue;
            const std::uintmax_t size = entry.file_size(kind_error);
            if (kind_error || size >= FINDORB_COPY_SIZE_LIMIT) continue;
            copy_file_keeping_time(entry.path(), work_dir / entry.path().filename());
        }
    }
    // The executable last, under the name it was found by (a link may point to another name).
    copy_file_keeping_time(real_exe, copy);
    return copy;
}

}  // namespace orvanta
