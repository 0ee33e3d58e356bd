/*
 * Writes one HTML page per MPEC into the website's mpec folder, showing a record's identifiers,
 * times, delays, own-station figures, Find_Orb values and the WAMO submissions of its discovery
 * block. write_mpec_pages looks up the fixed texts once in MpecPageTexts, renders each distinct
 * MPEC through page_html and writes it into a StagedFolder, calling commit only after the last
 * page. mpec_page_link builds on mpec_page_file_name and serves both as each page's own path and
 * as the entry in the returned list. Text is escaped with safe before it reaches the markup, and
 * facts takes its values as finished HTML.
 */
#include "build_website/mpec_pages.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "build_website/news_feed.hpp"
#include "build_website/site_head.hpp"
#include "build_website/staged_folder.hpp"
#include "build_website/web_text.hpp"
#include "build_website/website_pages.hpp"
#include "core/paths.hpp"
#include "core/settings.hpp"
#include "core/translate.hpp"
#include "formatting/value_format.hpp"
#include "mpc/mpec_identifiers.hpp"
#include "presentation/own_station_column.hpp"
#include "presentation/record_values.hpp"
#include "presentation/table_columns.hpp"
#include "reporting/station_statistics.hpp"
#include "wamo/wamo_status.hpp"

namespace orvanta {

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

// The pages' fixed texts in the language in use, looked up once for all pages of a build.
struct MpecPageTexts {
    // Every member is filled by tr when the struct is constructed, so the language must already be
    // chosen; mpec_page_html builds a new set per call, while write_mpec_pages shares one for the
    // whole build.
    std::string to_mpc = tr("MPEC at the MPC");
    std::string back = tr("Back to the table");
    std::string title = tr("Title");
    std::string object = tr("Object");
    std::string temporary = tr("Temporary designations");
    std::string source = tr("Source");
    std::string publication = tr("Publication");
    std::string first_observation = tr("First observation");
    std::string last_observation = tr("Last observation");
    std::string last_submission = tr("Last submission (WAMO)");
    std::string observations = tr("Observations in the MPEC");
    std::string discovery_station = tr("Discovery station");
    std::string delays = tr("Delays");
    std::string pub_minus_first = tr("Publication minus first observation");
    std::string pub_minus_last = tr("Publication minus last observation");
    std::string pub_minus_submission = tr("Publication minus last submission");
    std::string hours_minutes = tr("Hours:minutes.");
    std::string own_stations = tr("Own stations");
    std::string own_observations = tr("Own observations");
    std::string own_first = tr("First own observation");
    std::string own_last = tr("Last own observation");
    std::string own_submission = tr("Last own submission");
    std::string own_delay = tr("Publication minus last own submission");
    std::string rms = tr("RMS of the residuals (arcseconds)");
    std::string unc = tr("U value (Unc.)");
    std::string uncm = tr("U value from the MPEC (UncM)");
    std::string submissions = tr("WAMO submissions");
    std::string no_submissions = tr("No WAMO submissions are known for the discovery block of this MPEC.");
    // TRANSLATORS: column headings of an MPEC page's table of WAMO submissions
    std::string submitted = tr("Submission (UT)");
    std::string hours_after_first = tr("Hours after the first submission");
    std::string observations_heading = tr("Observations");
    std::string stations_heading = tr("Stations");
    std::string plots = tr("Plots");
    // The frame's links get the "../" prefix because the pages sit one level below website/.
    PageFrame frame = page_frame("../");  // every page stands in website/mpec/
};

// format_web_datetime gives "-" for a missing time; only real times get the " UT" suffix.
std::string web_time(const std::optional<std::string>& timestamp) {
    const std::string text = format_web_datetime(timestamp);
    return text == "-" ? text : text + " UT";
}

std::string web_time(const std::optional<Instant>& moment) {
    // A present Instant goes through its ISO text, so both overloads format times the same way.
    return moment ? web_time(std::optional<std::string>(iso_text(*moment))) : std::string("-");
}

std::string or_dash(const std::string& text) { return text.empty() ? "-" : text; }

// A table of label and value; the values are HTML already.
std::string facts(const Rows& rows) {
    std::string html = "<table class=\"facts\">";
    // Only labels are escaped here; every caller must pass values it has already run through safe.
    for (const auto& [label, value] : rows) html += fmt::format("<tr><th>{}</th><td>{}</td></tr>", safe(label), value);
    return html + "</table>";
}

std::string station_text(const std::string& code, const ObservatoryNames& names) {
    if (code.empty()) return "-";
    const std::string name = observatory_name(names, code);
    // A code without a known name is shown bare; a code "A01" named "X" shows as "A01 (X)".
    return name.empty() ? code : fmt::format("{} ({})", code, name);
}

const Json* field(const Json& row, const char* key) {
    // A non-object row or a missing key gives nullptr, so malformed entries in the residual table
    // show as "-" rather than throwing.
    if (!row.is_object()) return nullptr;
    const auto it = row.find(key);
    return it == row.end() ? nullptr : &*it;
}

std::optional<double> number_field(const Json& row, const char* key) {
    const Json* value = field(row, key);
    // Only JSON numbers count; a number stored as a string gives none.
    if (value == nullptr || !value->is_number()) return std::nullopt;
    return value->get<double>();
}

std::optional<std::string> text_field(const Json& row, const char* key) {
    const Json* value = field(row, key);
    if (value == nullptr || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

// The stations of a submission's observations, each once, in order.
std::string row_stations(const Json& row, const ObservatoryNames& names) {
    const Json* observations = field(row, "observations");
    if (observations == nullptr || !observations->is_array()) return "-";
    std::vector<std::string> seen;
    for (const Json& observation : *observations) {
        const auto station = text_field(observation, "station");
        // Missing, empty and repeated stations are skipped, and the linear search keeps first-seen
        // order: observations at A01, B02, A01 give "A01, B02".
        if (!station || station->empty() || std::find(seen.begin(), seen.end(), *station) != seen.end()) continue;
        seen.push_back(*station);
    }
    std::string text;
    for (const std::string& station : seen) {
        if (!text.empty()) text += ", ";
        text += station_text(station, names);
    }
    return or_dash(text);
}

// One row per WAMO submission of the discovery block.
std::string submissions_html(const CacheRecord& record, const ObservatoryNames& names, const MpecPageTexts& texts) {
    const Json& rows = record.discovery_residual_table;
    // A table that is not an array, or is empty, gives the explanatory paragraph instead of an
    // empty table.
    if (!rows.is_array() || rows.empty()) return fmt::format("<p>{}</p>", safe(texts.no_submissions));
    std::string html = fmt::format(
        "<div class=\"table-wrap\"><table><thead><tr><th>{}</th><th>{}</th><th>{}</th><th>{}</th><th>RMS</th></tr>"
        "</thead><tbody>",
        safe(texts.submitted), safe(texts.hours_after_first), safe(texts.observations_heading),
        safe(texts.stations_heading));
    for (const Json& row : rows) {
        const auto count = number_field(row, "observation_count");
        html += fmt::format("<tr><td>{}</td><td>{}</td><td>{}</td><td>{}</td><td>{}</td></tr>",
                            safe(web_time(text_field(row, "submitted_at"))),
                            safe(format_hours(number_field(row, "hours_since_first_submission"))),
                            safe(count ? fmt::format("{:.0f}", *count) : std::string("-")),
                            safe(row_stations(row, names)), safe(format_residual_rms(number_field(row, "residual_rms"))));
    }
    return html + "</tbody></table></div>";
}

std::string own_html(const CacheRecord& record, const OwnStationTable& own, const MpecPageTexts& texts) {
    std::string stations;
    for (const std::string& code : own.stations()) stations += (stations.empty() ? "" : ", ") + code;
    // With no figures for this MPEC, the section names the own station codes so the reader sees
    // which stations were checked.
    const OwnStationFigures* figures = own.find(record.mpec);
    if (figures == nullptr) {
        // TRANSLATORS: {} is the list of the own station codes
        return fmt::format("<p>{}</p>", safe(trf("No observation of the own stations ({}) in this MPEC.", stations)));
    }
    return facts({
        {texts.own_stations, safe(stations)},
        {texts.own_observations, safe(std::to_string(figures->observation_count()))},
        {texts.own_first, safe(web_time(figures->first_observation))},
        {texts.own_last, safe(web_time(figures->last_observation))},
        {texts.own_submission, safe(web_time(figures->last_submission))},
        {texts.own_delay, safe(own_station_cell_text(figures))},
    });
}

std::string page_html(const CacheRecord& record, const ObservatoryNames& names, const OwnStationTable* own,
                      const MpecPageTexts& texts) {
    // The heading is reused as the page heading, in the title and in the description.
    const std::string heading = feed_entry_title(record);
    const std::string mpc = fmt::format("<a href=\"{}\">{}</a>", safe(mpc_page_url(record)), safe(texts.to_mpc));
    // The back link is relative to mpec/ and jumps to the table anchor of the main page.
    const std::string back = fmt::format("<a href=\"../index.html#tabelle\">{}</a>", safe(texts.back));
    std::string temp;
    for (const std::string& designation : record.temp_designations) temp += (temp.empty() ? "" : ", ") + designation;

    std::string content = fmt::format("<p>{} · {}</p><h2>{}</h2>", back, mpc, safe(heading));
    content += facts({
        {"MPEC", fmt::format("<a href=\"{}\">{}</a>", safe(mpc_page_url(record)), safe(record.mpec))},
        {texts.title, safe(or_dash(record.title))},
        {texts.object, safe(or_dash(record.object_name))},
        {texts.temporary, safe(or_dash(temp))},
        {texts.source, safe(or_dash(record.source))},
        {texts.publication, safe(web_time(record.publication_datetime))},
        {texts.first_observation, safe(web_time(record.first_observation))},
        {texts.last_observation, safe(web_time(record.last_observation))},
        {texts.last_submission, safe(web_time(record.last_submission_datetime))},
        {texts.observations, safe(std::to_string(record.observation_count))},
        {texts.discovery_station, safe(station_text(discovery_station(record), names))},
    });
    content += fmt::format("<h2 id=\"verzoegerungen\">{}</h2>", safe(texts.delays));
    content += facts({
        {texts.pub_minus_first, safe(format_hours_from_days(pub_minus_first_days(record)))},
        {texts.pub_minus_last, safe(format_hours_from_days(pub_minus_last_days(record)))},
        {texts.pub_minus_submission, safe(format_hours_from_days(pub_minus_last_submission_days(record)))},
    });
    content += fmt::format("<p>{}</p>", safe(texts.hours_minutes));
    // The own-station section appears only when a table is given and active; a null pointer hides
    // it.
    if (own != nullptr && own->active()) {
        content += fmt::format("<h2 id=\"eigene\">{}</h2>", safe(texts.own_stations)) + own_html(record, *own, texts);
    }
    content += "<h2 id=\"findorb\">Find_Orb</h2>";
    content += facts({
        {texts.rms, safe(format_residual_rms(record.residual_rms))},
        {texts.unc, safe(format_ephemeris_uncertainty(record.ephemeris_uncertainty))},
        {texts.uncm, safe(format_ephemeris_uncertainty(record.mpec_uncertainty))},
        {"dUnc", safe(format_signed_number(uncertainty_delta(record)))},
    });
    content += fmt::format("<h2 id=\"wamo\">{}</h2>", safe(texts.submissions));
    // TRANSLATORS: {} is the WAMO status (OK, partial, missing or error)
    content += fmt::format("<p>{}</p>", safe(trf("Status of the WAMO evaluation: {}. The rows are the submissions "
                                                 "with observations of the discovery block.",
                                                 wamo_status_cell_text(wamo_status_kind_for_record(record)))));
    content += submissions_html(record, names, texts);
    // The back, MPC and plots links are repeated below the long tables.
    content += fmt::format("<p>{} · {} · <a href=\"../grafiken.html\">{}</a></p>", back, mpc, safe(texts.plots));

    PageMeta page;
    page.title = heading + " · Orvanta";
    const std::string published = web_time(record.publication_datetime);
    // TRANSLATORS: the page's description: the MPEC's heading, its publication time, then the delays
    page.description = trf("{}, published {}. {}", heading, published, feed_entry_summary(record));
    // The page's own path comes from mpec_page_link, so it matches the link in the list returned
    // by write_mpec_pages.
    page.path = mpec_page_link(record.mpec);
    page.shared_style = true;
    return website_page(page, content, {}, texts.frame);
}

}  // namespace

std::string mpec_page_file_name(std::string_view mpec) {
    std::string name;
    for (const char c : mpec) {
        // Only ASCII letters, digits, '-' and '.' are kept; every other byte becomes '_' and two
        // hex digits, so a space gives "_20" and '/' gives "_2F". Because '_' itself is escaped
        // (as "_5F"), different designations never share a file name.
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.') {
            name += c;
        } else {
            name += fmt::format("_{:02X}", static_cast<unsigned char>(c));
        }
    }
    return name + ".html";
}

std::string mpec_page_link(std::string_view mpec) { return "mpec/" + mpec_page_file_name(mpec); }

std::string mpc_page_url(const CacheRecord& record) {
    // A stored link wins; otherwise a link derived from the designation, and when none can be
    // derived, the list of recent MPECs.
    if (!record.link.empty()) return record.link;
    return mpec_link_for_designation(record.mpec).value_or(recent_mpecs_url());
}

std::string mpec_page_html(const CacheRecord& record, const ObservatoryNames& names, const OwnStationTable* own) {
    // A fresh set of texts is built for each call, so it follows the language in use at that
    // moment.
    return page_html(record, names, own, MpecPageTexts{});
}

std::vector<std::string> write_mpec_pages(const std::vector<CacheRecord>& records, const ObservatoryNames& names,
                                          const OwnStationTable* own) {
    // Pages are written through the StagedFolder and committed once after the loop; an exception
    // while rendering means commit is never called.
    StagedFolder folder(at_root(MPEC_PAGES_DIR));
    const MpecPageTexts texts;
    std::vector<std::string> pages;
    // The views point into the records' mpec strings, which outlive the loop; a repeated MPEC
    // keeps the page of its first record.
    std::set<std::string_view> written;
    for (const CacheRecord& record : records) {
        if (!written.insert(record.mpec).second) continue;
        folder.write(mpec_page_file_name(record.mpec), page_html(record, names, own, texts));
        pages.push_back(mpec_page_link(record.mpec));
    }
    folder.commit();
    // One link per distinct MPEC, in the order the MPECs first appear in records.
    return pages;
}

}  // namespace orvanta
