#pragma once
// File helpers. Every file the program writes goes through write_file_atomic: a temporary file in
// the same folder, flushed to disk, then renamed over the old one, so a crash or a closed window
// leaves either the old file or the new one, whole.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace orvanta {

// Writes `content` atomically; creates missing parent folders. Failures raise
// std::filesystem::filesystem_error (the operating-system error) and leave no temporary file.
void write_file_atomic(const std::filesystem::path& path, std::string_view content);

// Appends `content` to a file (the run history), creating it if needed.
void append_to_file(const std::filesystem::path& path, std::string_view content);

// The file's bytes; raises std::filesystem::filesystem_error when it cannot be read.
std::string read_file_bytes(const std::filesystem::path& path);

// The file as UTF-8 text with undecodable bytes replaced.
std::string read_text_file(const std::filesystem::path& path);

// The file's text, or nothing when it is missing or unreadable.
std::optional<std::string> read_text_file_if_exists(const std::filesystem::path& path);

}  // namespace orvanta
