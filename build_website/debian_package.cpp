/*
 * Chooses the folder that should hold the built Debian package, picks one package there and copies
 * it into the website's packages folder under its own file name. publish_debian_package calls
 * debian_package_folder and then find_debian_package, but only after removing the target folder. A
 * build without a package therefore removes the previous copy and returns no link.
 */
#include "build_website/debian_package.hpp"

#include <fmt/format.h>

#include "core/constants.hpp"
#include "core/paths.hpp"
#include "core/settings.hpp"

namespace orvanta {

namespace fs = std::filesystem;

fs::path debian_package_folder() {
    const std::string configured = setting("ORVANTA_DEB_DIR", "");
    // A non-empty setting wins; otherwise the search goes to build-deb in the parent of the
    // program folder.
    if (!configured.empty()) return configured;
    return program_root().parent_path() / "build-deb";
}

std::optional<fs::path> find_debian_package(const fs::path& folder) {
    std::error_code error;
    if (!fs::is_directory(folder, error)) return std::nullopt;
    // The package named for the running APP_VERSION is returned at once, even when other matching
    // packages are newer.
    const fs::path current = folder / fmt::format("orvanta_{}_amd64.deb", APP_VERSION);
    if (fs::is_regular_file(current, error)) return current;
    std::optional<fs::path> newest;
    fs::file_time_type newest_time{};
    // Errors from the iterator or from an entry's checks make the loop skip that entry rather than
    // throw; an unreadable folder yields no package.
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with("orvanta_") || !name.ends_with("_amd64.deb") || !entry.is_regular_file(error)) continue;
        const auto time = entry.last_write_time(error);
        if (error) continue;
        // Equal modification times are decided by the greater path, so the choice does not depend
        // on the order in which the directory is listed.
        if (!newest || time > newest_time || (time == newest_time && entry.path() > *newest)) {
            newest = entry.path();
            newest_time = time;
        }
    }
    return newest;
}

std::optional<std::string> publish_debian_package() {
    const fs::path target = at_root(WEBSITE_PACKAGES_DIR);
    // The removal comes before the search, so a missing package also leaves no stale package from
    // an earlier build.
    fs::remove_all(target);
    const std::optional<fs::path> package = find_debian_package(debian_package_folder());
    if (!package) return std::nullopt;
    fs::create_directories(target);
    // Copied beside its final name and renamed, so the folder never holds half a package.
    const fs::path name = package->filename();
    const fs::path partial = target / (name.string() + ".part");
    fs::copy_file(*package, partial, fs::copy_options::overwrite_existing);
    fs::rename(partial, target / name);
    // The link is relative to website/, matching the folder the copy went into.
    return fmt::format("pakete/{}", name.string());
}

}  // namespace orvanta
