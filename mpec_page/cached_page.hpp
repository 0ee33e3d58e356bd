#pragma once
// A record's MPEC page as the program keeps it on disk: where it lies, its text for the MPEC
// window and the MPEC tooltip. Nothing here throws for missing or unreadable files, and no path
// leads out of the program folder.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/records.hpp"
#include "core/translate.hpp"

namespace orvanta {

// Shown with tr() where there is no cached page.
inline constexpr const char* NO_CACHED_MPEC_TEXT = N_("No cached MPEC found.");

// The record's cached page: its `cached_html` below the program folder when that is set and the
// file exists, else the standard page path of its identifier (existing or not). A `cached_html`
// that leads out of the program folder is not followed.
std::filesystem::path cached_mpec_path(const CacheRecord& record);

// The page at `path` as UTF-8 with undecodable bytes replaced; nothing when the path leads out of
// the program folder or the file cannot be read.
std::optional<std::string> read_cached_page(const std::filesystem::path& path);

// True when `path` lies below the program folder and is a readable regular file.
bool cached_page_readable(const std::filesystem::path& path);

// The cached page's preformatted text, trimmed; the page without tags where it has none; empty
// text when there is no readable page.
std::string cached_mpec_text(const CacheRecord& record);

// "Kein gecachtes MPEC gefunden." without text, else "Gecachtes MPEC:" and the text limited to
// 70 lines.
std::string cached_mpec_hover(const CacheRecord& record);

}  // namespace orvanta
