#pragma once
// Size and checksum texts of the files offered on the website.
#include <filesystem>
#include <string>

namespace orvanta {

// "-" for a missing file; below 1024 bytes "{n} B", else one decimal in KB, MB or GB (1536 bytes
// give "1.5 KB").
std::string human_size(const std::filesystem::path& path);

// The SHA-256 digest of the file as 64 upper-case hexadecimal digits, read in chunks of 1 MiB;
// empty for a missing file (or a folder in its place). An existing file that cannot be read throws OrvantaError.
std::string sha256_if_exists(const std::filesystem::path& path);

}  // namespace orvanta
