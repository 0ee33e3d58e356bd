#include "build_website/website_table.hpp"

#include <algorithm>

#include "build_website/mpec_pages.hpp"
#include "build_website/web_text.hpp"
#include "core/language.hpp"
#include "core/translate.hpp"
#include "formatting/value_format.hpp"
#include "presentation/own_station_column.hpp"
#include "presentation/record_values.hpp"
#include "presentation/table_columns.hpp"
#include "wamo/wamo_status.hpp"

namespace orvanta {

namespace {

std::string joined(const std::vector<std::string>& texts) {
    std::string result;
    for (const auto& text : texts) {
        if (!result.empty()) result += ", ";
        result += text;
    }
    return result;
}

// Sorting rules of the script: numbers with an empty value as minus infinity (and anything that
// does not read as a number likewise); other types by the collation of the page's language with
// numeric digit runs, ignoring case and accents, falling back to the cell text when the sort value is empty.
// Ties keep their previous order in both directions.
constexpr std::string_view SORTABLE_SCRIPT = R"JS(<script>
(function () {
  var table = document.getElementById("mpec-table");
  if (!table) return;
  var headers = table.querySelectorAll("thead th");
  var collator = new Intl.Collator("de", {numeric: true, sensitivity: "base"});
  Array.prototype.forEach.call(headers, function (header, index) {
    header.addEventListener("click", function () {
      var type = header.getAttribute("data-type") || "text";
      var dir = header.classList.contains("sorted") && header.getAttribute("data-dir") === "\u25B2" ? "\u25BC" : "\u25B2";
      Array.prototype.forEach.call(headers, function (other) {
        other.classList.remove("sorted");
        other.setAttribute("data-dir", "");
      });
      header.classList.add("sorted");
      header.setAttribute("data-dir", dir);
      var body = table.tBodies[0];
      var items = Array.prototype.map.call(body.rows, function (row, position) {
        var cell = row.cells[index];
        var raw = cell ? cell.getAttribute("data-sort") || "" : "";
        var key;
        if (type === "number") {
          key = raw === "" ? -Infinity : Number(raw);
          if (isNaN(key)) key = -Infinity;
        } else {
          key = raw !== "" ? raw : (cell ? cell.textContent : "");
        }
        return {row: row, key: key, position: position};
      });
      var sign = dir === "\u25B2" ? 1 : -1;
      items.sort(function (a, b) {
        var order = type === "number" ? (a.key < b.key ? -1 : a.key > b.key ? 1 : 0) : collator.compare(a.key, b.key);
        return order * sign || a.position - b.position;
      });
      items.forEach(function (item) { body.appendChild(item.row); });
    });
  });
})();
</script>)JS";

// The table is written without line breaks; those of a hover text stand as references.
std::string line_breaks_as_references(std::string text) {
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at)) {
        text.replace(at, 1, "&#10;");
        at += 5;
    }
    return text;
}

}  // namespace

// Titles and hover texts are message ids; the table shows them translated.
const std::vector<ColumnDef>& column_defs() {
    static const std::vector<ColumnDef> columns{
        {"mpec", "MPEC", "text", N_("Minor Planet Electronic Circular, MPC publication number.")},
        // TRANSLATORS: column heading of the website's table
        {"object", N_("Object"), "text", N_("Official IAU designation from the MPC assignment.")},
        {"temp", "Temp", "text", N_("Earlier temporary NEOCP/PCCP tracklet designation.")},
        // TRANSLATORS: column heading of the website's table (first observation)
        {"first", N_("First obs."), "date", N_("Earliest astrometric observation published in the MPEC.")},
        // TRANSLATORS: column heading of the website's table (last observation)
        {"last_obs", N_("Last obs."), "date", N_("Latest astrometric observation published in the MPEC.")},
        // TRANSLATORS: column heading of the website's table (last submission to the MPC)
        {"last_sub", N_("Last sub."), "date",
         N_("Numerically highest WAMO submission time of all observations used in the MPEC.")},
        // TRANSLATORS: column heading of the website's table (first observation to last submission)
        {"span", N_("Time span"), "number", N_("Time between the first observation and the last WAMO submission.")},
        // TRANSLATORS: column heading of the website's table (number of observations)
        {"obs", N_("Obs."), "number", N_("Number of observation lines read from the MPEC.")},
        // TRANSLATORS: column heading of the website's table (publication date)
        {"pub", N_("Publ. date"), "date", N_("Issued time from the MPEC header in UT.")},
        // TRANSLATORS: column heading of the website's table (publication minus first observation)
        {"pub_first", N_("Publ.-First"), "number", N_("Publication time minus first observation.")},
        // TRANSLATORS: column heading of the website's table (publication minus last submission)
        {"pub_sub", N_("Publ.-Sub."), "number", N_("Publication time minus last submission.")},
        {"unc", "Unc.", "number", N_("Find_Orb U value from the local orbit context.")},
        {"uncm", "UncM", "number",
         N_("U value taken directly from the MPEC's orbit block; the website's plots use exactly this value.")},
        {"dunc", "dUnc", "number", N_("Difference Unc. minus UncM.")},
        // TRANSLATORS: column heading of the website's table
        {"rms", N_("Residual RMS"), "number", N_("RMS of the residuals in arcseconds.")},
        {"wamo", "WAMO", "text", N_("Status of the WAMO all evaluation: OK, partial, missing or error.")},
        // TRANSLATORS: column heading of the website's table
        {"source", N_("Source"), "text", N_("NEOCP or PCCP context.")},
    };
    return columns;
}

