#pragma once
// What every page's head says beyond its title: the viewport, the description, the icons and,
// where the website's public address is known (ORVANTA_WEBSITE_URL), the canonical address and
// the tags of a shared link's preview; and the sitemap of the public pages.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// The picture a shared link shows: the first plot of the graphics page.
inline constexpr std::string_view PREVIEW_PLOT = "plots/publ-eins-uncm.png";
inline constexpr std::string_view SITEMAP_FILE = "website/sitemap.xml";

// What the head says about a page.
struct PageMeta {
    std::string title;
    std::string description;
    std::string path;           // the page below website/: "index.html", "mpec/2026-K12.html"
    bool shared_style = false;  // links website/style.css instead of holding the style sheet
};

// The website's address from ORVANTA_WEBSITE_URL, ending in "/"; empty when it is not set.
std::string site_address();

// The page's absolute address (index.html as the site's address itself); empty without an address.
std::string page_address(std::string_view path);

// From the page's place to the site's folder: "" for a page at the top, "../" one folder down.
std::string root_of(std::string_view path);

// The tags after the title: description, the icons (SVG and a 32-pixel PNG), the Open Graph and
// Twitter tags of title and description, the locale of the language in use; with a site address also the canonical link
// and the page's and preview picture's absolute addresses. Every text is escaped.
std::string head_tags(const PageMeta& page);

// The sitemap of the pages (paths below website/) for the site's address.
std::string sitemap_xml(std::string_view address, const std::vector<std::string>& paths);

// Writes website/sitemap.xml when the site's address is set, else removes one left by an earlier
// build (it would name another address). Gives whether one was written.
bool write_sitemap(const std::vector<std::string>& paths);

}  // namespace orvanta
