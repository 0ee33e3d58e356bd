/*
 * Builds the HTML body of the scan report and writes it wrapped in html_page. The body has a
 * summary paragraph (requested, loaded, date limit, stop reason), a link to the resume file, a
 * table of skipped or computed predecessors, and a table of the last loaded entries. Reasons
 * arrive in their stored German form and are translated only here, through shown_scan_reason.
 */
#include "mpc/scan_report.hpp"

#include <fmt/format.h>

#include "core/paths.hpp"
#include "core/regex.hpp"
#include "core/text.hpp"
#include "core/translate.hpp"
#include "core/write_if_changed.hpp"
#include "formatting/html_report.hpp"
#include "formatting/value_format.hpp"
#include "mpc/scan_reasons.hpp"

namespace orvanta {

namespace {

// The escaped text serves as both href and visible text, while the web-address check runs on the
// raw link.
std::string entry_link_cell(const std::string& link) {
    // Links come from outside pages and an editable resume file: only web addresses become
    // hyperlinks, anything else (javascript:, file: ...) stays text.
    static const Regex web_link(R"re(https?://.+)re", Regex::CASELESS);
    const std::string text = html_escape(link);
    if (!web_link.full_match(link)) return text;
    return fmt::format("<a href=\"{0}\">{0}</a>", text);
}

}  // namespace

std::string scan_report_body(long limit, std::optional<Instant> stop_before, const std::vector<RecentMpec>& entries,
                             const std::vector<ScanSkippedItem>& skipped, std::string_view stop_reason) {
    std::string body;
    const std::optional<std::string> date_limit = iso_or_none(stop_before);
    body += fmt::format("<p>{}<br>{}<br>{}<br>{}</p>", trf("Requested: {}", limit), trf("Loaded: {}", entries.size()),
                        trf("Date limit: {}", html_escape(format_datetime(date_limit))),
                        trf("Stop reason: {}", stop_reason.empty() ? std::string(MISSING_TEXT)
                                                                   : html_escape(shown_scan_reason(stop_reason))));
    body += fmt::format("<p>{}</p>", trf("Resume file: {}", html_file_link(at_root(SCAN_RESUME_FILE))));

    body += fmt::format("<h2>{}</h2><table><tr><th>MPEC</th><th>URL</th><th>{}</th></tr>",
                        tr("Skipped or computed predecessors"), tr("Reason"));
    // With nothing skipped, one row spanning all three columns says so.
    if (skipped.empty()) body += fmt::format("<tr><td colspan=\"3\">{}</td></tr>", tr_ctx("skipped pages", "None"));
    for (const ScanSkippedItem& item : skipped) {
        body += fmt::format("<tr><td>{}</td><td>{}</td><td>{}</td></tr>", html_escape(item.mpec), html_escape(item.url),
                            html_escape(shown_scan_reason(item.reason)));
    }
    body += "</table>";

    body += fmt::format("<h2>{}</h2><table><tr><th>MPEC</th><th>URL</th><th>{}</th><th>{}</th></tr>",
                        tr("Last loaded MPECs"), tr("Date"), tr("Title"));
    // Only the tail of the list is shown, and since entries run newest first, these are the oldest
    // MPECs the walk reached. For example, with 150 entries and a constant of 20 the rows show
    // indices 130 to 149.
    const size_t first = entries.size() > SCAN_REPORT_LAST_ENTRIES ? entries.size() - SCAN_REPORT_LAST_ENTRIES : 0;
    for (size_t i = first; i < entries.size(); ++i) {
        const RecentMpec& entry = entries[i];
        body += fmt::format("<tr><td>{}</td><td>{}</td><td>{}</td><td>{}</td></tr>", html_escape(entry.mpec),
                            entry_link_cell(entry.link), html_escape(entry.listed_date), html_escape(entry.title));
    }
    body += "</table>";
    return body;
}

std::filesystem::path write_scan_report(long limit, std::optional<Instant> stop_before,
                                        const std::vector<RecentMpec>& entries,
                                        const std::vector<ScanSkippedItem>& skipped, std::string_view stop_reason) {
    // A scan that found what the last one found leaves its report as it is.
    const auto path = at_root(SCAN_REPORT_FILE);
    // The report file is rewritten only when the new page differs from the stored one.
    write_file_if_changed(path, html_page(tr("Orvanta scan report"),
                                          scan_report_body(limit, stop_before, entries, skipped, stop_reason)));
    return path;
}

}  // namespace orvanta
