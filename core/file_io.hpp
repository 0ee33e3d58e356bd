#pragma once
// File helpers. Every file the program writes goes through write_file_atomic: a temporary file in
// the same folder, flushed to disk, then renamed over the old one, and the folder flushed after the
// rename, so a crash, a closed window or a power cut leaves either the old file or the new one,
// whole.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

// Writes `content` atomically; creates missing parent folders. The file's data reach the disk
// (fsync) before the rename, and the folder's entry after it. Failures throw
// std::filesystem::filesystem_error (the operating-system error) and leave no temporary file.
void write_file_atomic(const std::filesystem::path& path, std::string_view content);

// Removes the temporary files that write_file_atomic left in `folder` for target names starting
// with `name_prefix` (a writer killed between creating and renaming them) and returns how many
// it removed. Only for targets whose writers the caller's lock serialises: a temporary file of a
// writer still at work would be taken from under it. Files that cannot be removed are passed over.
size_t remove_leftover_temp_files(const std::filesystem::path& folder, std::string_view name_prefix);

// Appends `content` to a file (the run history, a journal), creating it if needed; with
// AppendSync::flush the file's data reach the disk before it returns.
enum class AppendSync { none, flush };
void append_to_file(const std::filesystem::path& path, std::string_view content, AppendSync sync = AppendSync::none);

// The steps that make a write durable, in the order they were made, for tests of that order (a
// power cut cannot be made in a test): the data of a file flushed to the disk, a temporary file
// renamed to its target, a folder's entries flushed. Reported after each successful step with the
// file, the target or the folder.
enum class DiskStep { sync_file, rename, sync_folder };
using DiskStepObserver = std::function<void(DiskStep, const std::filesystem::path&)>;
// Sets the observer of every thread's writes (an empty one: none) and returns the one it replaces.
DiskStepObserver set_disk_step_observer(DiskStepObserver observer);

// The file's bytes; throws std::filesystem::filesystem_error when it cannot be read.
std::string read_file_bytes(const std::filesystem::path& path);

// The file as UTF-8 text with undecodable bytes replaced.
std::string read_text_file(const std::filesystem::path& path);

// The file's text, or nothing when it is missing or unreadable.
std::optional<std::string> read_text_file_if_exists(const std::filesystem::path& path);

}  // namespace orvanta
