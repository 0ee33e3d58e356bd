/*
 * Runs a whole website build in one pass. It picks the records (a public set computed anew, the
 * stored snapshot, records passed in, or the cache) and keeps those that within_limit accepts. It
 * then empties the plot and data folders and writes every page, data file and plot, the feed, the
 * icons and the sitemap. The unfiltered chosen records feed the own-stations table, the start
 * page's cache count, the progress total and the local station report; the filtered ones feed
 * everything published. An exception ends the build where it happens, and files written before it
 * stay.
 */
#include "build_website/website_build.hpp"

#include <filesystem>
#include <iostream>

#include "build_website/debian_package.hpp"
#include "build_website/mpec_pages.hpp"
#include "build_website/news_feed.hpp"
#include "build_website/public_snapshot.hpp"
#include "build_website/site_head.hpp"
#include "build_website/site_icons.hpp"
#include "build_website/station_page.hpp"
#include "build_website/website_layout.hpp"
#include "build_website/website_pages.hpp"
#include "build_website/website_plots.hpp"
#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "core/settings.hpp"
#include "core/translate.hpp"
#include "findorb/observatory_names.hpp"
#include "mpec_analysis/own_stations.hpp"
#include "record_store/cache_store.hpp"
#include "reporting/station_report.hpp"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

CacheContents passed_or_cache(const WebsiteBuildOptions& options) {
    // The passed records are used only together with their statistics; if only one of the two is
    // given, it is ignored and the cache is loaded.
    if (options.records && options.stats) return CacheContents{*options.records, *options.stats};
    return load_cache_records_with_stats();
}

// The snapshot is read here, before the data folder is emptied.
CacheContents choose_records(const WebsiteBuildOptions& options) {
    // A public record count wins over the snapshot, the snapshot over passed records, and passed
    // records over the cache.
    if (options.public_mpec_count) return load_public_records(*options.public_mpec_count);
    if (options.use_public_snapshot) {
        if (auto snapshot = load_public_snapshot()) return std::move(*snapshot);
    }
    return passed_or_cache(options);
}

}  // namespace

void build(const WebsiteProgressFn& progress, const WebsiteBuildOptions& options) {
    CacheContents chosen = choose_records(options);
    std::vector<CacheRecord> published;
    // Kept records are copied, so chosen.records stays whole for the own-stations table and the
    // station report below.
    for (const CacheRecord& record : chosen.records) {
        if (within_limit(record)) published.push_back(record);
    }

    const fs::path site = at_root(WEBSITE_DIR);
    fs::create_directories(site);
    // Emptied so that files from earlier builds do not stay, then made anew, because the plot and
    // station writers below need both folders.
    for (const auto folder : {WEBSITE_PLOTS_DIR, WEBSITE_DATA_DIR}) {
        fs::remove_all(at_root(folder));
        fs::create_directories(at_root(folder));
    }

    write_file_atomic(site / "hilfe.html", help_page_html());
    write_json_file(at_root(WEBSITE_SNAPSHOT_FILE), website_data(published, chosen.stats));
    const auto plots = write_plot_files(published);

    const std::filesystem::path feed = write_news_feed(published);

    // The own stations' figures come from the cached pages and WAMO answers of the chosen records.
    const OwnStationsSetting own_setting = own_stations_setting();
    // A warning about the own-stations setting is printed, and the build goes on.
    if (const std::string warning = own_stations_warning(own_setting); !warning.empty()) std::cerr << warning << std::endl;
    const OwnStationTable own(own_setting.codes, chosen.records);

    // The total is at least 1, so an empty record set still reports a total above zero.
    const long total = std::max(1L, static_cast<long>(chosen.records.size()));
    if (progress) progress(0, total);
    const std::string table = table_html(published, progress, total, &own);
    if (progress) progress(total, total);

    // The single result goes to both the start page and the data-status page, so both name the
    // same package file.
    const std::optional<std::string> debian_package = publish_debian_package();
    const std::string index_page = index_page_html(static_cast<long>(chosen.records.size()),
                                                   static_cast<long>(published.size()), chosen.stats, table,
                                                   debian_package);
    const std::string graphics_page = graphics_page_html(plots);
    write_file_atomic(at_root(WEBSITE_START_PAGE), index_page);
    write_file_atomic(site / "grafiken.html", graphics_page);
    write_file_atomic(site / "datenstand.html", data_status_html(published, chosen.stats, debian_package));
    // The page shows the published records, like every page of the site; the local report covers
    // all chosen records.
    const ObservatoryNames names = load_observatory_names();
    const fs::path stations = write_station_page(published, names, &own);
    write_station_report(chosen.records, names, std::nullopt, &own);

    write_file_atomic(at_root(STYLE_SHEET_FILE), page_css());
    write_site_icons();
    const std::vector<std::string> mpec_pages = write_mpec_pages(published, names, &own);
    // The fixed pages come first in the sitemap, followed by each MPEC page name that
    // write_mpec_pages returned.
    std::vector<std::string> sitemap{"index.html", "grafiken.html", "stationen.html", "datenstand.html", "hilfe.html"};
    sitemap.insert(sitemap.end(), mpec_pages.begin(), mpec_pages.end());
    write_sitemap(sitemap);

    // TRANSLATORS: what the website build wrote; each {} is a path
    std::cout << trf("Website built: {}", at_root(WEBSITE_START_PAGE).string()) << '\n'
              << trf("Plots built: {}", (site / "grafiken.html").string()) << '\n'
              << trf("Data status built: {}", (site / "datenstand.html").string()) << '\n'
              << trf("Stations built: {}", stations.string())
              << '\n'
              // TRANSLATORS: the number of MPEC pages, then the folder that holds them
              << trf_n("MPEC page built: {} in {}", "MPEC pages built: {} in {}", mpec_pages.size(), mpec_pages.size(),
                       at_root(MPEC_PAGES_DIR).string())
              << '\n'
              << trf("Feed built: {}", feed.string()) << std::endl;
}

}  // namespace orvanta
