#include "build_website/website_pages.hpp"

#include <fmt/format.h>

#include "build_website/file_facts.hpp"
#include "build_website/news_feed.hpp"
#include "build_website/web_text.hpp"
#include "build_website/website_layout.hpp"
#include "build_website/website_table.hpp"
#include "core/constants.hpp"
#include "core/paths.hpp"
#include "core/settings.hpp"
#include "record_store/cache_stats.hpp"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

// The column layout of wide screens; below 800 pixels the navigation becomes a bar at the top
// with a menu button (a check box, so that it works without script), tables and plots keep to
// the width of the screen, and wide tables scroll in their own box with the first column in view.
constexpr std::string_view PAGE_CSS =
    "body{margin:0;font-family:\"Segoe UI\",Arial,sans-serif;font-size:16px;background:#f5f6f8;color:#17212b;"
    "line-height:1.45;-webkit-text-size-adjust:100%;text-size-adjust:100%}"
    "nav{position:fixed;left:0;top:0;bottom:0;width:250px;box-sizing:border-box;background:#12202f;color:#f5f7fa;"
    "padding:18px 14px;overflow-y:auto}"
    "nav h1{margin:0 0 18px;font-size:22px}"
    "nav a{display:block;color:#d7e7f5;text-decoration:none;padding:7px 0;"
    "border-bottom:1px solid rgba(255,255,255,.08)}"
    "nav .group{margin-top:13px;color:#98afc3;font-size:12px;text-transform:uppercase;letter-spacing:.04em}"
    "nav .sub{padding-left:13px;font-size:14px}"
    ".menu-toggle{position:absolute;opacity:0;width:1px;height:1px;margin:0}"
    ".menu-button{display:none}"
    "main{margin-left:280px;padding:26px 34px 70px;overflow-wrap:break-word}"
    "h2{margin-top:34px;border-bottom:1px solid #d8dde3;padding-bottom:6px}"
    "a{color:#135f9f}"
    ".public-note{color:#b00020;font-weight:bold}"
    ".summary{display:grid;grid-template-columns:repeat(auto-fit,minmax(140px,1fr));gap:10px;margin-bottom:18px}"
    ".summary>div{background:white;border:1px solid #d8dee5;padding:10px;border-radius:6px}"
    ".downloads{display:grid;grid-template-columns:repeat(auto-fit,minmax(190px,1fr));gap:12px}"
    ".download-card{background:white;border:1px solid #d8dee5;border-radius:6px;padding:12px;min-width:0}"
    ".download-card strong{display:block;margin-bottom:4px}"
    ".download-card code{display:block;overflow-x:auto;white-space:nowrap;font-size:11px;margin-top:8px;"
    "background:#eef3f7;padding:5px}"
    ".table-wrap{overflow:auto;max-height:80vh;border:1px solid #d5dbe2;background:white}"
    "table{border-collapse:collapse;width:100%;background:white;font-size:14px}"
    "th,td{border:1px solid #d5dbe2;padding:4px 6px;white-space:nowrap;text-align:right}"
    "th{background:#e9eef4;position:sticky;top:0;z-index:2;cursor:pointer;user-select:none}"
    "th:hover{background:#dfe8f1}"
    "th.sorted::after{content:\" \" attr(data-dir);color:#456}"
    "th:nth-child(-n+3),td:nth-child(-n+3){text-align:left}"
    ".table-wrap td:first-child,.table-wrap th:first-child{position:sticky;left:0;z-index:1;background:white;"
    "box-shadow:inset -1px 0 #d5dbe2}"
    ".table-wrap th:first-child{z-index:3;background:#e9eef4}"
    ".facts{width:auto;max-width:100%}"
    ".facts th,.facts td{white-space:normal;text-align:left;vertical-align:top;cursor:auto}"
    ".facts th{position:static;background:#f3f6f9;font-weight:600}"
    ".plots{display:grid;grid-template-columns:repeat(2,minmax(0,1fr));gap:14px}"
    ".plot{display:block;background:white;border:1px solid #d8dee5;padding:10px;color:#17212b;text-decoration:none}"
    ".plot span{display:block;font-weight:600;margin-bottom:8px}"
    ".plot img{display:block;width:100%;height:auto}"
    ".plot:hover{border-color:#6aa7d8;box-shadow:0 0 0 2px rgba(31,119,180,.12)}"
    ".plot-card{margin:0;background:white;border:1px solid #d8dee5;padding:10px;min-width:0}"
    ".plot-card figcaption{display:flex;flex-wrap:wrap;justify-content:space-between;gap:4px 12px;"
    "margin-bottom:8px}"
    ".plot-card figcaption span{font-weight:600}"
    ".plot-svg{display:block;width:100%;height:auto}"
    ".plot-svg a:hover circle,.plot-svg a:focus circle{stroke:#12202f;stroke-width:2}"
    "@media (max-width:800px){"
    "nav{position:static;width:auto;display:flex;flex-wrap:wrap;align-items:center;padding:8px 14px;"
    "overflow:visible}"
    "nav h1{flex:1;margin:0;font-size:20px}"
    ".menu-button{display:block;cursor:pointer;user-select:none;color:#f5f7fa;border:1px solid #52657a;"
    "border-radius:6px;padding:6px 12px}"
    ".menu-toggle:focus-visible+.menu-button{outline:2px solid #6ec5ff}"
    "nav .links{display:none;flex-basis:100%;margin-top:8px}"
    ".menu-toggle:checked~.links{display:grid;grid-template-columns:repeat(auto-fill,minmax(150px,1fr));"
    "column-gap:14px}"
    "nav .group{grid-column:1/-1;margin-top:8px}"
    "nav .sub{font-size:16px;padding:9px 4px}"
    "main{margin-left:0;padding:14px 14px 50px}"
    ".plots{grid-template-columns:repeat(auto-fit,minmax(300px,1fr))}"
    "}";

