/*
 * Makes the shared frame of the website and its fixed pages: style sheet, navigation, the HTML
 * skeleton every page goes through, download cards, and the start, help, data-status and plots
 * pages. website_page wraps content in the document head, the navigation and main. One overload
 * derives the frame from the page's path; the other takes a prepared PageFrame, so a caller can
 * build the navigation once for many pages. Texts from data or translations pass through safe().
 * Texts that hold markup on purpose (translated paragraphs, link() results, plot SVG, page
 * content) go in as they stand.
 */
#include "build_website/website_pages.hpp"

#include <fmt/format.h>

#include "build_website/file_facts.hpp"
#include "build_website/news_feed.hpp"
#include "build_website/web_text.hpp"
#include "build_website/website_layout.hpp"
#include "build_website/website_table.hpp"
#include "core/constants.hpp"
#include "core/language.hpp"
#include "core/paths.hpp"
#include "core/settings.hpp"
#include "core/translate.hpp"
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

// The texts are message ids, translated where the navigation is written; names that are the same
// in every language stand unmarked.
struct NavLink {
    const char* group;  // starts a group when not empty
    const char* text;
    std::string_view target;
};

// Order matters here: a group heading is written just before the entry that carries it, so each
// group's links must follow its first entry. Targets with a fragment point at the section ids of
// the start page.
constexpr NavLink NAV_LINKS[] = {
    // TRANSLATORS: website navigation, the group of the start page's sections
    {N_("Analysis"), N_("Purpose"), "index.html#zweck"},
    {"", N_("Data sources"), "index.html#daten"},
    {"", N_("Method"), "index.html#vorgehen"},
    {"", N_("Table"), "index.html#tabelle"},
    {"", "Find_Orb", "index.html#findorb"},
    {"", "WAMO", "index.html#wamo"},
    {"", "Export", "index.html#export"},
    // TRANSLATORS: website navigation, the group of the downloads and the other pages
    {N_("Files"), "Download", "index.html#download"},
    {"", N_("Plots"), "grafiken.html"},
    {"", N_("Stations"), "stationen.html"},
    {"", N_("Data status"), "datenstand.html"},
    {"", N_("JSON data"), "data/orvanta.json"},
    {"", "Feed (Atom)", "feed.xml"},
};

// Target and text are both escaped, so an & in a query becomes &amp;, which the browser reads back
// as & in the href.
std::string link(std::string_view target, std::string_view text) {
    return fmt::format("<a href=\"{}\">{}</a>", safe(target), safe(text));
}

// Id and heading are escaped but the content is not, because callers pass ready markup.
std::string section(std::string_view id, std::string_view heading, std::string_view content) {
    return fmt::format("<h2 id=\"{}\">{}</h2>{}", safe(id), safe(heading), content);
}

// Present and not null.
const FieldValue* stat(const FieldValue& value) {
    // Returns a pointer rather than a bool so a caller can test it in an if; the result is null
    // for a value that is absent or JSON null.
    return value.present() && !value.is_null() ? &value : nullptr;
}

// The fallback stands as given, such as "-" or "0". Unlike first_given_stat, a present value of 0
// is still shown as "0".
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

// Size and checksum of one file, joined by " / ", for the data-status rows.
std::string size_and_checksum(const fs::path& path) {
    return fmt::format("{} / {}", human_size(path), sha256_if_exists(path));
}

// For example, "downloads/SHA256SUMS.txt" becomes that file below the website folder inside the
// program folder.
fs::path website_file(std::string_view relative) { return at_root(WEBSITE_DIR) / relative; }

std::string summary_box(std::string_view number, std::string_view caption) {
    return fmt::format("<div><strong>{}</strong><br>{}</div>", safe(number), safe(caption));
}

// The summary box links the setup only when the file already lies in downloads/ at the moment the
// page is made. The link is relative, which fits the start page at the website root.
std::string download_line() {
    if (fs::exists(website_file("downloads/OrvantaSetup.exe"))) {
        return link("downloads/OrvantaSetup.exe", tr("Download the setup"));
    }
    // Without the file, the box says the setup follows later, as escaped text with no link.
    return safe(tr("The setup is added after the build."));
}

