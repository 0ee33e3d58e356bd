#pragma once
// The hourly ephemeris of the Find_Orb run on all observations of an MPEC: its rows, the row at
// the moment of publication and the rows of the ten days after it. A row is a line that begins
// with year, month, day and hour as blank-separated numbers ("2026 05 25 14:00 ...").
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.hpp"
#include "core/timestamps.hpp"

namespace orvanta {

// The first of "ephemeri.txt", "000_ephem.txt", "ephem.json" in the record's target folder that
// has text, trimmed; empty text when none has.
std::string ephemeris_cache_text(const CacheRecord& record);

// The rows of the text in text order, trailing blanks removed: lines that begin with four
// digits, blanks, two digits, blanks, two digits, blanks and two digits not followed by a further
// letter or digit.
std::vector<std::string> ephemeris_rows_from_text(std::string_view text);

// The hour a row begins with (minute 0, UTC); nothing for a line that is no row or a date or
// hour that does not exist.
std::optional<Instant> ephemeris_row_datetime(std::string_view line);

// The first three non-blank lines of the text, joined by line feeds.
std::string ephemeris_header(std::string_view text);

// The row nearest to the publication (the earlier one of two equally near) under the header;
// without one the publication, the uncertainty and what the result map gives of the fit.
std::string publication_ephemeris_text(const CacheRecord& record);

// The rows from the publication to ten days after it, both ends included; without any the
// record's detail text (or the Find_Orb report).
std::string ten_day_ephemeris_text(const CacheRecord& record);

}  // namespace orvanta