struct NavLink {
    std::string_view group;  // starts a group when not empty
    std::string_view text;
    std::string_view target;
};

constexpr NavLink NAV_LINKS[] = {
    {"Auswertung", "Zweck", "index.html#zweck"},
    {"", "Datenquellen", "index.html#daten"},
    {"", "Vorgehen", "index.html#vorgehen"},
    {"", "Tabelle", "index.html#tabelle"},
    {"", "Find_Orb", "index.html#findorb"},
    {"", "WAMO", "index.html#wamo"},
    {"", "Export", "index.html#export"},
    {"Dateien", "Download", "index.html#download"},
    {"", "Grafiken", "grafiken.html"},
    {"", "Stationen", "stationen.html"},
    {"", "Datenstand", "datenstand.html"},
    {"", "JSON-Daten", "data/orvanta.json"},
    {"", "Feed (Atom)", "feed.xml"},
};

std::string link(std::string_view target, std::string_view text) {
    return fmt::format("<a href=\"{}\">{}</a>", safe(target), safe(text));
}

std::string section(std::string_view id, std::string_view heading, std::string_view content) {
    return fmt::format("<h2 id=\"{}\">{}</h2>{}", safe(id), safe(heading), content);
}

// Present and not null.
const FieldValue* stat(const FieldValue& value) {
    return value.present() && !value.is_null() ? &value : nullptr;
}

std::string stat_or(const FieldValue& value, std::string_view fallback) {
    return stat(value) ? stat_text(value.json()) : std::string(fallback);
}

// The first value that was given (present, not null and not a zero: 0, false or an empty text).
std::string first_given_stat(std::initializer_list<const FieldValue*> values) {
    for (const FieldValue* value : values) {
        if (value->given()) return stat_text(value->json());
    }
    return "-";
}

std::string size_and_checksum(const fs::path& path) {
    return fmt::format("{} / {}", human_size(path), sha256_if_exists(path));
}

