/*
 * Builds the tags of a page head and the sitemap from the page's path and the website's public
 * address. site_address adds a final slash to the configured address; page_address and sitemap_xml
 * map "index.html" to the bare address and any other path to the address plus that path. root_of
 * gives the relative prefix for local icon links. Without an address, head_tags leaves out every
 * absolute link and write_sitemap removes the sitemap file.
 */
#include "build_website/site_head.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "build_website/web_text.hpp"
#include "core/file_io.hpp"
#include "core/language.hpp"
#include "core/paths.hpp"
#include "core/settings.hpp"

namespace orvanta {

namespace {

std::string meta(std::string_view attribute, std::string_view name, std::string_view content) {
    // Name and content are escaped by safe; the attribute goes in as given, so callers pass only
    // fixed texts.
    return fmt::format("<meta {}=\"{}\" content=\"{}\">", attribute, safe(name), safe(content));
}

}  // namespace

std::string site_address() {
    std::string address = online_website_url();
    // An empty address stays empty so callers can test for it; an address without a final slash
    // gets one.
    if (!address.empty() && address.back() != '/') address += '/';
    return address;
}

std::string page_address(std::string_view path) {
    const std::string address = site_address();
    if (address.empty()) return {};
    // Only the exact path "index.html" becomes the bare address; "mpec/index.html" keeps its path.
    return path == "index.html" ? address : address + std::string(path);
}

std::string root_of(std::string_view path) {
    std::string root;
    for (const char c : path) {
        // One "../" per slash: "mpec/2026-K12.html" gives "../" and "a/b/c.html" gives "../../".
        if (c == '/') root += "../";
    }
    return root;
}

std::string head_tags(const PageMeta& page) {
    const std::string root = root_of(page.path);
    const std::string address = page_address(page.path);
    std::string html = meta("name", "description", page.description);
    html += fmt::format("<link rel=\"icon\" href=\"{0}favicon.svg\" type=\"image/svg+xml\">"
                        "<link rel=\"icon\" href=\"{0}favicon-32.png\" sizes=\"32x32\" type=\"image/png\">",
                        safe(root));
    if (!address.empty()) html += fmt::format("<link rel=\"canonical\" href=\"{}\">", safe(address));
    html += meta("property", "og:type", "website");
    html += meta("property", "og:site_name", "Orvanta");
    html += meta("property", "og:locale", current_language() == Language::german ? "de_DE" : "en_US");
    html += meta("property", "og:title", page.title);
    html += meta("property", "og:description", page.description);
    // Without an address the canonical link, og:url and both image tags are left out, and the card
    // falls back to "summary" because there is no absolute picture to show.
    if (!address.empty()) {
        const std::string image = site_address() + std::string(PREVIEW_PLOT);
        html += meta("property", "og:url", address);
        html += meta("property", "og:image", image);
        html += meta("name", "twitter:card", "summary_large_image");
        html += meta("name", "twitter:image", image);
    } else {
        html += meta("name", "twitter:card", "summary");
    }
    html += meta("name", "twitter:title", page.title);
    html += meta("name", "twitter:description", page.description);
    return html;
}

std::string sitemap_xml(std::string_view address, const std::vector<std::string>& paths) {
    std::string site(address);
    // Adds the slash itself because its address comes from the caller, not from site_address.
    if (!site.empty() && site.back() != '/') site += '/';
    std::string xml =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<urlset xmlns=\"http://www.sitemaps.org/schemas/sitemap/0.9\">\n";
    for (const std::string& path : paths) {
        xml += fmt::format("  <url><loc>{}</loc></url>\n", safe(path == "index.html" ? site : site + path));
    }
    xml += "</urlset>\n";
    return xml;
}

bool write_sitemap(const std::vector<std::string>& paths) {
    const std::filesystem::path file = at_root(SITEMAP_FILE);
    const std::string address = site_address();
    if (address.empty()) {
        // A missing file is not an error here; any removal error is ignored.
        std::error_code ignored;
        std::filesystem::remove(file, ignored);
        return false;
    }
    write_file_atomic(file, sitemap_xml(address, paths));
    return true;
}

}  // namespace orvanta
