#pragma once
// File helpers. Every file the program writes goes through write_file_atomic: a temporary file in
// the same folder, flushed to disk, then renamed over the old one, so a crash or a closed window
// leaves either the old file or the new one, whole.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

// Writes `content` atomically; creates missing parent folders. Failures throw
// std::filesystem::filesystem_error (the operating-system error) and leave no temporary file.
void write_file_atomic(const std::filesystem::path& path, std::string_view content);

// Removes the temporary files that write_file_atomic left in `folder` for target names starting
// with `name_prefix` (a writer killed between creating and renaming them) and returns how many
// it removed. Only for targets whose writers the caller's lock serialises: a temporary file of a
// writer still at work would be taken from under it. Files that cannot be removed are passed over.
size_t remove_leftover_temp_files(const std::filesystem::path& folder, std::string_view name_prefix);

// Appends `content` to a file (the run history), creating it if needed.
void append_to_file(const std::filesystem::path& path, std::string_view content);

// The file's bytes; throws std::filesystem::filesystem_error when it cannot be read.
std::string read_file_bytes(const std::filesystem::path& path);

// The file as UTF-8 text with undecodable bytes replaced.
std::string read_text_file(const std::filesystem::path& path);

// The file's text, or nothing when it is missing or unreadable.
std::optional<std::string> read_text_file_if_exists(const std::filesystem::path& path);

}  // namespace orvanta