fs::path website_file(std::string_view relative) { return at_root(WEBSITE_DIR) / relative; }

std::string summary_box(std::string_view number, std::string_view caption) {
    return fmt::format("<div><strong>{}</strong><br>{}</div>", safe(number), safe(caption));
}

std::string download_line() {
    if (fs::exists(website_file("downloads/OrvantaSetup.exe"))) {
        return link("downloads/OrvantaSetup.exe", "Setup herunterladen");
    }
    return safe("Setup wird nach dem Build ergänzt.");
}

// A card for a file below website/: with the file its title links to it and it shows its size
// and checksum, without it "Noch nicht gebaut.".
std::string file_card(const fs::path& path, std::string_view target, std::string_view title,
                      std::string_view description) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) {
        return fmt::format("<div class=\"download-card\"><strong>{}</strong><p>{}</p><p>{}</p></div>", safe(title),
                           safe(description), safe("Noch nicht gebaut."));
    }
    return fmt::format("<div class=\"download-card\"><strong>{}</strong><p>{}</p><p>{}</p><code>{}</code></div>",
                       link(target, title), safe(description), safe(fmt::format("Größe: {}", human_size(path))),
                       safe(fmt::format("SHA256 {}", sha256_if_exists(path))));
}

}  // namespace

std::string wamo_page_url() {
    return setting("ORVANTA_WAMO_PAGE_URL", "https://minorplanetcenter.net/wamo/");
}
std::string wamo_api_docs_url() {
    return setting("ORVANTA_WAMO_API_DOCS_URL", "https://docs.minorplanetcenter.net/mpc-ops-docs/apis/wamo/");
}
std::string find_orb_page_url() {
    return setting("ORVANTA_FIND_ORB_PAGE_URL", "https://www.projectpluto.com/find_orb.htm");
}
std::string tycho_tracker_page_url() {
    return setting("ORVANTA_TYCHO_TRACKER_PAGE_URL", "https://www.tycho-tracker.com/");
}

std::string_view page_css() { return PAGE_CSS; }

std::string nav_html(std::string_view root) {
    std::string html = "<nav><h1>Orvanta</h1><input type=\"checkbox\" id=\"menu\" class=\"menu-toggle\">"
                       "<label for=\"menu\" class=\"menu-button\">Menü</label><div class=\"links\">";
    for (const NavLink& entry : NAV_LINKS) {
        if (!entry.group.empty()) html += fmt::format("<div class=\"group\">{}</div>", safe(entry.group));
        html += fmt::format("<a class=\"sub\" href=\"{}{}\">{}</a>", safe(root), safe(entry.target), safe(entry.text));
    }
    html += "</div></nav>";
    return html;
}

std::string website_page(const PageMeta& page, std::string_view content, std::string_view after_main) {
    const std::string root = root_of(page.path);
    const std::string style = page.shared_style
                                  ? fmt::format("<link rel=\"stylesheet\" href=\"{}{}\">", safe(root), STYLE_SHEET_LINK)
                                  : fmt::format("<style>{}</style>", page_css());
    return fmt::format(
        "<!doctype html><html lang=\"de\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>{}</title>{}{}"
        "<link rel=\"alternate\" type=\"application/atom+xml\" title=\"{}\" href=\"{}{}\"></head>"
        "<body>{}<main>{}</main>{}</body></html>",
        safe(page.title), head_tags(page), style, safe(FEED_TITLE), safe(root), safe(FEED_LINK), nav_html(root), content,
        after_main);
}

std::string download_card(std::string_view file_name, std::string_view title, std::string_view description) {
    return file_card(website_file("downloads") / file_name, fmt::format("downloads/{}", file_name), title,
                     description);
}

