#include "reporting/wamo_reports_overview.hpp"

#include <fmt/format.h>

#include <system_error>

#include "core/text.hpp"
#include "findorb/findorb_workdir.hpp"
#include "formatting/html_report.hpp"
#include "formatting/value_format.hpp"
#include "mpec_page/cached_page.hpp"
#include "wamo/wamo_query.hpp"
#include "wamo/wamo_report.hpp"

namespace orvanta {

namespace fs = std::filesystem;

std::string_view wamo_overview_status_word(WamoStatusKind kind) {
    switch (kind) {
        case WamoStatusKind::complete: return "vollstaendig";
        case WamoStatusKind::partial: return "teilweise";
        case WamoStatusKind::missing: return "fehlt";
        case WamoStatusKind::error: return "Fehler";
    }
    return "fehlt";
}

std::string wamo_overview_row(const CacheRecord& record) {
    const fs::path html_report = wamo_report_html_path(record.mpec);
    std::error_code error;
    const fs::path report = fs::exists(html_report, error) ? html_report : wamo_report_path(record.mpec);
    return fmt::format(
        "<tr><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td></tr>",
        html_file_link(cached_mpec_path(record), record.mpec), html_escape(record.object_name),
        html_escape(wamo_overview_status_word(wamo_status_kind_for_record(record))),
        html_escape(format_datetime(record.last_submission_datetime)), html_file_link(report, "Bericht"),
        html_file_link(wamo_cache_path(record.mpec, WAMO_SCOPE_ALL), "WAMO JSON"),
        html_file_link(findorb_output_dir(record.mpec), "Find_Orb"));
}

std::string wamo_overview_body(const std::vector<CacheRecord>& records) {
    std::string body =
        "<p>Doppelklick in der Spalte Letzte Einsendung erzeugt fehlende Einzelberichte.</p><table><thead><tr>"
        "<th>MPEC</th><th>Objekt</th><th>Status</th><th>Letzte Einsendung</th><th>Bericht</th><th>WAMO Cache</th>"
        "<th>Find_Orb</th></tr></thead><tbody>";
    for (const auto& record : records) body += wamo_overview_row(record);
    body += "</tbody></table>";
    return body;
}

fs::path write_wamo_reports_overview(const std::vector<CacheRecord>& records) {
    return write_html_report(html_report_path("wamo_berichte"), "WAMO-Berichte", wamo_overview_body(records));
}

}  // namespace orvanta