// A card for a file below website/: with the file its title links to it and it shows its size
// and checksum, without it "Not built yet.".
std::string file_card(const fs::path& path, std::string_view target, std::string_view title,
                      std::string_view description) {
    std::error_code error;
    // The error_code overload makes an unreadable path count as missing instead of throwing.
    if (!fs::is_regular_file(path, error)) {
        return fmt::format("<div class=\"download-card\"><strong>{}</strong><p>{}</p><p>{}</p></div>", safe(title),
                           safe(description), safe(tr("Not built yet.")));
    }
    // link() escapes title and target itself, so its result goes in unescaped; the other texts
    // pass through safe() here.
    return fmt::format("<div class=\"download-card\"><strong>{}</strong><p>{}</p><p>{}</p><code>{}</code></div>",
                       link(target, title), safe(description), safe(trf("Size: {}", human_size(path))),
                       safe(fmt::format("SHA256 {}", sha256_if_exists(path))));
}

}  // namespace

// Each of these four links can be replaced through a setting under the named key; otherwise the
// given default is used.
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

// Handed out so the build can write the shared style sheet; website_page inlines the same text on
// pages without shared_style.
std::string_view page_css() { return PAGE_CSS; }

// Every target gets root in front, so pages in subfolders reach the site's files. For example,
// with root "../", "index.html#zweck" becomes "../index.html#zweck".
std::string nav_html(std::string_view root) {
    // The check box stands before its label and the link list because the narrow-screen CSS opens
    // the list through the sibling selector .menu-toggle:checked~.links. The label, tied by
    // for="menu", toggles the box without script, so the id must not repeat on the page.
    std::string html = fmt::format(
        "<nav><h1>Orvanta</h1><input type=\"checkbox\" id=\"menu\" class=\"menu-toggle\">"
        "<label for=\"menu\" class=\"menu-button\">{}</label><div class=\"links\">",
        // TRANSLATORS: the button that opens the website's navigation on narrow screens
        safe(tr("Menu")));
    for (const NavLink& entry : NAV_LINKS) {
        // Only the first character is tested, so every group must be a text; it is empty for
        // entries that continue the current group.
        if (*entry.group != '\0') html += fmt::format("<div class=\"group\">{}</div>", safe(tr(entry.group)));
        html +=
            fmt::format("<a class=\"sub\" href=\"{}{}\">{}</a>", safe(root), safe(entry.target), safe(tr(entry.text)));
    }
    html += "</div></nav>";
    return html;
}

// The feed title is escaped here once, because website_page inserts frame.feed_title as it stands.
PageFrame page_frame(std::string_view root) {
    return {std::string(root), nav_html(root), safe(feed_title())};
}

// Builds a fresh frame, including its navigation, at each call, using the root that root_of
// derives from the page's path.
std::string website_page(const PageMeta& page, std::string_view content, std::string_view after_main) {
    return website_page(page, content, after_main, page_frame(root_of(page.path)));
}

std::string website_page(const PageMeta& page, std::string_view content, std::string_view after_main,
                         const PageFrame& frame) {
    const std::string& root = frame.root;
    // A page with shared_style links the shared style sheet below its root. Any other page carries
    // the whole CSS inline and so looks right without that file.
    const std::string style = page.shared_style
                                  ? fmt::format("<link rel=\"stylesheet\" href=\"{}{}\">", safe(root), STYLE_SHEET_LINK)
                                  : fmt::format("<style>{}</style>", page_css());
    // The placeholders take, in order: language code, title, head tags, style, feed title, root
    // with feed link, navigation, content and after_main. after_main stands after main, so scripts
    // in it run once the tables are in the document.
    return fmt::format(
        "<!doctype html><html lang=\"{}\"><head><meta charset=\"utf-8\">"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>{}</title>{}{}"
        "<link rel=\"alternate\" type=\"application/atom+xml\" title=\"{}\" href=\"{}{}\"></head>"
        "<body>{}<main>{}</main>{}</body></html>",
        language_code(current_language()), safe(page.title), head_tags(page), style, frame.feed_title, safe(root),
        safe(FEED_LINK), frame.nav, content, after_main);
}