std::string downloads_html(const std::optional<std::string>& debian_package) {
    std::string html = "<div class=\"downloads\">";
    html += download_card("OrvantaSetup.exe", "Windows-Setup",
                          "Installiert Orvanta mit Startmenü-Einträgen unter Quillmarsh.");
    html += download_card("OrvantaPortable.zip", "Portable ZIP",
                          "Enthält die gebaute Programmmappe zum lokalen Entpacken ohne Setup.");
    if (debian_package) {
        const std::string name = fs::path(*debian_package).filename().string();
        html += file_card(website_file(*debian_package), *debian_package, "Debian-Paket",
                          fmt::format("Für Debian und Ubuntu (amd64). Installieren mit: sudo apt install ./{}", name));
    }
    html += fmt::format(
        "<div class=\"download-card\"><strong>{}</strong><p>{}</p><p>{}</p><p>{}</p><p>{}<br>{}</p></div>",
        safe("Prüfsummen und Version"), link("versions.txt", "versions.txt"),
        link("downloads/SHA256SUMS.txt", "SHA256SUMS.txt"), safe(fmt::format("Version: {}", APP_VERSION)),
        safe(fmt::format("versions.txt: {}", human_size(at_root(WEBSITE_VERSIONS_FILE)))),
        safe(fmt::format("SHA256SUMS.txt: {}", human_size(website_file("downloads/SHA256SUMS.txt")))));
    html += "</div>";
    return html;
}

std::string stat_text(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
    if (value.is_null()) return "-";
    return value.dump();
}

std::string public_note_html(const RunStatistics& stats) {
    if (!stats.public_dataset_mpec_limit.given()) return "";
    return fmt::format(
        "<p class=\"public-note\">{}</p>",
        safe(fmt::format("Öffentlicher Datensatz: Diese Website wurde einmalig aus den letzten {} MPECs berechnet. Wer "
                         "aktuelle, vollständigere oder andere Grenzwerte benötigt, muss Orvanta lokal ausführen und "
                         "die Daten selbst neu berechnen.",
                         stat_text(stats.public_dataset_mpec_limit.json()))));
}

std::string data_status_html(const std::vector<CacheRecord>& records, const RunStatistics& stats,
                             const std::optional<std::string>& debian_package) {
    std::string hits = "-";
    if (stat(stats.last_run_matched_mpecs_cached)) {
        hits = stat_text(stats.last_run_matched_mpecs_cached.json());
    } else if (stat(stats.last_run_matched_mpecs)) {
        hits = stat_text(stats.last_run_matched_mpecs.json());
    }
    std::string rate = hit_rate_label(stats);
    if (constexpr std::string_view prefix = "Trefferquote: "; rate.starts_with(prefix)) rate.erase(0, prefix.size());

    const std::pair<std::string_view, std::string> rows[] = {
        {"App-Version", std::string(APP_VERSION)},
        {"Treffer-Datensätze in dieser Website", std::to_string(records.size())},
        {"Öffentlich angeforderte MPECs", first_given_stat({&stats.public_dataset_mpec_limit, &stats.requested_mpec_limit})},
        {"Gescannte MPECs laut Datensatz", stat_or(stats.recent_mpecs_scanned, "-")},
        {"Gecachte MPEC-Seiten im lokalen Cache", first_given_stat({&stats.cached_mpec_pages, &stats.all_mpec_pages_cached})},
        {"Trefferquote", rate},
        {"Letzter Lauf", fmt::format("{} gescannt, {} Treffer, Abbruch={}",
                                     stat_or(stats.last_run_recent_mpecs_scanned, "-"), hits,
                                     stat_or(stats.last_run_cancelled, "-"))},
        {"Übersprungene Scan-Seiten", stat_or(stats.scan_skipped_count, "0")},
        {"JSON-Daten", size_and_checksum(at_root(WEBSITE_SNAPSHOT_FILE))},
        {"Setup", size_and_checksum(website_file("downloads/OrvantaSetup.exe"))},
        {"Portable ZIP", size_and_checksum(website_file("downloads/OrvantaPortable.zip"))},
        {"versions.txt", human_size(at_root(WEBSITE_VERSIONS_FILE))},
        {"SHA256SUMS.txt", human_size(website_file("downloads/SHA256SUMS.txt"))},
    };
    std::string table = "<div class=\"table-wrap\"><table>";
    for (const auto& [name, value] : rows) table += fmt::format("<tr><th>{}</th><td>{}</td></tr>", safe(name), safe(value));
    if (debian_package) {
        table += fmt::format("<tr><th>{}</th><td>{}</td></tr>", safe("Debian-Paket"),
                             safe(size_and_checksum(website_file(*debian_package))));
    }
    table += "</table></div>";

    const std::string content = fmt::format(
        "<h2>Datenstand</h2><p>{}</p><p>{}</p>{}<h2>Dateien</h2><ul><li>{}</li><li>{}</li><li>{}</li></ul>",
        safe("Diese Seite dokumentiert den veröffentlichten Datensatz und die Download-Artefakte."),
        safe("Treffer-Datensätze sind nicht dasselbe wie gecachte MPEC-Seiten: Orvanta lädt viele MPEC-Seiten, behält "
             "in der Tabelle aber nur MPECs, die die MPC-Historie einem früheren NEOCP/PCCP-Objekt zuordnet."),
        table, link("versions.txt", "versions.txt"), link("downloads/SHA256SUMS.txt", "downloads/SHA256SUMS.txt"),
        link("data/orvanta.json", "data/orvanta.json"));
    return website_page({"Orvanta Datenstand",
                         "Datenstand der Orvanta-Website: Zahl der veröffentlichten Treffer, gescannte MPECs, "
                         "Trefferquote, letzter Lauf und die Prüfsummen der Downloads.",
                         "datenstand.html"},
                        content);
}

