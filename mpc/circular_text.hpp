#pragma once
// The circular text of an MPEC page: its preformatted block and its "Issued" line. The index
// and scan read these to name a page; the page parsers of the analysis build on them.
#include <optional>
#include <string>
#include <string_view>

#include "core/timestamps.hpp"

namespace orvanta {

// The content of the first <pre> ... </pre> block with every tag removed (replaced by nothing,
// so links around designations leave the columns intact) and character references decoded.
// A page without such a block gives the whole page through strip_tags: one line, in which no
// section of the circular is found.
std::string extract_pre_text(std::string_view page);

// The minute of "Issued 2026 May 25, 14:03 UT" (also "Jan." and full month names) in UTC; none
// without such a line, for a month word that is not an English month, or a time that does not
// exist.
std::optional<Instant> parse_publication_datetime(std::string_view page);

}  // namespace orvanta
