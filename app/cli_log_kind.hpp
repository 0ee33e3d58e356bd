#pragma once
// What kind of news a log line of the refresh is, for "--fetch-once --quiet", which prints only
// warnings, errors and the summary.
#include <string_view>

namespace orvanta {

enum class LogLineKind { info, warning, error };

// Errors begin with the word "Error"; warnings with "Warning" or tell of something that could not
// be loaded or read (a skipped MPEC page, an unreadable cache file, a circular Find_Orb cannot use),
// as the producers' texts in the language in use or in English; everything else (progress, cache
// reads and writes, counts) is information.
LogLineKind log_line_kind(std::string_view line);

}  // namespace orvanta
