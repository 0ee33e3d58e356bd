#pragma once
// The time of the last submission of an MPEC's observations: exact from WAMO's answer about all
// observation lines, else estimated from the discovery rows.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "core/json_io.hpp"
#include "core/log.hpp"
#include "core/records.hpp"

namespace orvanta {

inline constexpr std::string_view LAST_SUBMISSION_FROM_ROWS = "Letzte Einsendung aus WAMO-Entdeckungsblock abgeleitet.";
inline constexpr std::string_view LAST_SUBMISSION_FROM_ALL =
    "WAMO alle MPEC-Beobachtungen: letzte Einsendung bestimmt.";

struct LastSubmission {
    std::optional<std::string> datetime;  // timestamp text, whole seconds
    std::string status;                   // empty when there is nothing to say
    bool is_fallback = false;             // estimated from the discovery rows
    bool operator==(const LastSubmission&) const = default;
};

// Starts from the latest "submitted_at" of the discovery rows (fallback), then asks WAMO about
// all observations (scope "all"); a time named there replaces the fallback. A failing query
// never throws: its message is appended to the status (" Vollabfrage fehlgeschlagen: {error}")
// or becomes it ("WAMO-Vollabfrage fehlgeschlagen: {error}"), and the fallback stands.
LastSubmission determine_last_submission(std::string_view mpec, std::span<const ObservationRecord> observations,
                                         const Json& fallback_rows, const LogFn& log = log_noop);

}  // namespace orvanta
