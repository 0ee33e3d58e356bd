#pragma once
// What a run wrote into a folder, from two listings of it: the size of every file that is new or
// was written again (another inode or another modification time; a replaced file may get the
// inode of the one it replaced), and only the growth of the files the program appends to (the
// run history, the scan's journal). A new name of a file that was there before (a hard link)
// writes nothing.
#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

namespace orvanta {

class FolderSnapshot {
public:
    explicit FolderSnapshot(const std::filesystem::path& folder) {
        std::error_code error;
        for (std::filesystem::recursive_directory_iterator it(folder, error), end; !error && it != end;
             it.increment(error)) {
            struct stat info {};
            if (::lstat(it->path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
            files_[it->path().string()] = {static_cast<std::uintmax_t>(info.st_size), info.st_ino,
                                            info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec};
        }
    }

    // The bytes written between `before` and this snapshot.
    std::uintmax_t bytes_written_since(const FolderSnapshot& before) const {
        std::uintmax_t bytes = 0;
        std::map<ino_t, bool> inodes_before;
        for (const auto& [path, file] : before.files_) inodes_before[file.inode] = true;
        for (const auto& [path, file] : files_) {
            const auto old = before.files_.find(path);
            if (old == before.files_.end() || old->second.inode != file.inode) {
                if (old != before.files_.end() || !inodes_before.count(file.inode)) bytes += file.size;
            } else if (old->second.mtime_ns != file.mtime_ns) {
                const bool appended = (path.ends_with(".jsonl") || path.ends_with(".journal")) &&
                                      file.size >= old->second.size;
                bytes += appended ? file.size - old->second.size : file.size;
            }
        }
        return bytes;
    }

private:
    struct File {
        std::uintmax_t size = 0;
        ino_t inode = 0;
        long long mtime_ns = 0;
    };
    std::map<std::string, File> files_;
};

}  // namespace orvanta
