#pragma once
// What kind of news a log line of the refresh is, for "--fetch-once --quiet", which prints only
// warnings, errors and the summary.
#include <string_view>

namespace orvanta {

enum class LogLineKind { info, warning, error };

// Errors begin with "Fehler"; warnings with "Warnung" or tell of something that could not be
// loaded or read (a skipped MPEC page, an unreadable cache file, a circular Find_Orb cannot use);
// everything else (progress, cache reads and writes, counts) is information.
LogLineKind log_line_kind(std::string_view line);

}  // namespace orvanta