// The link carries no root, so it resolves correctly from a page that lies in the website folder
// itself, such as the start page.
std::string download_card(std::string_view file_name, std::string_view title, std::string_view description) {
    // The card looks at downloads/{file_name} below the website folder, so the page shows what lay
    // there when it was made.
    return file_card(website_file("downloads") / file_name, fmt::format("downloads/{}", file_name), title,
                     description);
}

// Makes cards for the setup and the portable ZIP, one for the Debian package when one was built,
// and a last one with checksums and version. Cards for files not yet present read "Not built
// yet.".
std::string downloads_html(const std::optional<std::string>& debian_package) {
    std::string html = "<div class=\"downloads\">";
    html += download_card("OrvantaSetup.exe", tr("Windows setup"),
                          tr("Installs Orvanta with Start menu entries under Quillmarsh."));
    html += download_card("OrvantaPortable.zip", tr("Portable ZIP"),
                          tr("Holds the built program folder, to unpack locally without a setup."));
    // debian_package is a path relative to the website folder. The apt command shows only its file
    // name, which is what a user has after downloading.
    if (debian_package) {
        const std::string name = fs::path(*debian_package).filename().string();
        // The path relative to the website folder also serves as the link target, so the link
        // works from the start page.
        html += file_card(website_file(*debian_package), *debian_package, tr("Debian package"),
                          trf("For Debian and Ubuntu (amd64). Install with: sudo apt install ./{}", name));
    }
    // This card is always written, whether or not versions.txt and SHA256SUMS.txt exist.
    html +=
        fmt::format("<div class=\"download-card\"><strong>{}</strong><p>{}</p><p>{}</p><p>{}</p><p>{}<br>{}</p></div>",
                    safe(tr("Checksums and version")), link("versions.txt", "versions.txt"),
                    link("downloads/SHA256SUMS.txt", "SHA256SUMS.txt"), safe(fmt::format("Version: {}", APP_VERSION)),
                    safe(fmt::format("versions.txt: {}", human_size(at_root(WEBSITE_VERSIONS_FILE)))),
                    safe(fmt::format("SHA256SUMS.txt: {}", human_size(website_file("downloads/SHA256SUMS.txt")))));
    html += "</div>";
    return html;
}

// Strings come out unquoted, booleans as True or False, null as "-", and numbers, arrays and
// objects as their JSON text. For example, 12 gives "12" and "abc" gives abc without quotes.
std::string stat_text(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_boolean()) return value.get<bool>() ? "True" : "False";
    if (value.is_null()) return "-";
    return value.dump();
}

std::string public_note_html(const RunStatistics& stats) {
    // Only a given limit yields the note, so an absent limit or a limit of 0 leaves the page
    // without it.
    if (!stats.public_dataset_mpec_limit.given()) return "";
    return fmt::format(
        "<p class=\"public-note\">{}</p>",
        safe(trf("Public dataset: this website was computed once from the last {} MPECs. Anyone who needs "
                 "current, more complete or other limits must run Orvanta locally and compute the data anew.",
                 stat_text(stats.public_dataset_mpec_limit.json()))));
}

