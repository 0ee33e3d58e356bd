#pragma once
// Fixed constants of the program.
#include <array>
#include <string_view>
#include <utility>

namespace orvanta {

inline constexpr std::string_view APP_NAME = "Orvanta";
inline constexpr std::string_view APP_VERSION = "2026.05.25.2";
inline constexpr std::string_view APP_TITLE = "Orvanta 2026.05.25.2 - NEOCP/PCCP MPEC Cache";

// Sent with every request to the MPC, after the User-Agent (user_agent() in core/settings).
inline constexpr std::string_view HTTP_ACCEPT = "text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8";
// The contact the User-Agent names when ORVANTA_CONTACT is not set.
inline constexpr std::string_view DEFAULT_CONTACT = "local user";

// Top of the logarithmic scale for the number of MPECs to scan.
inline constexpr long MAX_SCALE_MPECS = 100000;

// Find_Orb output files, cleared before and copied after a run, in this order.
inline constexpr std::array<std::string_view, 12> FINDORB_OUTPUT_FILES{
    "elements.txt", "mpc_fmt.txt", "ephemeri.txt", "ephem.json",  "000_ephem.txt", "gauss.out",
    "monte.txt",    "covar.txt",   "total.json",   "short.json",  "elements.json", "combined.json",
};

}  // namespace orvanta