std::string help_page_html() {
    std::string content;
    content += section(
        "zweck", "Zweck",
        "<p>Orvanta liest MPECs, ordnet neue Objekte früheren NEOCP/PCCP-Bezeichnungen zu und zeigt die Zeit zwischen "
        "Beobachtung, Einsendung und Publikation. Das Beobachtungsdatum ist der Messzeitpunkt im MPEC. Das "
        "Einsendedatum stammt aus WAMO und beschreibt, wann der Beobachtungsblock beim MPC ankam.</p>");
    content += section(
        "daten", "Daten und Cache",
        fmt::format("<p>MPEC-Seiten, NEOCP/PCCP-Referenzen, {}-Antworten, WAMO-Berichte und Find_Orb-Ausgaben werden "
                    "lokal zwischengespeichert. WAMO steht für <em>Where Are My Observations</em>. Die alten "
                    "temporären Bezeichnungen stammen aus {} (Felder <code>trksub</code> und <code>iau_desig</code> "
                    "mit der MPEC-Referenz). MPECs ändern sich nach der Veröffentlichung nicht; vorhandene "
                    "WAMO-All-Berichte werden deshalb wiederverwendet, und nur neue oder fehlende MPECs werden erneut "
                    "an WAMO gesendet.</p>",
                    link(wamo_page_url(), "WAMO"),
                    link(previous_designations_url(), "MPC Previous NEOCP Designations")));
    content += section(
        "tabelle", "Tabelle",
        "<p>Die Tabelle ist sortierbar (Klick oder Antippen einer Spaltenüberschrift); jede Spaltenüberschrift erklärt "
        "ihre Spalte beim Darüberfahren. MPEC öffnet die Seite des MPEC auf dieser Website mit allen Zeiten, den "
        "WAMO-Einsendungen und dem Link zum MPC. Objekt zeigt die temporäre und die vorläufige Bezeichnung. Letzte Einsendung "
        "ist der numerisch höchste WAMO-Einsendezeitpunkt aller Beobachtungen des MPEC.</p>");
    content += section(
        "findorb", "Find_Orb",
        "<p>Find_Orb wird lokal gesucht und mit den Beobachtungen des MPEC gefüttert. Es liefert RMS, lokale "
        "Unc.-Angaben und Ephemeriden zum Publikationszeitpunkt. Die Ephemeride berechnet Find_Orb selbst: "
        "geozentrisch, stündlich, für zehn Tage ab der Publikationszeit des MPEC (UT). UncM stammt direkt aus dem "
        "Orbitblock des MPEC.</p>");
    content += section(
        "wamo", "WAMO",
        fmt::format("<p>{} wird mit allen im MPEC veröffentlichten Beobachtungen abgefragt. Der Bericht gruppiert die "
                    "Einsendungen nach Zeitstempel, Station und Beobachtungszeile. Für Letzte Einsendung zählt der "
                    "späteste Zeitstempel, nicht der Zeitpunkt der Entdeckungsbeobachtung.</p>",
                    link(wamo_page_url(), "WAMO")));
    content += section(
        "plots", "Grafiken",
        "<p>Die Grafiken stehen auf der Seite „Grafiken“ als Vektorgrafik; jeder Punkt nennt beim Darüberfahren oder "
        "Antippen sein MPEC, das Objekt und beide Werte und führt zur Seite des MPEC. Zum Herunterladen liegen sie "
        "als PNG-Dateien im Ordner <code>plots</code>. Asteroiden sind gefüllt, Kometen ungefüllt. Die Zeitachsen "
        "sind in Stunden beschriftet; die lineare Publikationszeitachse der PNG-Dateien markiert Jahres- und "
        "Monatsanfänge.</p>");
    content += section(
        "stationen", "Stationen",
        fmt::format("<p>Die Seite {} zeigt für jede Entdeckungsstation, wie viele MPECs sie hat und wie lange das MPC "
                    "bis zur Publikation brauchte: Median, 25. und 75. Perzentil und den Anteil innerhalb von 24 "
                    "Stunden, jeweils für Publikation minus erste Beobachtung, minus letzte Beobachtung und minus "
                    "letzte Einsendung. Die Grafik zeigt den Monatsmedian von Publikation minus letzte Einsendung mit "
                    "dem Quartilsband. Die Zahlen liegen auch in {}; das Desktop-Programm schreibt sie mit "
                    "<code>--station-report</code> als Bericht nach <code>reports/stationen.html</code> und "
                    "<code>reports/stationen.txt</code>. Wer eigene Stationscodes in <code>ORVANTA_STATIONS</code> "
                    "setzt (zum Beispiel <code>G96, 703</code>), sieht dort zusätzlich die Zahlen der eigenen "
                    "Beobachtungen und in der Tabelle die Spalte Eigene: Publikation minus letzte Einsendung der "
                    "eigenen Stationen.</p>",
                    link("stationen.html", "Stationen"), link("data/stationen.json", "data/stationen.json")));
    content += section(
        "feed", "Feed",
        fmt::format("<p>Der Feed {} (Atom) meldet die neuesten {} veröffentlichten Treffer dieser Website, einen "
                    "Eintrag je MPEC mit Objekt, Link zum Rundschreiben, Publikationszeit und den drei "
                    "Verzögerungen. Jeder Feedreader kann ihn abonnieren.</p>",
                    link(FEED_LINK, "feed.xml"), FEED_ENTRY_LIMIT));
    content += section(
        "export", "Export",
        fmt::format("<p>Das Desktop-Programm exportiert Tabellen als CSV, Text, Tab, JSON, XSS, HTML, ODS und XLS. Die "
                    "Website bietet zusätzlich {} an. Plotfenster können als SVG, GIF, JPG, PNG und BMP gespeichert "
                    "werden.</p>",
                    link("data/orvanta.json", "data/orvanta.json")));
    return website_page({"Orvanta Hilfe",
                         "Hilfe zu Orvanta: Zweck, Daten und Cache, Tabelle, Find_Orb, WAMO, Grafiken, Stationen, "
                         "Feed und Export.",
                         "hilfe.html"},
                        content);
}

