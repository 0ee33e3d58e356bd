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
#include "formatting/value_format.hpp"
#include "mpc/mpec_identifiers.hpp"
#include "presentation/own_station_column.hpp"
#include "presentation/record_values.hpp"
#include "reporting/station_statistics.hpp"
#include "wamo/wamo_status.hpp"

namespace orvanta {

namespace {

using Rows = std::vector<std::pair<std::string, std::string>>;

std::string web_time(const std::optional<std::string>& timestamp) {
    const std::string text = format_web_datetime(timestamp);
    return text == "-" ? text : text + " UT";
}

std::string web_time(const std::optional<Instant>& moment) {
    return moment ? web_time(std::optional<std::string>(iso_text(*moment))) : std::string("-");
}

std::string or_dash(const std::string& text) { return text.empty() ? "-" : text; }

// A table of label and value; the values are HTML already.
std::string facts(const Rows& rows) {
    std::string html = "<table class=\"facts\">";
    for (const auto& [label, value] : rows) html += fmt::format("<tr><th>{}</th><td>{}</td></tr>", safe(label), value);
    return html + "</table>";
}

std::string station_text(const std::string& code, const ObservatoryNames& names) {
    if (code.empty()) return "-";
    const std::string name = observatory_name(names, code);
    return name.empty() ? code : fmt::format("{} ({})", code, name);
}

const Json* field(const Json& row, const char* key) {
    if (!row.is_object()) return nullptr;
    const auto it = row.find(key);
    return it == row.end() ? nullptr : &*it;
}

std::optional<double> number_field(const Json& row, const char* key) {
    const Json* value = field(row, key);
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
std::string submissions_html(const CacheRecord& record, const ObservatoryNames& names) {
    const Json& rows = record.discovery_residual_table;
    if (!rows.is_array() || rows.empty()) {
        return "<p>Für den Entdeckungsblock dieses MPEC liegen keine WAMO-Einsendungen vor.</p>";
    }
    std::string html =
        "<div class=\"table-wrap\"><table><thead><tr><th>Einsendung (UT)</th><th>Stunden nach der ersten "
        "Einsendung</th><th>Beobachtungen</th><th>Stationen</th><th>RMS</th></tr></thead><tbody>";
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

std::string own_html(const CacheRecord& record, const OwnStationTable& own) {
    std::string stations;
    for (const std::string& code : own.stations()) stations += (stations.empty() ? "" : ", ") + code;
    const OwnStationFigures* figures = own.find(record.mpec);
    if (figures == nullptr) {
        return fmt::format("<p>{}</p>",
                           safe(fmt::format("Keine Beobachtung der eigenen Stationen ({}) in diesem MPEC.", stations)));
    }
    return facts({
        {"Eigene Stationen", safe(stations)},
        {"Eigene Beobachtungen", safe(std::to_string(figures->observation_count()))},
        {"Erste eigene Beobachtung", safe(web_time(figures->first_observation))},
        {"Letzte eigene Beobachtung", safe(web_time(figures->last_observation))},
        {"Letzte eigene Einsendung", safe(web_time(figures->last_submission))},
        {"Publikation minus letzte eigene Einsendung", safe(own_station_cell_text(figures))},
    });
}

}  // namespace

std::string mpec_page_file_name(std::string_view mpec) {
    std::string name;
    for (const char c : mpec) {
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
    if (!record.link.empty()) return record.link;
    return mpec_link_for_designation(record.mpec).value_or(recent_mpecs_url());
}

std::string mpec_page_html(const CacheRecord& record, const ObservatoryNames& names, const OwnStationTable* own) {
    const std::string heading = feed_entry_title(record);
    const std::string mpc = fmt::format("<a href=\"{}\">{}</a>", safe(mpc_page_url(record)), safe("MPEC beim MPC"));
    const std::string back = fmt::format("<a href=\"../index.html#tabelle\">{}</a>", safe("Zurück zur Tabelle"));
    std::string temp;
    for (const std::string& designation : record.temp_designations) temp += (temp.empty() ? "" : ", ") + designation;

    std::string content = fmt::format("<p>{} · {}</p><h2>{}</h2>", back, mpc, safe(heading));
    content += facts({
        {"MPEC", fmt::format("<a href=\"{}\">{}</a>", safe(mpc_page_url(record)), safe(record.mpec))},
        {"Titel", safe(or_dash(record.title))},
        {"Objekt", safe(or_dash(record.object_name))},
        {"Temporäre Bezeichnungen", safe(or_dash(temp))},
        {"Quelle", safe(or_dash(record.source))},
        {"Publikation", safe(web_time(record.publication_datetime))},
        {"Erste Beobachtung", safe(web_time(record.first_observation))},
        {"Letzte Beobachtung", safe(web_time(record.last_observation))},
        {"Letzte Einsendung (WAMO)", safe(web_time(record.last_submission_datetime))},
        {"Beobachtungen im MPEC", safe(std::to_string(record.observation_count))},
        {"Entdeckungsstation", safe(station_text(discovery_station(record), names))},
    });
    content += "<h2 id=\"verzoegerungen\">Verzögerungen</h2>";
    content += facts({
        {"Publikation minus erste Beobachtung", safe(format_hours_from_days(pub_minus_first_days(record)))},
        {"Publikation minus letzte Beobachtung", safe(format_hours_from_days(pub_minus_last_days(record)))},
        {"Publikation minus letzte Einsendung", safe(format_hours_from_days(pub_minus_last_submission_days(record)))},
    });
    content += "<p>Stunden:Minuten.</p>";
    if (own != nullptr && own->active()) {
        content += "<h2 id=\"eigene\">Eigene Stationen</h2>" + own_html(record, *own);
    }
    content += "<h2 id=\"findorb\">Find_Orb</h2>";
    content += facts({
        {"RMS der Residuen (Bogensekunden)", safe(format_residual_rms(record.residual_rms))},
        {"U-Wert (Unc.)", safe(format_ephemeris_uncertainty(record.ephemeris_uncertainty))},
        {"U-Wert aus dem MPEC (UncM)", safe(format_ephemeris_uncertainty(record.mpec_uncertainty))},
        {"dUnc", safe(format_signed_number(uncertainty_delta(record)))},
    });
    content += "<h2 id=\"wamo\">WAMO-Einsendungen</h2>";
    content += fmt::format("<p>{}</p>", safe(fmt::format("Status der WAMO-Auswertung: {}. Die Zeilen sind die "
                                                         "Einsendungen mit Beobachtungen des Entdeckungsblocks.",
                                                         wamo_status_label(record))));
    content += submissions_html(record, names);
    content += fmt::format("<p>{} · {} · <a href=\"../grafiken.html\">{}</a></p>", back, mpc, safe("Grafiken"));

    PageMeta page;
    page.title = heading + " · Orvanta";
    page.description = fmt::format("{}, veröffentlicht {}. {}", heading, web_time(record.publication_datetime),
                                   feed_entry_summary(record));
    page.path = mpec_page_link(record.mpec);
    page.shared_style = true;
    return website_page(page, content);
}

std::vector<std::string> write_mpec_pages(const std::vector<CacheRecord>& records, const ObservatoryNames& names,
                                          const OwnStationTable* own) {
    StagedFolder folder(at_root(MPEC_PAGES_DIR));
    std::vector<std::string> pages;
    std::set<std::string_view> written;
    for (const CacheRecord& record : records) {
        if (!written.insert(record.mpec).second) continue;
        folder.write(mpec_page_file_name(record.mpec), mpec_page_html(record, names, own));
        pages.push_back(mpec_page_link(record.mpec));
    }
    folder.commit();
    return pages;
}

}  // namespace orvanta
