/*
 * Builds or reuses the WAMO report of one record and keeps the record's last submission in step
 * with it. build_wamo_report needs the cached MPEC page and reuses the text report when both
 * report files exist. Otherwise it asks WAMO about all observations of the page (through the
 * cache), formats the text and writes the text file, then the HTML page. The latest submission
 * time it finds is stored in the record.
 */
#include "wamo/wamo_report.hpp"

#include <fmt/format.h>

#include <exception>

#include "core/error.hpp"
#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "core/text.hpp"
#include "core/timestamps.hpp"
#include "core/translate.hpp"
#include "findorb/findorb_workdir.hpp"
#include "formatting/html_report.hpp"
#include "mpec_page/cached_page.hpp"
#include "mpec_page/mpec_page_parser.hpp"
#include "wamo/submission_times.hpp"
#include "wamo/wamo_query.hpp"
#include "wamo/wamo_report_format.hpp"

namespace orvanta {

namespace {

std::string report_id(std::string_view mpec) {
    std::string id;
    for (char c : mpec) {
        // Works like the cache file names, but '_' is kept: 2026-K12 gives 2026_K12.
        const bool keep = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                          c == '.';
        id += keep ? c : '_';
    }
    return id;
}

bool path_exists(const fs::path& path) {
    // With the error_code form, a path that cannot be checked counts as missing instead of
    // throwing.
    std::error_code error;
    return fs::exists(path, error);
}

// Stores an exact last submission and the days from it to the publication (kept as they were
// when the publication cannot be read).
void store_last_submission(CacheRecord& record, const std::string& last_submission) {
    record.last_submission_datetime = last_submission;
    // The record is marked exact even when the day count cannot be worked out.
    record.last_submission_is_fallback = false;
    const auto days = days_between(parse_iso_datetime(record.publication_datetime), parse_iso_datetime(last_submission));
    if (days) record.days_pub_minus_last_submission = days;
}

WamoReport reuse_report(CacheRecord& record, const fs::path& text_path, const LogFn& log) {
    WamoReport report;
    report.path = text_path;
    report.last_submission = record.last_submission_datetime;
    const fs::path all_path = wamo_cache_path(record.mpec, WAMO_SCOPE_ALL);
    // A readable cached "all" answer takes precedence over the value stored in the record. Any
    // exception while reading or scanning it is only logged, and the report then keeps the
    // record's value.
    if (path_exists(all_path)) {
        try {
            const auto latest = latest_submission_from_wamo_payload(read_json_file(all_path));
            if (latest) {
                report.last_submission = iso_text(*latest);
                store_last_submission(record, *report.last_submission);
            }
        } catch (const std::exception& error) {
            log(trf(UNREADABLE_WAMO_CACHE_LOG, display_path(all_path), error.what()));
        }
    }
    log(trf("Cache read: {}", display_path(text_path)));
    // Reading the text report is not caught, so an unreadable report file reaches the caller.
    report.text = read_text_file(text_path);
    return report;
}

}  // namespace

fs::path wamo_report_path(std::string_view mpec) {
    return at_root(REPORT_DIR) / ("wamo_report_" + report_id(mpec) + ".txt");
}

fs::path wamo_report_html_path(std::string_view mpec) {
    return at_root(REPORT_DIR) / ("wamo_report_" + report_id(mpec) + ".html");
}

fs::path write_wamo_report_html(const CacheRecord& record, const fs::path& report_path, std::string_view report_text,
                                const fs::path& page_path) {
    const std::string body = "<h2>" + std::string(tr("Local files")) + "</h2><ul><li>MPEC HTML: " +
                             html_file_link(page_path) + "</li><li>WAMO Cache: " +
                             html_file_link(wamo_cache_path(record.mpec, WAMO_SCOPE_ALL)) + "</li><li>" +
                             trf("Text report: {}", html_file_link(report_path)) + "</li><li>Find_Orb Cache: " +
                             html_file_link(findorb_output_dir(record.mpec)) + "</li></ul><pre>" +
                             html_escape(report_text) + "</pre>";
    return write_html_report(wamo_report_html_path(record.mpec), trf("WAMO report {}", record.mpec), body);
}

WamoReport build_wamo_report(CacheRecord& record, const LogFn& log) {
    ensure_cache_dirs();
    const fs::path page_path = cached_mpec_path(record);
    // This is checked before reuse, so even an existing report needs its cached page.
    if (!path_exists(page_path)) throw OrvantaError(trf("No cached MPEC found: {}", record.mpec));

    const fs::path text_path = wamo_report_path(record.mpec);
    // Both files must exist; with only the text file the report is built again, including the WAMO
    // query, which the cache serves when its file is present.
    if (path_exists(text_path) && path_exists(wamo_report_html_path(record.mpec))) return reuse_report(record, text_path, log);

    const ParsedMpecPage page(read_text_file(page_path));
    const std::vector<ObservationRecord>& observations = page.observations();
    if (observations.empty()) throw OrvantaError(trf("No observations found in the MPEC: {}", record.mpec));

    const Json payload = query_wamo(record.mpec, observations, log, WAMO_SCOPE_ALL);
    const WamoReportText formatted = format_wamo_report(record, page_path, observations, payload);
    // The text is written before the HTML page, so if the HTML write fails, the next call finds
    // only the text file and builds both again.
    write_file_atomic(text_path, formatted.text);
    write_wamo_report_html(record, text_path, formatted.text, page_path);
    log(trf("Report written: {}", display_path(text_path)));

    // When the answer names no submission time, the record's last submission is left unchanged.
    if (formatted.last_submission) store_last_submission(record, *formatted.last_submission);
    return WamoReport{text_path, formatted.text, formatted.last_submission};
}

}  // namespace orvanta