std::string index_page_html(long chosen_count, long published_count, const RunStatistics& stats,
                            std::string_view table, const std::optional<std::string>& debian_package) {
    const std::string note = public_note_html(stats);
    const std::string summary =
        "<div class=\"summary\">" + summary_box(std::to_string(chosen_count), "Treffer im Cache") +
        summary_box(std::to_string(published_count), "Treffer im 3-Tage-Filter") +
        summary_box(stat_or(stats.recent_mpecs_scanned, "-"), "gescannte MPECs") + "<div>" + download_line() +
        "</div></div>";

    std::string content;
    content += section(
        "zweck", "Orvanta",
        "<p>Orvanta untersucht MPECs, die neue Objekte aus dem NEOCP/PCCP-Kontext veröffentlichen. Entscheidend ist, "
        "wann eine Beobachtung gemacht und wann sie beim MPC eingereicht wurde. Das Beobachtungsdatum stammt aus der "
        "MPC-80-Beobachtungszeile im MPEC. Das Einsendedatum stammt aus WAMO und beschreibt den Zeitpunkt, zu dem der "
        "jeweilige Beobachtungsblock beim MPC ankam.</p><p><strong>Letzte Beobachtung</strong> ist der späteste "
        "Messzeitpunkt im MPEC. <strong>Letzte Einsendung</strong> ist der numerisch höchste WAMO-Einsendezeitpunkt "
        "aller im MPEC verwendeten Beobachtungen. Die Differenz der beiden zeigt, ob vor der Publikation noch "
        "Bearbeitungszeit blieb.</p>" +
            note + summary);
    content += section("download", "Download",
                       "<p>Die Download-Dateinamen bleiben stabil. Prüfsummen stehen neben jedem Download und in "
                       "<code>SHA256SUMS.txt</code>.</p>" +
                           downloads_html(debian_package));
    content += section(
        "daten", "Datenquellen",
        fmt::format("<p>Die MPEC-Liste stammt aus {}. Aktuelle Kandidaten werden aus {} und {} gelesen. Die alten "
                    "temporären Bezeichnungen der Spalte Temp stammen aus {}; Orvanta liest dort <code>trksub</code>, "
                    "<code>iau_desig</code> und die MPEC-Referenz. Die Einsendezeitpunkte werden bei {} "
                    "(<em>Where Are My Observations</em>) abgefragt; die Schnittstelle ist in {} beschrieben.</p>",
                    link(recent_mpecs_url(), "MPC Recent MPECs"), link(current_neocp_url(), "NEOCP"),
                    link(current_pccp_url(), "PCCP"),
                    link(previous_designations_url(), "MPC Previous NEOCP Designations"),
                    link(wamo_page_url(), "WAMO"), link(wamo_api_docs_url(), "MPC WAMO API")));
    content += section(
        "vorgehen", "Vorgehen",
        fmt::format("<p>Eine Aktualisierung legt die angeforderten MPECs im Cache ab, gleicht sie mit der MPC-Historie "
                    "ab und analysiert nur Treffer. Für jedes MPEC entsteht aus allen veröffentlichten Beobachtungen "
                    "ein WAMO-Bericht; die letzte Einsendung ist der größte Einsendezeitpunkt. {} läuft lokal und wird "
                    "im PATH, in typischen Project-Pluto-Ordnern und neben {} gesucht.</p>",
                    link(find_orb_page_url(), "Find_Orb"), link(tycho_tracker_page_url(), "Tycho Tracker")));
    content += section("tabelle", "Tabelle",
                       fmt::format("<p>Die Tabelle ist sortierbar. Jede Spaltenüberschrift hat einen Hovertext, "
                                   "Datumswerte stehen mit Jahr, und dieselben Daten liegen in der {}. Die "
                                   "MPEC-Nummer führt zur Seite des MPEC; auf schmalen Bildschirmen lässt sich die "
                                   "Tabelle seitlich verschieben.</p>",
                                   link("data/orvanta.json", "JSON-Datei")) +
                           note + "<div class=\"table-wrap\">" + std::string(table) + "</div>");
    content += section(
        "findorb", "Find_Orb",
        "<p>Find_Orb berechnet aus den Beobachtungen des MPEC lokale Pseudo-MPEC-Bahnen. RMS und Unc. werden daraus "
        "übernommen, soweit die Ausgabedateien vorhanden sind. UncM stammt direkt aus dem veröffentlichten MPEC und "
        "ist der Wert der Website-Grafiken.</p>");
    content += section(
        "wamo", "WAMO",
        fmt::format("<p>{} steht für <em>Where Are My Observations</em>. Der MPC-Dienst zeigt den Bearbeitungsstand "
                    "eingereichter Beobachtungen. Orvanta betrachtet alle im MPEC verwendeten Beobachtungen und nimmt "
                    "den numerisch höchsten Einsendezeitpunkt als <strong>Letzte Einsendung</strong>, nicht den "
                    "Zeitpunkt der ersten Beobachtung.</p>",
                    link(wamo_page_url(), "WAMO")));
    content += section("plots", "Grafiken",
                       fmt::format("<p>Die Grafiken stehen auf der Seite {}; jeder Punkt führt zur Seite seines MPEC. "
                                   "Ein Klick auf „PNG“ öffnet die jeweilige PNG-Datei groß.</p>",
                                   link("grafiken.html", "Grafiken")));
    content += section("export", "Export",
                       "<p>Die GUI exportiert die Tabelle als CSV, Text, Tab, JSON, XSS, HTML, ODS und XLS. Geöffnete "
                       "Plotfenster können als SVG, GIF, JPG, PNG und BMP gespeichert werden.</p>");
    const std::string description = fmt::format(
        "Wie schnell veröffentlicht das MPC Objekte der NEOCP und PCCP? Orvanta misst für {} MPECs die Zeit von "
        "der ersten und letzten Beobachtung und der letzten Einsendung bis zur Publikation.",
        published_count);
    return website_page({"Orvanta", description, "index.html"}, content, sortable_script());
}

