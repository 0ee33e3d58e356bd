#pragma once
// WAMO reports: for one record, WAMO's answer about all observation lines of its cached MPEC page
// as a text report and an HTML page with links to the local files. Writing a report also fixes
// the record's last submission as an exact WAMO value.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/log.hpp"
#include "core/records.hpp"
#include "core/translate.hpp"

namespace orvanta {

// The log line of a WAMO cache file that cannot be read while a report is reused (the command
// line counts it as a warning and compares it with the same translated text).
// TRANSLATORS: a log line: the cache file, then the error message.
inline constexpr const char* UNREADABLE_WAMO_CACHE_LOG = N_("WAMO cache could not be read: {} ({})");

// reports/wamo_report_{id}.txt and reports/wamo_report_{id}.html, {id} being the identifier with
// "-" (and anything else that has no place in a file name) replaced by "_".
std::filesystem::path wamo_report_path(std::string_view mpec);
std::filesystem::path wamo_report_html_path(std::string_view mpec);

struct WamoReport {
    std::filesystem::path path;  // the text report
    std::string text;
    std::optional<std::string> last_submission;  // timestamp text
};

// Reuses the report when both files exist (no request; the record takes its last submission from
// the cached "all" answer when that names one). Otherwise reads the cached page's observations,
// asks WAMO about all of them (scope "all", cache reused), writes both files and sets the
// record's last submission from the report. A missing page or a page without observations throws
// OrvantaError; WAMO errors pass unchanged and nothing is written.
WamoReport build_wamo_report(CacheRecord& record, const LogFn& log = log_noop);

// The HTML page "WAMO-Bericht {mpec}": links to the cached page, the "all" cache file, the text
// report and the MPEC's Find_Orb folder, then the report text, escaped. Gives its path.
std::filesystem::path write_wamo_report_html(const CacheRecord& record, const std::filesystem::path& report_path,
                                             std::string_view report_text, const std::filesystem::path& page_path);

}  // namespace orvanta
