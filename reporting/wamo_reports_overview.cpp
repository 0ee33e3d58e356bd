/*
 * Builds the HTML overview of the WAMO reports, one table row per record, from file paths derived
 * from each record's MPEC. A FileLinker probes each path and turns it into a link.
 * wamo_overview_body shares one linker and one set of translated words across all rows, while
 * wamo_overview_row makes fresh ones for a single row. write_wamo_reports_overview wraps the body
 * into the page and gives back whatever path write_html_report returns.
 */
#include "reporting/wamo_reports_overview.hpp"

#include <fmt/format.h>

#include "core/text.hpp"
#include "core/translate.hpp"
#include "findorb/findorb_workdir.hpp"
#include "formatting/html_report.hpp"
#include "formatting/value_format.hpp"
#include "mpec_page/cached_page.hpp"
#include "wamo/wamo_query.hpp"
#include "wamo/wamo_report.hpp"

namespace orvanta {

namespace fs = std::filesystem;

std::string_view wamo_overview_status_word(WamoStatusKind kind) {
    // TRANSLATORS: WAMO status of an MPEC in the overview of the WAMO reports.
    return kind == WamoStatusKind::complete ? tr_ctx("WAMO status", "complete") : wamo_status_kind_shown_label(kind);
}

namespace {

// The words every row shows, looked up once for all rows.
struct RowWords {
    // Translated once when a RowWords is made. The body passes one instance to every row.
    std::string report = tr("Report");
};

std::string overview_row(const CacheRecord& record, FileLinker& linker, const RowWords& words) {
    const fs::path page = cached_mpec_path(record);
    const fs::path html_report = wamo_report_html_path(record.mpec);
    const fs::path text_report = wamo_report_path(record.mpec);
    const fs::path wamo_answer = wamo_cache_path(record.mpec, WAMO_SCOPE_ALL);
    const fs::path findorb_folder = findorb_output_dir(record.mpec);
    const PathProbe html_probe = linker.probe(html_report);
    // This one probe decides both the status word and the "WAMO JSON" link, so the two cannot
    // disagree.
    const PathProbe answer_probe = linker.probe(wamo_answer);
    // The HTML report is preferred when it exists. Otherwise the text report is linked with
    // whatever its own probe gives.
    const std::string report = html_probe.exists ? linker.link(html_report, html_probe, words.report)
                                                 : linker.link(text_report, linker.probe(text_report), words.report);
    return fmt::format("<tr><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td></tr>",
                       linker.link(page, linker.probe(page), record.mpec), html_escape(record.object_name),
                       html_escape(wamo_overview_status_word(wamo_status_kind_for_record(record, answer_probe.exists))),
                       html_escape(format_datetime(record.last_submission_datetime)), report,
                       linker.link(wamo_answer, answer_probe, "WAMO JSON"),
                       linker.link(findorb_folder, linker.probe(findorb_folder), "Find_Orb"));
}

}  // namespace

// Makes a new linker and new words for a single row.
std::string wamo_overview_row(const CacheRecord& record) {
    FileLinker linker;
    return overview_row(record, linker, RowWords{});
}

std::string wamo_overview_body(RecordRange records) {
    const RowWords words;
    // The header cells follow the seven cells of overview_row in the same order.
    std::string body =
        "<p>" + html_escape(tr("A double click in the column Last submission makes missing single reports.")) +
        "</p><table><thead><tr>" +
        fmt::format("<th>MPEC</th><th>{}</th><th>{}</th><th>{}</th><th>{}</th><th>{}</th><th>Find_Orb</th>",
                    html_escape(tr("Object")), html_escape(tr("Status")), html_escape(tr("Last submission")),
                    html_escape(words.report), html_escape(tr_ctx("column heading", "WAMO cache"))) +
        "</tr></thead><tbody>";
    // One linker serves every row of the page.
    FileLinker linker;
    for (const auto& record : records) body += overview_row(record, linker, words);
    body += "</tbody></table>";
    return body;
}

fs::path write_wamo_reports_overview(RecordRange records) {
    return write_html_report(html_report_path("wamo_berichte"), tr("WAMO reports"), wamo_overview_body(records));
}

}  // namespace orvanta
