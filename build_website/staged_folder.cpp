/*
 * Gives a folder new contents all at once through a hidden sibling folder. The constructor first
 * sweeps away siblings marked "neu" or "alt" whose process has ended, then makes this process's
 * own "neu" folder. write() fills that folder file by file with POSIX calls, and commit() puts it
 * in the target's place. The destructor deletes it unless commit() reached its end.
 */
#include "build_website/staged_folder.hpp"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "core/translate.hpp"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

// `what` is a message id, translated here, after the error number has been taken.
[[noreturn]] void raise_os_error(const char* what, const fs::path& path, int error) {
    throw fs::filesystem_error(tr(what), path, std::error_code(error, std::generic_category()));
}

// ".{name}.{mark}.{pid}" beside the target.
fs::path beside(const fs::path& target, std::string_view mark, long pid) {
    // For target "/srv/site", mark "neu" and pid 4242 this gives "/srv/.site.neu.4242".
    return target.parent_path() / ("." + target.filename().string() + "." + std::string(mark) + "." + std::to_string(pid));
}

// Removes the new and old folders of builds whose process is gone.
void remove_abandoned(const fs::path& target) {
    const std::string name = "." + target.filename().string() + ".";
    std::error_code error;
    // The error_code overloads keep the sweep from throwing: an unreadable parent folder or a
    // failing step just ends the loop.
    for (fs::directory_iterator it(target.parent_path(), error), end; !error && it != end; it.increment(error)) {
        const std::string entry = it->path().filename().string();
        if (!entry.starts_with(name)) continue;
        const std::string rest = entry.substr(name.size());
        // Both marks with their dot are four characters long, so substr(4) below starts at the
        // pid; entries with any other mark are left alone.
        if (!rest.starts_with("neu.") && !rest.starts_with("alt.")) continue;
        long pid = 0;
        try {
            pid = std::stol(rest.substr(4));
        } catch (const std::exception&) {
            continue;
        }
        // Signal 0 only tests whether the process exists. A folder is kept only for another
        // process that still answers; this process's own pid, a pid of zero or less, and a failed
        // test all lead to removal.
        if (pid != ::getpid() && pid > 0 && ::kill(static_cast<pid_t>(pid), 0) == 0) continue;  // still at work
        std::error_code ignored;
        fs::remove_all(it->path(), ignored);
    }
}

void write_all(int fd, std::string_view content, const fs::path& path) {
    while (!content.empty()) {
        const ssize_t written = ::write(fd, content.data(), content.size());
        if (written < 0) {
            // A write cut short by a signal is retried, and a short write moves on past the bytes
            // already written.
            if (errno == EINTR) continue;
            raise_os_error(N_("Writing failed"), path, errno);
        }
        content.remove_prefix(static_cast<size_t>(written));
    }
}

}  // namespace

StagedFolder::StagedFolder(fs::path target) : target_(std::move(target)) {
    if (target_.has_parent_path()) fs::create_directories(target_.parent_path());
    remove_abandoned(target_);
    staging_ = beside(target_, "neu", ::getpid());
    // create_directory does not fail on an existing folder, so a leftover with this pid is removed
    // first and the folder starts empty.
    fs::remove_all(staging_);
    fs::create_directory(staging_);
}

StagedFolder::~StagedFolder() {
    if (committed_) return;
    std::error_code ignored;
    fs::remove_all(staging_, ignored);
}

void StagedFolder::write(std::string_view name, std::string_view content) {
    const fs::path path = staging_ / name;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) raise_os_error(N_("File cannot be created"), path, errno);
    try {
        write_all(fd, content, path);
    } catch (...) {
        ::close(fd);
        throw;
    }
    // close() can report a write error the kernel deferred, so its result counts as well.
    if (::close(fd) != 0) raise_os_error(N_("Writing failed"), path, errno);
}

void StagedFolder::commit() {
    std::error_code error;
    if (!fs::exists(target_, error)) {
        fs::rename(staging_, target_);
    } else if (::renameat2(AT_FDCWD, staging_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) == 0) {
        fs::remove_all(staging_);  // now the old folder
    } else {
        const fs::path old = beside(target_, "alt", ::getpid());
        fs::remove_all(old);
        fs::rename(target_, old);
        fs::rename(staging_, target_);
        fs::remove_all(old);
    }
    // This is set only after every step has succeeded, so a throw anywhere above leaves the
    // destructor to remove staging_.
    committed_ = true;
}

}  // namespace orvanta