std::string column_title(const ColumnDef& column) {
    return tr_text(std::string(column.title));
}

std::string column_help(const ColumnDef& column) {
    return tr_text(std::string(column.help));
}

std::string column_header_html(const ColumnDef& column) {
    return "<th data-type=\"" + safe(column.type) + "\" title=\"" + safe(column_help(column)) + "\">" +
           safe(column_title(column)) + "</th>";
}

std::vector<TableCell> record_cells(const CacheRecord& record) {
    const std::string temp = joined(record.temp_designations);
    const auto span = submission_span_days(record);
    const auto delta = uncertainty_delta(record);
    const std::string wamo(wamo_status_cell_text(wamo_status_kind_for_record(record)));
    const auto date = [](std::string_view key, const std::optional<std::string>& timestamp) {
        return TableCell{key, format_web_datetime(timestamp), sort_datetime(timestamp)};
    };
    const auto hours = [](std::string_view key, std::optional<double> days) {
        return TableCell{key, format_hours_from_days(days), sort_number(days)};
    };
    return {
        {"mpec", record.mpec, record.mpec},
        {"object", record.object_name, record.object_name},
        {"temp", temp.empty() ? "-" : temp, temp},
        date("first", record.first_observation),
        date("last_obs", record.last_observation),
        date("last_sub", record.last_submission_datetime),
        hours("span", span),
        {"obs", std::to_string(record.observation_count),
         sort_number(static_cast<double>(record.observation_count))},
        date("pub", record.publication_datetime),
        hours("pub_first", record.days_pub_minus_first),
        hours("pub_sub", record.days_pub_minus_last_submission),
        {"unc", format_ephemeris_uncertainty(record.ephemeris_uncertainty), sort_number(record.ephemeris_uncertainty)},
        {"uncm", format_ephemeris_uncertainty(record.mpec_uncertainty), sort_number(plot_uncertainty(record))},
        {"dunc", format_signed_number(delta), sort_number(delta)},
        {"rms", format_residual_rms(record.residual_rms), sort_number(residual_rms_value(record))},
        {"wamo", wamo, wamo},
        {"source", record.source, record.source},
    };
}

const ColumnDef& own_column_def() {
    // TRANSLATORS: column heading of the website's table: the observer's own stations
    static const ColumnDef column{OWN_COLUMN_ID, N_("Own"), "number",
                                  N_("Publication time minus last submission of the own stations; - without an own "
                                     "observation or submission time. Hover text of the cell: the own observations "
                                     "and their submissions.")};
    return column;
}

OwnCell own_cell(const CacheRecord& record, const OwnStationTable& own) {
    const OwnStationFigures* figures = own.find(record.mpec);
    return {own_station_cell_text(figures), sort_number(own_station_delay_days(figures)),
            own_station_hover(figures, own.stations())};
}

std::string table_html(const std::vector<CacheRecord>& records, const WebsiteProgressFn& progress,
                       std::optional<long> progress_total, const OwnStationTable* own) {
    const bool with_own = own != nullptr && own->active();
    std::string html = "<table id=\"mpec-table\"><thead><tr>";
    for (const ColumnDef& column : column_defs()) {
        html += column_header_html(column);
        if (with_own && column.key == "pub_sub") html += column_header_html(own_column_def());
    }
    html += "</tr></thead><tbody>";

    const long total =
        std::max(1L, progress_total && *progress_total != 0 ? *progress_total : static_cast<long>(records.size()));
    long row_number = 0;
    for (const CacheRecord& record : records) {
        ++row_number;
        html += "<tr>";
        for (const TableCell& cell : record_cells(record)) {
            if (cell.key == "mpec") {
                // The MPEC leads to its page on the website.
                html += "<td data-sort=\"" + safe(cell.sort) + "\"><a href=\"" + safe(mpec_page_link(record.mpec)) +
                        "\">" + safe(cell.text) + "</a></td>";
                continue;
            }
            html += "<td data-sort=\"" + safe(cell.sort) + "\">" + safe(cell.text) + "</td>";
            if (with_own && cell.key == "pub_sub") {
                const OwnCell extra = own_cell(record, *own);
                html += "<td data-sort=\"" + safe(extra.sort) + "\" title=\"" + line_breaks_as_references(safe(extra.hover)) +
                        "\">" + safe(extra.text) + "</td>";
            }
        }
        html += "</tr>";
        if (progress) progress(std::min(row_number, total), total);
    }
    html += "</tbody></table>";
    return html;
}

std::string sortable_script(std::string_view table_id) {
    std::string script(SORTABLE_SCRIPT);
    constexpr std::string_view placeholder = "\"mpec-table\"";
    // The id stands in a JavaScript string: only the characters of the builder's own ids pass.
    std::string id;
    for (const char c : table_id) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-') id += c;
    }
    script.replace(script.find(placeholder), placeholder.size(), "\"" + id + "\"");
    // The collation follows the language of the page.
    constexpr std::string_view collation = "Intl.Collator(\"de\"";
    script.replace(script.find(collation), collation.size(),
                   fmt::format("Intl.Collator(\"{}\"", language_code(current_language())));
    return script;
}

}  // namespace orvanta