std::string data_status_html(const std::vector<CacheRecord>& records, const RunStatistics& stats,
                             const std::optional<std::string>& debian_package) {
    std::string hits = "-";
    // The cached count of the last run's matches is preferred. The plain count serves when it is
    // absent or null, and "-" when both are.
    if (stat(stats.last_run_matched_mpecs_cached)) {
        hits = stat_text(stats.last_run_matched_mpecs_cached.json());
    } else if (stat(stats.last_run_matched_mpecs)) {
        hits = stat_text(stats.last_run_matched_mpecs.json());
    }
    // The label reads "{caption}: {rate}" in every language; the row shows the rate alone.
    std::string rate = hit_rate_label(stats);
    // For a label "Hit rate: 4 %" the row shows "4 %"; a label without ": " stays whole.
    if (const size_t colon = rate.find(": "); colon != std::string::npos) rate.erase(0, colon + 2);

    // Values are plain text and are escaped when the rows are written below; the order here is the
    // order on the page.
    const std::pair<std::string, std::string> rows[] = {
        {tr("App version"), std::string(APP_VERSION)},
        {tr("Match records on this website"), std::to_string(records.size())},
        {tr("MPECs requested for the public dataset"),
         first_given_stat({&stats.public_dataset_mpec_limit, &stats.requested_mpec_limit})},
        {tr("MPECs scanned according to the dataset"), stat_or(stats.recent_mpecs_scanned, "-")},
        {tr("MPEC pages in the local cache"),
         first_given_stat({&stats.cached_mpec_pages, &stats.all_mpec_pages_cached})},
        {tr("Hit rate"), rate},
        // TRANSLATORS: the last run's figures; "cancelled=" is followed by True or False
        {tr("Last run"), trf("{} scanned, {} matches, cancelled={}", stat_or(stats.last_run_recent_mpecs_scanned, "-"),
                             hits, stat_or(stats.last_run_cancelled, "-"))},
        {tr("Skipped scan pages"), stat_or(stats.scan_skipped_count, "0")},
        {tr("JSON data"), size_and_checksum(at_root(WEBSITE_SNAPSHOT_FILE))},
        {"Setup", size_and_checksum(website_file("downloads/OrvantaSetup.exe"))},
        {tr("Portable ZIP"), size_and_checksum(website_file("downloads/OrvantaPortable.zip"))},
        {"versions.txt", human_size(at_root(WEBSITE_VERSIONS_FILE))},
        {"SHA256SUMS.txt", human_size(website_file("downloads/SHA256SUMS.txt"))},
    };
    std::string table = "<div class=\"table-wrap\"><table>";
    for (const auto& [name, value] : rows) table += fmt::format("<tr><th>{}</th><td>{}</td></tr>", safe(name), safe(value));
    // The package row comes after the fixed rows, and only when a package was built.
    if (debian_package) {
        table += fmt::format("<tr><th>{}</th><td>{}</td></tr>", safe(tr("Debian package")),
                             safe(size_and_checksum(website_file(*debian_package))));
    }
    table += "</table></div>";

    // The table goes in unescaped, since its parts were already escaped as it was built.
    const std::string content = fmt::format(
        "<h2>{}</h2><p>{}</p><p>{}</p>{}<h2>{}</h2><ul><li>{}</li><li>{}</li><li>{}</li></ul>", safe(tr("Data status")),
        safe(tr("This page documents the published dataset and the download artefacts.")),
        safe(tr("Match records are not the same as cached MPEC pages: Orvanta loads many MPEC pages, but keeps in the "
                "table only MPECs that the MPC history assigns to an earlier NEOCP/PCCP object.")),
        table, safe(tr("Files")), link("versions.txt", "versions.txt"),
        link("downloads/SHA256SUMS.txt", "downloads/SHA256SUMS.txt"), link("data/orvanta.json", "data/orvanta.json"));
    // The page data gives title, description and the page's path relative to the website folder,
    // from which website_page derives the root.
    return website_page({tr("Orvanta data status"),
                         tr("Data status of the Orvanta website: number of published matches, scanned MPECs, hit rate, "
                            "last run and the checksums of the downloads."),
                         "datenstand.html"},
                        content);
}

