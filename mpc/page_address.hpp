#pragma once
// Addresses of MPC pages noted in an earlier run, moved onto the server the program talks to now.
#include <string>
#include <string_view>

namespace orvanta {

// An address stored earlier, on the server the program talks to now: its path, query and fragment
// after `base` (base_url() by default), whatever scheme and host it named, so that a changed
// ORVANTA_BASE_URL reaches pages noted under the old one. An address without a scheme is resolved
// against the base as a link; an empty one stays empty.
std::string address_on_base(std::string_view address);
std::string address_on_base(std::string_view address, std::string_view base);

}  // namespace orvanta