std::string graphics_page_html(const std::vector<WebsitePlot>& plots) {
    std::string cards;
    for (const WebsitePlot& plot : plots) {
        cards += fmt::format(
            "<figure class=\"plot-card\"><figcaption><span>{}</span><a href=\"{}\" target=\"_blank\" "
            "rel=\"noopener\" title=\"{}\">PNG</a></figcaption>{}</figure>",
            safe(plot.title), safe(plot.link), safe("Grafik als PNG-Datei groß öffnen oder herunterladen"), plot.svg);
    }
    const std::string content = fmt::format(
        "<h2>Grafiken</h2><p>{}</p><div class=\"plots\">{}</div>",
        safe("Die Punkte sind für Asteroiden gefüllt und für Kometen ungefüllt. Beim Darüberfahren oder Antippen "
             "nennt ein Punkt sein MPEC, das Objekt und beide Werte; ein Klick öffnet die Seite des MPEC. „PNG“ "
             "neben jeder Grafik öffnet die jeweilige PNG-Datei groß. Die lineare Zeitachse der PNG-Dateien "
             "markiert Jahresanfänge mit einer senkrechten Linie und Monatsanfänge mit Ticks."),
        cards);
    return website_page({"Orvanta Grafiken",
                         "Grafiken zu Orvanta: Publikation minus letzte Einsendung, Zahl der Beobachtungen und "
                         "Unsicherheit (UncM) der MPECs, jeder Punkt mit Verweis auf die Seite seines MPEC.",
                         "grafiken.html"},
                        content);
}

}  // namespace orvanta