// The translated paragraphs hold markup, so they go into section() as they stand without escaping.
std::string help_page_html() {
    std::string content;
    content += section(
        "zweck", tr("Purpose"),
        tr("<p>Orvanta reads MPECs, assigns new objects to earlier NEOCP/PCCP designations and shows the time between "
           "observation, submission and publication. The observation date is the moment of measurement in the MPEC. "
           "The submission date comes from WAMO and tells when the block of observations reached the MPC.</p>"));
    // trf() fills the links into the message; the result is markup and is not escaped.
    content += section(
        "daten", tr("Data and cache"),
        // TRANSLATORS: the first {} is a link named WAMO, the second one named MPC Previous NEOCP Designations
        trf("<p>MPEC pages, NEOCP/PCCP references, {} answers, WAMO reports and Find_Orb output are kept in a local "
            "cache. WAMO stands for <em>Where Are My Observations</em>. The old temporary designations come from {} "
            "(fields <code>trksub</code> and <code>iau_desig</code> with the MPEC reference). MPECs do not change "
            "after publication; existing WAMO all reports are therefore reused, and only new or missing MPECs are "
            "sent to WAMO again.</p>",
            link(wamo_page_url(), "WAMO"), link(previous_designations_url(), "MPC Previous NEOCP Designations")));
    content += section(
        "tabelle", tr("Table"),
        tr("<p>The table is sortable (click or tap a column heading); every column heading explains its column when "
           "the pointer rests on it. MPEC opens the MPEC's page on this website with all times, the WAMO submissions "
           "and the link to the MPC. Object shows the temporary and the provisional designation. Last submission is "
           "the numerically highest WAMO submission time of all observations of the MPEC.</p>"));
    content += section(
        "findorb", "Find_Orb",
        tr("<p>Find_Orb is looked for locally and fed with the MPEC's observations. It gives RMS, local Unc. figures "
           "and ephemerides at the time of publication. Find_Orb computes the ephemeris itself: geocentric, hourly, "
           "for ten days from the MPEC's publication time (UT). UncM comes straight from the MPEC's orbit "
           "block.</p>"));
    content += section(
        "wamo", "WAMO",
        // TRANSLATORS: {} is a link named WAMO
        trf("<p>{} is asked with all observations published in the MPEC. The report groups the submissions by time "
            "stamp, station and observation line. For Last submission the latest time stamp counts, not the time of "
            "the discovery observation.</p>",
            link(wamo_page_url(), "WAMO")));
    content += section(
        "plots", tr("Plots"),
        tr("<p>The plots stand on the page “Plots” as vector graphics; every point names its MPEC, the object and "
           "both values when the pointer rests on it or it is tapped, and leads to the MPEC's page. For download they "
           "lie as PNG files in the folder <code>plots</code>. Asteroids are filled, comets hollow. The time axes are "
           "labelled in hours; the linear publication time axis of the PNG files marks the starts of years and "
           "months.</p>"));
    content += section(
        "stationen", tr("Stations"),
        // TRANSLATORS: the first {} is a link to the stations page, the second one to data/stationen.json
        trf("<p>The page {} shows for every discovery station how many MPECs it has and how long the MPC took to "
            "publish: median, 25th and 75th percentile and the share within 24 hours, each for publication minus "
            "first observation, minus last observation and minus last submission. The plot shows the monthly median "
            "of publication minus last submission with the quartile band. The figures are also in {}; the desktop "
            "program writes them with <code>--station-report</code> as a report to "
            "<code>reports/stationen.html</code> and <code>reports/stationen.txt</code>. Whoever sets their own "
            "station codes in <code>ORVANTA_STATIONS</code> (for example <code>G96, 703</code>) also sees the figures "
            "of their own observations there, and in the table the column Own: publication minus the last "
            "submission of the own stations.</p>",
            link("stationen.html", tr("Stations")), link("data/stationen.json", "data/stationen.json")));
    // FEED_ENTRY_LIMIT fills in the count of entries, so the text follows the feed's own limit.
    content += section(
        "feed", "Feed",
        // TRANSLATORS: the first {} is a link named feed.xml, the second one the number of entries
        trf("<p>The feed {} (Atom) announces the newest {} published matches of this website, one entry per MPEC "
            "with the object, a link to the circular, the publication time and the three delays. Any feed reader can "
            "subscribe to it.</p>",
            link(FEED_LINK, "feed.xml"), FEED_ENTRY_LIMIT));
    content += section(
        "export", "Export",
        // TRANSLATORS: {} is a link named data/orvanta.json
        trf("<p>The desktop program exports tables as CSV, text, tab, JSON, XSS, HTML, ODS and XLS. The website also "
            "offers {}. Plot windows can be saved as SVG, GIF, JPG, PNG and BMP.</p>",
            link("data/orvanta.json", "data/orvanta.json")));
    return website_page({tr("Orvanta help"),
                         tr("Help on Orvanta: purpose, data and cache, table, Find_Orb, WAMO, plots, stations, feed "
                            "and export."),
                         "hilfe.html"},
                        content);
}

