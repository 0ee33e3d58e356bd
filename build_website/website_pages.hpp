#pragma once
// The website's pages: the shared frame with style sheet and navigation, the download block, the
// data-status page, the help page, the start page and the graphics page.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "build_website/site_head.hpp"
#include "build_website/website_plots.hpp"
#include "core/json_io.hpp"
#include "core/records.hpp"
#include "core/run_statistics.hpp"

namespace orvanta {

// Addresses of outside pages the website links to; each can be overridden by the environment
// variable of the same name with "ORVANTA_" in front (ORVANTA_WAMO_PAGE_URL ...).
std::string wamo_page_url();
std::string wamo_api_docs_url();
std::string find_orb_page_url();
std::string tycho_tracker_page_url();

// The style sheet; the pages of the MPECs share it as website/style.css.
inline constexpr std::string_view STYLE_SHEET_FILE = "website/style.css";
inline constexpr std::string_view STYLE_SHEET_LINK = "style.css";
std::string_view page_css();
// The navigation: a column at the left, on narrow screens a bar at the top with a menu button.
// `root` leads from the page to the site's folder ("" or "../").
std::string nav_html(std::string_view root = {});

// "<!doctype html>", <html lang="de"> (the code of the language in use), a head (character set, viewport, title,
// description, icons, with ORVANTA_WEBSITE_URL the canonical address, the preview tags and the style sheet), then a
// body with the navigation, <main> holding `content`, and `after_main`.
std::string website_page(const PageMeta& page, std::string_view content, std::string_view after_main = {});

// What the frame of every page at one depth below website/ shares, in the language in use: the
// way to the site's folder, the navigation and the feed's title (escaped). Worked out once, it
// serves many pages (the MPEC pages) without looking their texts up again.
struct PageFrame {
    std::string root;
    std::string nav;
    std::string feed_title;
};
PageFrame page_frame(std::string_view root);
// The same page in a frame worked out before; `frame.root` must be root_of(page.path).
std::string website_page(const PageMeta& page, std::string_view content, std::string_view after_main,
                         const PageFrame& frame);

// One card for a file in website/downloads/: with the file a link, its size and checksum,
// without it "Not built yet." in the language in use.
std::string download_card(std::string_view file_name, std::string_view title, std::string_view description);
// The setup card, the portable card, the Debian package's card when one is published (its link
// below website/) and the card with checksums and version.
std::string downloads_html(const std::optional<std::string>& debian_package = std::nullopt);

// A statistics value as text: whole numbers as digits, real numbers with their decimal point,
// truth values as "True" or "False", texts as they are.
std::string stat_text(const Json& value);

// The whole data-status page.
// With a published Debian package (its link below website/) a row of its size and checksum follows.
std::string data_status_html(const std::vector<CacheRecord>& records, const RunStatistics& stats,
                             const std::optional<std::string>& debian_package = std::nullopt);
// The whole help page.
std::string help_page_html();

// The public-dataset note: a paragraph when the statistics carry a "public_dataset_mpec_limit"
// that is present and not 0, else empty.
std::string public_note_html(const RunStatistics& stats);

// The whole start page; `table` is the table's HTML.
std::string index_page_html(long chosen_count, long published_count, const RunStatistics& stats,
                            std::string_view table, const std::optional<std::string>& debian_package = std::nullopt);

// The whole graphics page with one card per plot: its picture and a link to its PNG.
std::string graphics_page_html(const std::vector<WebsitePlot>& plots);

}  // namespace orvanta
