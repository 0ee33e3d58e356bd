#include "core/folder_listing.hpp"

#include <system_error>

namespace orvanta {

namespace fs = std::filesystem;

FolderListing::FolderListing(const fs::path& folder) : folder_(folder) {
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::error_code ignored;
        // The type the folder read gave (no look-up); only a link needs a look at its target.
        bool regular = false;
        if (it->is_symlink(ignored)) {
            const fs::file_status target = fs::status(it->path(), ignored);
            if (!fs::exists(target)) continue;
            regular = fs::is_regular_file(target);
        } else {
            regular = it->is_regular_file(ignored);
        }
        // The name after the last separator, without taking the path apart into its components.
        const std::string& full = it->path().native();
        std::string name = full.substr(full.rfind('/') + 1);
        if (regular) {
            regular_files_.insert(std::move(name));
        } else {
            other_entries_.insert(std::move(name));
        }
    }
    complete_ = !error || error == std::errc::no_such_file_or_directory;
}

bool FolderListing::contains(std::string_view name) const {
    return regular_files_.contains(name) || other_entries_.contains(name);
}

bool FolderListing::has_regular_file(std::string_view name) const {
    return regular_files_.contains(name);
}

}  // namespace orvanta