// chosen_count counts all chosen records and published_count only those the filter kept, so the
// first two summary boxes can differ.
std::string index_page_html(long chosen_count, long published_count, const RunStatistics& stats,
                            std::string_view table, const std::optional<std::string>& debian_package) {
    // Empty unless a public dataset limit was given. It appears twice: under the purpose and again
    // right above the table.
    const std::string note = public_note_html(stats);
    // The summary is a grid of boxes: cache count, filtered count, scanned MPECs ("-" when
    // absent), and the download line as the last box.
    const std::string summary = "<div class=\"summary\">" +
                                summary_box(std::to_string(chosen_count), tr("matches in the cache")) +
                                summary_box(std::to_string(published_count), tr("matches in the 3-day filter")) +
                                summary_box(stat_or(stats.recent_mpecs_scanned, "-"), tr("scanned MPECs")) + "<div>" +
                                download_line() + "</div></div>";

    std::string content;
    content += section(
        "zweck", "Orvanta",
        tr("<p>Orvanta examines MPECs that publish new objects from the NEOCP/PCCP context. What matters is when an "
           "observation was made and when it was submitted to the MPC. The observation date comes from the MPC 80 "
           "observation line in the MPEC. The submission date comes from WAMO and tells the moment the block of "
           "observations reached the MPC.</p><p><strong>Last observation</strong> is the latest moment of "
           "measurement in the MPEC. <strong>Last submission</strong> is the numerically highest WAMO submission "
           "time of all observations used in the MPEC. The difference of the two shows whether processing time was "
           "left before publication.</p>") +
            note + summary);
    // The download section joins a fixed paragraph with the cards from downloads_html.
    content += section("download", "Download",
                       tr("<p>The file names of the downloads stay stable. Checksums stand beside every download and "
                          "in <code>SHA256SUMS.txt</code>.</p>") +
                           downloads_html(debian_package));
    content += section(
        "daten", tr("Data sources"),
        // TRANSLATORS: the {} are links named MPC Recent MPECs, NEOCP, PCCP, MPC Previous NEOCP Designations,
        // WAMO and MPC WAMO API
        trf("<p>The list of MPECs comes from {}. Current candidates are read from {} and {}. The old temporary "
            "designations of the column Temp come from {}; Orvanta reads <code>trksub</code>, <code>iau_desig</code> "
            "and the MPEC reference there. The submission times are asked from {} (<em>Where Are My "
            "Observations</em>); the interface is described in {}.</p>",
            link(recent_mpecs_url(), "MPC Recent MPECs"), link(current_neocp_url(), "NEOCP"),
            link(current_pccp_url(), "PCCP"), link(previous_designations_url(), "MPC Previous NEOCP Designations"),
            link(wamo_page_url(), "WAMO"), link(wamo_api_docs_url(), "MPC WAMO API")));
    content += section(
        "vorgehen", tr("Method"),
        // TRANSLATORS: the {} are links named Find_Orb and Tycho Tracker
        trf("<p>An update puts the requested MPECs into the cache, matches them against the MPC history and analyses "
            "only matches. For every MPEC a WAMO report is made from all published observations; the last submission "
            "is the greatest submission time. {} runs locally and is looked for in the PATH, in typical Project Pluto "
            "folders and beside {}.</p>",
            link(find_orb_page_url(), "Find_Orb"), link(tycho_tracker_page_url(), "Tycho Tracker")));
    // table is ready markup and goes in unescaped inside the scrolling wrapper. The public note
    // stands again just before it, so readers who jump to the table also see the limit.
    content += section("tabelle", tr("Table"),
                       // TRANSLATORS: {} is a link to the JSON file, named "JSON file"
                       trf("<p>The table is sortable. Every column heading has a hover text, dates stand with the "
                           "year, and the same data lie in the {}. The MPEC number leads to the MPEC's page; on narrow "
                           "screens the table can be moved sideways.</p>",
                           link("data/orvanta.json", tr("JSON file"))) +
                           note + "<div class=\"table-wrap\">" + std::string(table) + "</div>");
    content += section(
        "findorb", "Find_Orb",
        tr("<p>Find_Orb computes local pseudo-MPEC orbits from the MPEC's observations. RMS and Unc. are taken from "
           "them as far as the output files exist. UncM comes straight from the published MPEC and is the value of "
           "the website's plots.</p>"));
    content += section(
        "wamo", "WAMO",
        // TRANSLATORS: {} is a link named WAMO
        trf("<p>{} stands for <em>Where Are My Observations</em>. The MPC service shows the processing state of "
            "submitted observations. Orvanta considers all observations used in the MPEC and takes the numerically "
            "highest submission time as <strong>Last submission</strong>, not the time of the first "
            "observation.</p>",
            link(wamo_page_url(), "WAMO")));
    content += section("plots", tr("Plots"),
                       // TRANSLATORS: {} is a link to the plots page
                       trf("<p>The plots stand on the page {}; every point leads to its MPEC's page. A click on "
                           "“PNG” opens the PNG file in full size.</p>",
                           link("grafiken.html", tr("Plots"))));
    content += section("export", "Export",
                       tr("<p>The GUI exports the table as CSV, text, tab, JSON, XSS, HTML, ODS and XLS. Open plot "
                          "windows can be saved as SVG, GIF, JPG, PNG and BMP.</p>"));
    // Uses the published count, so the description matches the table on the page.
    const std::string description =
        trf("How fast does the MPC publish objects of the NEOCP and PCCP? For {} MPECs Orvanta measures the time from "
            "the first and last observation and the last submission to publication.",
            published_count);
    // Of the pages made in this file, only the start page adds a sort script.
    return website_page({"Orvanta", description, "index.html"}, content, sortable_script());
}

