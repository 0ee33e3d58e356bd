#pragma once
// The recent-MPEC index and single MPEC pages as RecentMpec entries: reading the index, naming
// a page, finding the MPEC before it, the map form of the resume file, and loading a page
// through the immutable page cache.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_io.hpp"
#include "core/log.hpp"
#include "core/records.hpp"

namespace orvanta {

// The entries of the index page in page order (newest first), at most `limit`. Everything
// before the first "The following list" is ignored. Throws OrvantaError "Keine
// MPEC-Eintraege auf der Recent-MPECs-Seite gefunden." when the page holds no entry at all.
std::vector<RecentMpec> parse_recent_mpecs(std::string_view page, size_t limit = 100);

// One MPEC page as an entry: its own identifier after "M.P.E.C." (else `fallback_mpec`), the
// bold title after "ISSN 1523-6714" (else the first telling line of the circular), the
// publication date as "2026 May 05" (empty without a readable "Issued" line) and `link`.
RecentMpec parse_mpec_summary_from_page(std::string_view page, std::string_view link,
                                        std::string_view fallback_mpec = "");

// The MPEC before the page's one (identifier and link filled): the "Read MPEC" link with the
// arrow image, else of all links labelled "MPEC" and an identifier that sort before the page's
// own one, the greatest. A "Read MPEC" link to the page's own or a later MPEC (the link to the
// next one, on a page without a previous link) is never taken. No value without a candidate.
std::optional<RecentMpec> parse_previous_mpec_link(std::string_view page);

// The map form: "mpec", "title", "link", "listed_date", in this order, all texts.
Json recent_mpec_to_json(const RecentMpec& entry);

// Back from the map form: "mpec" and "link" are required, "title" and "listed_date" default to
// empty; values that are not texts are written as text (a number as its digits, null as
// empty). No value for a value that is not a map or lacks "mpec" or "link".
std::optional<RecentMpec> recent_mpec_from_dict(const Json& value);

// The page of the entry from cache/mpec_html/ or, once, from the network (15 s, one retry); a
// stored page is never fetched again. Throws OrvantaError when the page cannot be fetched, and
// for an identifier that is not of the form 2026-K12 or a link that is not an http(s) address
// (such entries can come from an edited resume file and must not lead outside the page cache
// or the web).
std::string load_mpec_page(const RecentMpec& entry, const LogFn& log = log_noop);

// Whether load_mpec_page would take the entry's page from cache/mpec_html/ without reading it:
// the identifier and the link are valid and the stored page is there.
bool mpec_page_cached(const RecentMpec& entry);

}  // namespace orvanta
