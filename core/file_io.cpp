/*
 * Writes each file through a temporary sibling that is written in full, flushed, closed and
 * renamed over the target, then flushes the folder unless a FolderSyncBatch on the same thread
 * takes that flush. Batches nest per thread: each one stores the batch it replaced and puts it
 * back when destroyed, and only the innermost is consulted. Every successful file flush, rename
 * and folder flush goes to one process-wide observer. Failures surface as
 * std::filesystem::filesystem_error carrying the errno.
 */
#include "core/file_io.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <system_error>

#include "core/folder_sync_batch.hpp"
#include "core/text.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void raise_os_error(const std::string& what, const fs::path& path, int error) {
    throw fs::filesystem_error(what, path, std::error_code(error, std::generic_category()));
}

void write_all(int fd, std::string_view content, const fs::path& path) {
    const char* data = content.data();
    size_t left = content.size();
    // ::write may write fewer bytes than asked, so the loop advances by what it wrote and retries
    // a call cut short by a signal (EINTR).
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            raise_os_error(tr("Writing failed"), path, errno);
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
}

// The counter keeps temporary names apart between threads of one process; the pid keeps them apart
// between processes.
std::atomic<unsigned long> temp_counter{0};

std::mutex observer_mutex;
DiskStepObserver disk_step_observer;
std::atomic<bool> observed{false};

void report_step(DiskStep step, const fs::path& path) {
    // The relaxed flag lets writes skip the mutex when no observer is set.
    if (!observed.load(std::memory_order_relaxed)) return;
    // The observer is copied under the lock and called outside it, so an observer may itself call
    // set_disk_step_observer without deadlocking.
    DiskStepObserver observer;
    {
        const std::lock_guard lock(observer_mutex);
        observer = disk_step_observer;
    }
    if (observer) observer(step, path);
}

void sync_file(int fd, const fs::path& path) {
    if (::fsync(fd) != 0) raise_os_error(tr("Writing failed"), path, errno);
    report_step(DiskStep::sync_file, path);
}

// Flushes the folder's entries (a rename or a new file in it). File systems that cannot flush a
// folder (EINVAL) have nothing to flush; an input/output error is a failed write.
void sync_folder(const fs::path& folder) {
    // An empty parent path means a bare file name, which lies in the current folder.
    const fs::path name = folder.empty() ? fs::path(".") : folder;
    const int fd = ::open(name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder that cannot be opened is passed over without an error.
    if (fd < 0) return;
    const int result = ::fsync(fd);
    // errno is saved before close, which may overwrite it.
    const int error = errno;
    ::close(fd);
    if (result != 0 && error == EIO) raise_os_error(tr("Writing failed"), folder, error);
    if (result == 0) report_step(DiskStep::sync_folder, folder);
}

constexpr std::string_view TEMP_MARK = ".tmp.";

// The name write_file_atomic gives the temporary file of `path`: ".{name}.tmp.{pid}.{n}".
fs::path temp_path_for(const fs::path& path) {
    // For example, "/c/cache.json" written by pid 4242 as the first temporary file gives
    // "/c/.cache.json.tmp.4242.0".
    return path.parent_path() / ("." + path.filename().string() + std::string(TEMP_MARK) + std::to_string(::getpid()) +
                                 "." + std::to_string(temp_counter.fetch_add(1)));
}

}  // namespace

void write_file_atomic(const fs::path& path, std::string_view content) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    const fs::path temp = temp_path_for(path);
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) raise_os_error(tr("File cannot be created"), temp, errno);
    // A failed write or fsync closes and removes the temporary file before rethrowing, so no
    // partial file is left behind.
    try {
        write_all(fd, content, temp);
        sync_file(fd, temp);
    } catch (...) {
        ::close(fd);
        ::unlink(temp.c_str());
        throw;
    }
    // close can report a write that failed late, so its failure counts as a failed write.
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        raise_os_error(tr("Writing failed"), temp, error);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int error = errno;
        ::unlink(temp.c_str());
        raise_os_error(tr("File cannot be replaced"), path, error);
    }
    report_step(DiskStep::rename, path);
    // The batch matches the exact parent_path, so a folder spelt differently there gets its own
    // flush here.
    if (!FolderSyncBatch::take_folder_flush(path.parent_path())) sync_folder(path.parent_path());
}

