#pragma once
// A matched circular with observations of several stations, as the cache holds it after a
// refresh: its page in cache/mpec_html/ and WAMO's answers in cache/wamo/ (the answer about all
// lines and the one about the discovery block), from tests/fixtures/own_stations/.
//
// MPEC 2026-K31 (2026 KZ7), issued 2026-05-21 06:00 UT. Its lines, in page order:
//   G96 2026-05-19 04:30:00  submitted 05:10:12.345 (all-lines answer)
//   G96 2026-05-19 04:46:00  not found in the all-lines answer; the discovery answer names it
//                            05:20:45.001 (its key there with trailing blanks)
//   703 2026-05-19 15:00:00  submitted 15:40:00.999
//   703 2026-05-19 15:15:00  submitted 15:40:00.999
//   J95 2026-05-20 05:15:00  submitted 2026-05-20 08:00:00
//   703 2026-05-20 06:00:00  submitted 06:30:00.500 and again 07:05:20.250
//   Z80 2026-05-20 07:41:51  an entry without a submission time
#include "core/records.hpp"

namespace orvanta::testing {

inline constexpr const char* OWN_FIXTURE_MPEC = "2026-K31";

// Copies the page and both answers below the current program folder and gives the record as the
// refresh stores it (times of all lines, last submission over all lines, days to 3 decimals).
CacheRecord install_own_station_fixture();

}  // namespace orvanta::testing
