#pragma once
// Many new files written one after another into the same folders (the pages of a scan, the stored
// search answers of a first refresh). write_file_atomic flushes each file's data before its rename
// and the folder after it; within a batch the folder flush is made once for many files instead.
// A power cut then may lose the names of the files written since the last flush (they are fetched
// again), never the content of a file whose name survived. Whoever writes a file that names such
// files (the cache file names the pages) calls flush() first.
#include <cstddef>
#include <filesystem>
#include <vector>

namespace orvanta {

class FolderSyncBatch {
public:
    // While it lives, write_file_atomic on this thread leaves the flush of `folders` (exact paths,
    // as the writers build them) to the batch, which flushes them after `files_per_flush` files.
    explicit FolderSyncBatch(std::vector<std::filesystem::path> folders, size_t files_per_flush = 100);
    // Flushes what is pending; errors are passed over (call flush() to see them).
    ~FolderSyncBatch();
    FolderSyncBatch(const FolderSyncBatch&) = delete;
    FolderSyncBatch& operator=(const FolderSyncBatch&) = delete;

    // Flushes every folder with files written since its last flush. Throws
    // std::filesystem::filesystem_error on an input/output error, as write_file_atomic does.
    void flush();

    // For write_file_atomic: whether the batch of this thread takes the flush of `folder` (and
    // counts the file; a full batch is flushed here, with its errors thrown).
    static bool take_folder_flush(const std::filesystem::path& folder);

private:
    std::vector<std::filesystem::path> folders_;
    std::vector<bool> pending_;
    size_t files_per_flush_;
    size_t files_ = 0;
    FolderSyncBatch* outer_;
};

}  // namespace orvanta