namespace {
// Thread-local, so a batch never takes the folder flushes of another thread's writes.
thread_local FolderSyncBatch* current_batch = nullptr;
}  // namespace

FolderSyncBatch::FolderSyncBatch(std::vector<fs::path> folders, size_t files_per_flush)
    : folders_(std::move(folders)),
      pending_(folders_.size(), false),
      files_per_flush_(std::max<size_t>(1, files_per_flush)),
      outer_(current_batch) {
    current_batch = this;
}

FolderSyncBatch::~FolderSyncBatch() {
    // The outer batch is put back before flushing, so it is in place whatever flush does.
    current_batch = outer_;
    try {
        flush();
    } catch (const std::exception&) {
        // Seen by whoever calls flush() before relying on the names.
    }
}

void FolderSyncBatch::flush() {
    files_ = 0;
    for (size_t i = 0; i < folders_.size(); ++i) {
        if (!pending_[i]) continue;
        // Each mark is cleared before its flush, so when one folder throws, that folder is not
        // retried and the folders after it stay pending.
        pending_[i] = false;
        sync_folder(folders_[i]);
    }
}

bool FolderSyncBatch::take_folder_flush(const fs::path& folder) {
    FolderSyncBatch* batch = current_batch;
    if (batch == nullptr) return false;
    const auto found = std::find(batch->folders_.begin(), batch->folders_.end(), folder);
    if (found == batch->folders_.end()) return false;
    batch->pending_[static_cast<size_t>(found - batch->folders_.begin())] = true;
    // With the default of 100, the hundredth file flushes the batch, and an error then leaves
    // write_file_atomic after the rename has already succeeded.
    if (++batch->files_ >= batch->files_per_flush_) batch->flush();
    return true;
}

DiskStepObserver set_disk_step_observer(DiskStepObserver observer) {
    const std::lock_guard lock(observer_mutex);
    DiskStepObserver replaced = std::move(disk_step_observer);
    disk_step_observer = std::move(observer);
    // The flag is stored under the lock, so it always matches the observer just set.
    observed.store(static_cast<bool>(disk_step_observer));
    return replaced;
}

size_t remove_leftover_temp_files(const fs::path& folder, std::string_view name_prefix) {
    const std::string start = "." + std::string(name_prefix);
    size_t removed = 0;
    std::error_code error;
    // A missing or unlistable folder removes nothing; the first listing error ends the scan.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::string name = it->path().filename().string();
        // With prefix "cache", ".cache.json.tmp.4242.0" matches; the mark is searched only after
        // the prefix.
        if (!name.starts_with(start) || name.find(TEMP_MARK, start.size()) == std::string::npos) continue;
        std::error_code ignored;
        if (it->is_regular_file(ignored) && fs::remove(it->path(), ignored)) ++removed;
    }
    return removed;
}

void append_to_file(const fs::path& path, std::string_view content, AppendSync sync) {
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) raise_os_error(tr("File cannot be opened"), path, errno);
    try {
        write_all(fd, content, path);
        if (sync == AppendSync::flush) sync_file(fd, path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    ::close(fd);
}

std::string read_file_bytes(const fs::path& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) raise_os_error(tr("File cannot be read"), path, errno);
    std::string bytes;
    std::error_code ignored;
    // The size only sizes the reservation; the loop reads until end of file, whatever the file
    // holds by then.
    const auto size = fs::file_size(path, ignored);
    if (!ignored) bytes.reserve(static_cast<size_t>(size));
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof(buffer));
        if (got < 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            ::close(fd);
            raise_os_error(tr("File cannot be read"), path, error);
        }
        if (got == 0) break;
        bytes.append(buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return bytes;
}

std::string read_text_file(const fs::path& path) { return utf8_sanitize(read_file_bytes(path)); }

std::optional<std::string> read_text_file_if_exists(const fs::path& path) {
    try {
        return read_text_file(path);
    } catch (const fs::filesystem_error&) {
        return std::nullopt;
    }
}

}  // namespace orvanta
