#pragma once
// Reading a file that may be missing, may be something other than a file, or may not be
// readable, with one open and no separate look-ups: for the many small cached files that every
// cache load reads.
#include <filesystem>
#include <optional>
#include <string>

namespace orvanta {

// The bytes of a regular file; nothing when the path is missing, names a folder or other special
// file, or cannot be read. Never throws for these; never blocks on a pipe.
std::optional<std::string> read_regular_file(const std::filesystem::path& path);

// Whether the path names a regular file that can be opened for reading.
bool regular_file_readable(const std::filesystem::path& path);

// Whether the file's permissions let this process read it (effective ids), asked without opening
// it: for files already known to be regular, where an open per file costs too much.
bool permits_reading(const std::filesystem::path& path);

}  // namespace orvanta
