/*
 * Builds the cache inspector page. For each record it probes the cached MPEC page, the WAMO
 * answer, the WAMO reports and the Find_Orb output folder, turns each into a file link labelled by
 * whether it exists, and adds the WAMO status and the time of the latest change. A FileLinker does
 * the probing: the body shares one linker across all rows, while the single-row and last-change
 * helpers each make their own. The latest change is the newest modification among the probed files
 * and the plain files directly in the Find_Orb folder.
 */
#include "reporting/cache_inspector.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <optional>
#include <system_error>

#include "core/paths.hpp"
#include "core/text.hpp"
#include "core/timestamps.hpp"
#include "core/translate.hpp"
#include "findorb/findorb_workdir.hpp"
#include "formatting/html_report.hpp"
#include "formatting/value_format.hpp"
#include "mpec_page/cached_page.hpp"
#include "record_store/cache_backups.hpp"
#include "wamo/wamo_query.hpp"
#include "wamo/wamo_report.hpp"
#include "wamo/wamo_status.hpp"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

using FileTime = fs::file_time_type;

// An absent candidate leaves latest as it is, so sources that do not exist never count.
void keep_latest(std::optional<FileTime>& latest, std::optional<FileTime> candidate) {
    if (candidate && (!latest || *candidate > *latest)) latest = candidate;
}

// The latest modification among the plain files directly in the folder (links followed).
std::optional<FileTime> latest_in_folder(const fs::path& folder) {
    std::optional<FileTime> latest;
    // The folder is opened as a descriptor so that fstatat can stat each entry relative to it; a
    // missing or unreadable folder gives no time.
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return latest;
    // fdopendir takes over the descriptor, which closedir closes later; only when it fails is the
    // descriptor closed here.
    DIR* listing = ::fdopendir(fd);
    if (listing == nullptr) {
        ::close(fd);
        return latest;
    }
    while (const dirent* entry = ::readdir(listing)) {
        struct stat info {};
        // Entries reported as folders, including . and .., are skipped at once. The rest, even
        // those of unknown type, are stat'ed with links followed, and only regular files count.
        if (entry->d_type == DT_DIR || ::fstatat(fd, entry->d_name, &info, 0) != 0 || !S_ISREG(info.st_mode)) continue;
        // The second and nanosecond parts of the modification time are joined and moved onto the
        // file clock through the system clock.
        const auto since_epoch = std::chrono::seconds{info.st_mtim.tv_sec} + std::chrono::nanoseconds{info.st_mtim.tv_nsec};
        keep_latest(latest, FileTime::clock::from_sys(std::chrono::sys_time<std::chrono::nanoseconds>(since_epoch)));
    }
    ::closedir(listing);
    return latest;
}

// With nothing found the text is MISSING_TEXT; otherwise the file time is converted back to the
// system clock and shown in local time.
std::string change_text(const std::optional<FileTime>& latest) {
    if (!latest) return std::string(MISSING_TEXT);
    return local_time_text(std::chrono::time_point_cast<std::chrono::system_clock::duration>(FileTime::clock::to_sys(*latest)),
                           "%Y-%m-%d %H:%M:%S");
}

// The row, with every file looked at once.
std::string inspector_row(const CacheRecord& record, FileLinker& linker) {
    const fs::path page = cached_mpec_path(record);
    const fs::path wamo_answer = wamo_cache_path(record.mpec, WAMO_SCOPE_ALL);
    const fs::path text_report = wamo_report_path(record.mpec);
    const fs::path html_report = wamo_report_html_path(record.mpec);
    const fs::path findorb_folder = findorb_output_dir(record.mpec);
    const PathProbe page_probe = linker.probe(page);
    const PathProbe wamo_probe = linker.probe(wamo_answer);
    const PathProbe text_probe = linker.probe(text_report);
    const PathProbe html_probe = linker.probe(html_report);
    const PathProbe findorb_probe = linker.probe(findorb_folder);

    // The HTML report is linked but does not count toward the last change, and the Find_Orb files
    // count only when the probe sees a folder.
    std::optional<FileTime> latest;
    keep_latest(latest, page_probe.file_modified);
    keep_latest(latest, wamo_probe.file_modified);
    keep_latest(latest, text_probe.file_modified);
    if (findorb_probe.is_directory) keep_latest(latest, latest_in_folder(findorb_folder));

    const auto linked = [&linker](const fs::path& path, const PathProbe& probe, bool found) {
        return linker.link(path, probe, std::string(yes_no(found)));
    };
    // The report column links the HTML report when it exists, else the text report, but its yes/no
    // label always tells whether the text report exists; the status label depends on the record
    // and on whether the WAMO answer exists.
    return fmt::format("<tr><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td></tr>",
                       html_escape(record.mpec), linked(page, page_probe, page_probe.exists),
                       linked(wamo_answer, wamo_probe, wamo_probe.exists),
                       html_probe.exists ? linked(html_report, html_probe, text_probe.exists)
                                         : linked(text_report, text_probe, text_probe.exists),
                       linked(findorb_folder, findorb_probe, findorb_probe.exists),
                       html_escape(wamo_status_kind_shown_label(wamo_status_kind_for_record(record, wamo_probe.exists))),
                       html_escape(change_text(latest)));
}

}  // namespace

// Uses the same sources as a table row with a fresh linker. The Find_Orb folder is read without a
// folder check, since a path that cannot be opened gives no time.
std::string cache_last_change_text(const CacheRecord& record) {
    FileLinker linker;
    std::optional<FileTime> latest;
    keep_latest(latest, linker.probe(cached_mpec_path(record)).file_modified);
    keep_latest(latest, linker.probe(wamo_cache_path(record.mpec, WAMO_SCOPE_ALL)).file_modified);
    keep_latest(latest, linker.probe(wamo_report_path(record.mpec)).file_modified);
    keep_latest(latest, latest_in_folder(findorb_output_dir(record.mpec)));
    return change_text(latest);
}

// A fresh linker for each call; cache_inspector_body instead lets one linker serve all rows.
std::string cache_inspector_row(const CacheRecord& record) {
    FileLinker linker;
    return inspector_row(record, linker);
}

std::string cache_inspector_body(RecordRange records) {
    const fs::path root = program_root();
    const std::string backups =
        trf("Backups of the cache file (cache/backups): {}", backup_summary_text(backup_folder_summary()));
    // TRANSLATORS: column heading: the WAMO report of the MPEC.
    const std::string report_heading = tr_ctx("column heading", "WAMO report");
    // Seven headings, in the order in which inspector_row writes its seven cells.
    std::string body = "<p>Root: " + html_file_link(root, root.string()) + "</p><p>" + html_escape(backups) +
                       "</p><table><thead><tr><th>MPEC</th><th>MPEC HTML</th><th>WAMO all</th>" +
                       fmt::format("<th>{}</th><th>Find_Orb</th><th>WAMO</th><th>{}</th>", html_escape(report_heading),
                                   html_escape(tr("Last change"))) +
                       "</tr></thead><tbody>";
    FileLinker linker;
    for (const auto& record : records) body += inspector_row(record, linker);
    body += "</tbody></table>";
    return body;
}

// The page is written under the report name cache_inspektor.
fs::path write_cache_inspector(RecordRange records) {
    return write_html_report(html_report_path("cache_inspektor"), tr("Cache inspector"), cache_inspector_body(records));
}

}  // namespace orvanta
