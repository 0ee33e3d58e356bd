#include "record_store/safe_removal.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <map>
#include <set>
#include <string>
#include <system_error>
#include <utility>

#include "core/error.hpp"
#include "core/paths.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace {

// The entry the path names: its folder resolved (links, "." and ".." as far as it exists), its
// own name as written, so that a link is named and not what it points to. Relative paths count
// from the program folder.
// Resolved folders, kept while one list of paths is looked at.
using FolderCache = std::map<fs::path, fs::path>;

fs::path resolved_entry(const fs::path& path, FolderCache* folders = nullptr) {
    fs::path absolute = path.is_absolute() ? path : program_root() / path;
    absolute = absolute.lexically_normal();
    if (!absolute.has_filename() && absolute.has_relative_path()) absolute = absolute.parent_path();
    const fs::path folder = absolute.parent_path();
    fs::path parent;
    if (const auto known = folders != nullptr ? folders->find(folder) : FolderCache::iterator{};
        folders != nullptr && known != folders->end()) {
        parent = known->second;
    } else {
        std::error_code error;
        parent = fs::weakly_canonical(folder, error);
        if (error) parent = folder;
        if (folders != nullptr) folders->emplace(folder, parent);
    }
    if (!absolute.has_relative_path()) return parent;  // the file-system root
    return parent / absolute.filename();
}

fs::path resolved_root() {
    std::error_code error;
    fs::path root = fs::weakly_canonical(program_root(), error);
    return error ? program_root().lexically_normal() : root;
}

// A file descriptor closed when it goes out of scope.
class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = other.release();
        }
        return *this;
    }
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

constexpr int DIR_FLAGS = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Removes `name` in the folder `dir_fd`, a folder with everything in it, depth first, and counts
// what was removed and what stayed.
void remove_entry_at(int dir_fd, const char* name, CacheRemoval& outcome) {
    struct stat info {};
    if (::fstatat(dir_fd, name, &info, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno != ENOENT) ++outcome.failed;
        return;
    }
    if (!S_ISDIR(info.st_mode)) {
        if (::unlinkat(dir_fd, name, 0) == 0) {
            ++outcome.removed;
        } else if (errno != ENOENT) {
            ++outcome.failed;
        }
        return;
    }
    const long failed_before = outcome.failed;
    Descriptor folder(::openat(dir_fd, name, DIR_FLAGS));
    if (!folder.valid()) {
        ++outcome.failed;
        return;
    }
    DIR* listing = ::fdopendir(folder.get());
    if (listing == nullptr) {
        ++outcome.failed;
        return;
    }
    const int folder_fd = folder.release();  // owned by the listing from here on
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        const std::string_view child = entry->d_name;
        if (child != "." && child != "..") names.emplace_back(child);
    }
    for (const std::string& child : names) remove_entry_at(folder_fd, child.c_str(), outcome);
    ::closedir(listing);
    if (::unlinkat(dir_fd, name, AT_REMOVEDIR) == 0) {
        ++outcome.removed;
    } else if (errno != ENOENT && !((errno == ENOTEMPTY || errno == EEXIST) && outcome.failed > failed_before)) {
        ++outcome.failed;
    }
}

[[noreturn]] void refuse(const fs::path& path) {
    throw OrvantaError(trf("Cache path lies outside the project: {}", path.string()));
}

}  // namespace

std::vector<fs::path> unique_existing_paths(const std::vector<fs::path>& paths) {
    std::vector<fs::path> unique;
    std::set<fs::path> seen;
    FolderCache folders;
    for (const auto& path : paths) {
        if (seen.insert(resolved_entry(path, &folders)).second) unique.push_back(path);
    }
    return unique;
}

bool path_is_below(const fs::path& path, const fs::path& root) {
    fs::path folder = root;
    if (!folder.has_filename() && folder.has_relative_path()) folder = folder.parent_path();  // "/x/orvanta/"
    auto part = path.begin();
    for (auto root_part = folder.begin(); root_part != folder.end(); ++root_part, ++part) {
        if (part == path.end() || *part != *root_part) return false;
    }
    for (; part != path.end(); ++part) {
        if (!part->empty() && *part != ".") return true;
    }
    return false;
}

CacheRemoval safe_remove_cache_path(const fs::path& path) {
    const fs::path root = resolved_root();
    const fs::path entry = resolved_entry(path);
    const std::string name = entry.filename().string();
    if (!path_is_below(entry, root) || name.empty() || name == "." || name == "..") refuse(path);

    CacheRemoval outcome;
    Descriptor folder(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) return outcome;  // no program folder, so nothing below it
    // Down from the program folder to the entry's folder, one component at a time, following no
    // link: a folder replaced by a link since the path was resolved is not entered.
    const fs::path relative_folder = entry.parent_path().lexically_relative(root);
    for (const auto& component : relative_folder) {
        if (component.empty() || component == ".") continue;
        Descriptor next(::openat(folder.get(), component.c_str(), DIR_FLAGS));
        if (!next.valid()) {
            if (errno == ELOOP) refuse(path);
            return outcome;  // the folder is gone (or is no folder): nothing to delete
        }
        folder = std::move(next);
    }
    remove_entry_at(folder.get(), name.c_str(), outcome);
    return outcome;
}

}  // namespace orvanta
