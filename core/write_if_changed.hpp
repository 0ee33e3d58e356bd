#pragma once
// Files that a run writes again with the same content (a report, a raw copy of a page that did not
// change): left as they are, so that an unchanged run changes nothing on the disk.
#include <filesystem>
#include <string_view>

namespace orvanta {

// Writes `content` with write_file_atomic unless the file already holds exactly these bytes; true
// when it wrote. A file that cannot be read counts as different. Write failures throw as
// write_file_atomic's do.
bool write_file_if_changed(const std::filesystem::path& path, std::string_view content);

}  // namespace orvanta
