/*
 * Moves a stored address onto the current base. An absolute address keeps only its path, query and
 * fragment, which are appended to the base after its trailing slashes are removed; an address
 * without "://" is resolved through absolute_url.
 */
#include "mpc/page_address.hpp"

#include "core/settings.hpp"
#include "core/text.hpp"
#include "mpc/html_text.hpp"

namespace orvanta {

std::string address_on_base(std::string_view address) { return address_on_base(address, base_url()); }

std::string address_on_base(std::string_view address, std::string_view base) {
    const std::string_view stored = trim(address);
    if (stored.empty()) return {};
    const size_t scheme_end = stored.find("://");
    if (scheme_end == std::string_view::npos) return absolute_url(stored, base);
    const size_t path_start = stored.find_first_of("/?#", scheme_end + 3);
    const std::string_view rest = path_start == std::string_view::npos ? std::string_view() : stored.substr(path_start);
    std::string_view root = trim(base);
    while (!root.empty() && root.back() == '/') root.remove_suffix(1);
    std::string moved(root);
    if (rest.empty() || rest.front() != '/') moved += '/';
    moved += rest;
    return moved;
}

}  // namespace orvanta