std::string graphics_page_html(const std::vector<WebsitePlot>& plots) {
    // The same hover text on every card.
    const std::string png_hover = safe(tr("Open the plot as a PNG file in full size or download it"));
    // One figure per plot, in the given order; an empty list leaves the grid empty.
    std::string cards;
    for (const WebsitePlot& plot : plots) {
        cards += fmt::format(
            "<figure class=\"plot-card\"><figcaption><span>{}</span><a href=\"{}\" target=\"_blank\" "
            "rel=\"noopener\" title=\"{}\">PNG</a></figcaption>{}</figure>",
            safe(plot.title), safe(plot.link), png_hover, plot.svg);
    }
    const std::string content = fmt::format(
        "<h2>{}</h2><p>{}</p><div class=\"plots\">{}</div>", safe(tr("Plots")),
        safe(tr("The points are filled for asteroids and hollow for comets. When the pointer rests on a point or it is "
                "tapped, it names its MPEC, the object and both values; a click opens the MPEC's page. “PNG” beside "
                "every plot opens the PNG file in full size. The linear time axis of the PNG files marks the starts "
                "of years with a vertical line and the starts of months with ticks.")),
        cards);
    return website_page({tr("Orvanta plots"),
                         tr("Plots of Orvanta: publication minus last submission, number of observations and "
                            "uncertainty (UncM) of the MPECs, every point with a link to its MPEC's page."),
                         "grafiken.html"},
                        content);
}

}  // namespace orvanta
