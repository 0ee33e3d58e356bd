#include "reporting/cache_inspector.hpp"

#include <fmt/format.h>
#include <sys/stat.h>

#include <chrono>
#include <optional>
#include <system_error>

#include "core/paths.hpp"
#include "core/text.hpp"
#include "core/timestamps.hpp"
#include "findorb/findorb_workdir.hpp"
#include "formatting/html_report.hpp"
#include "formatting/value_format.hpp"
#include "mpec_page/cached_page.hpp"
#include "wamo/wamo_query.hpp"
#include "wamo/wamo_report.hpp"
#include "wamo/wamo_status.hpp"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

using TimePoint = std::chrono::system_clock::time_point;

// The modification time of a plain file (links followed), or nothing.
std::optional<TimePoint> file_modified(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return std::nullopt;
    return TimePoint{std::chrono::duration_cast<TimePoint::duration>(std::chrono::seconds{info.st_mtim.tv_sec} +
                                                                     std::chrono::nanoseconds{info.st_mtim.tv_nsec})};
}

void keep_latest(std::optional<TimePoint>& latest, std::optional<TimePoint> candidate) {
    if (candidate && (!latest || *candidate > *latest)) latest = candidate;
}

bool present(const fs::path& path) {
    std::error_code error;
    return fs::exists(path, error);
}

}  // namespace

std::string cache_last_change_text(const CacheRecord& record) {
    std::optional<TimePoint> latest;
    keep_latest(latest, file_modified(cached_mpec_path(record)));
    keep_latest(latest, file_modified(wamo_cache_path(record.mpec, WAMO_SCOPE_ALL)));
    keep_latest(latest, file_modified(wamo_report_path(record.mpec)));
    std::error_code error;
    for (fs::directory_iterator it(findorb_output_dir(record.mpec), error), end; !error && it != end;
         it.increment(error)) {
        keep_latest(latest, file_modified(it->path()));
    }
    if (!latest) return std::string(MISSING_TEXT);
    return local_time_text(*latest, "%Y-%m-%d %H:%M:%S");
}

std::string cache_inspector_row(const CacheRecord& record) {
    const fs::path page = cached_mpec_path(record);
    const fs::path wamo_answer = wamo_cache_path(record.mpec, WAMO_SCOPE_ALL);
    const fs::path text_report = wamo_report_path(record.mpec);
    const fs::path html_report = wamo_report_html_path(record.mpec);
    const fs::path findorb_folder = findorb_output_dir(record.mpec);
    const auto linked = [](const fs::path& path, bool found) {
        return html_file_link(path, std::string(yes_no(found)));
    };
    return fmt::format("<tr><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td></tr>",
                       html_escape(record.mpec), linked(page, present(page)), linked(wamo_answer, present(wamo_answer)),
                       linked(present(html_report) ? html_report : text_report, present(text_report)),
                       linked(findorb_folder, present(findorb_folder)), html_escape(wamo_status_label(record)),
                       html_escape(cache_last_change_text(record)));
}

std::string cache_inspector_body(const std::vector<CacheRecord>& records) {
    const fs::path root = program_root();
    std::string body = "<p>Root: " + html_file_link(root, root.string()) +
                       "</p><table><thead><tr><th>MPEC</th><th>MPEC HTML</th><th>WAMO all</th><th>WAMO Bericht</th>"
                       "<th>Find_Orb</th><th>WAMO</th><th>Letzte Aenderung</th></tr></thead><tbody>";
    for (const auto& record : records) body += cache_inspector_row(record);
    body += "</tbody></table>";
    return body;
}

fs::path write_cache_inspector(const std::vector<CacheRecord>& records) {
    return write_html_report(html_report_path("cache_inspektor"), "Cache-Inspektor", cache_inspector_body(records));
}

}  // namespace orvanta
