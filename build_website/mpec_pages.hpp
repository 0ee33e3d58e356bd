#pragma once
// A page of the website for every published MPEC, website/mpec/{name}.html, to link to and share:
// its times and delays, the discovery station, the own stations' figures, the WAMO submissions and
// Find_Orb's values, with links to the MPC's page and back to the table. The name follows from the
// MPEC alone, so it stays the same from build to build.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.hpp"
#include "findorb/observatory_names.hpp"
#include "mpec_analysis/own_stations.hpp"

namespace orvanta {

inline constexpr std::string_view MPEC_PAGES_DIR = "website/mpec";  // replaced whole at every build

// The page's file name: the MPEC with letters, digits, "-" and "." kept and every other byte as
// "_" and two hexadecimal digits ("2026-K12" gives "2026-K12.html").
std::string mpec_page_file_name(std::string_view mpec);

// The page's place below website/: "mpec/{file name}".
std::string mpec_page_link(std::string_view mpec);

// The circular at the MPC: the record's link, else the address that follows from the MPEC, else
// the list of recent MPECs.
std::string mpc_page_url(const CacheRecord& record);

// The whole page. `own` (when active) adds the own stations' figures.
std::string mpec_page_html(const CacheRecord& record, const ObservatoryNames& names,
                           const OwnStationTable* own = nullptr);

// Writes the page of every MPEC among the records (the first record of an MPEC listed twice) into
// a new website/mpec/, which replaces the old one whole (StagedFolder). Gives the pages' places
// below website/ in the records' order.
std::vector<std::string> write_mpec_pages(const std::vector<CacheRecord>& records, const ObservatoryNames& names,
                                          const OwnStationTable* own = nullptr);

}  // namespace orvanta
