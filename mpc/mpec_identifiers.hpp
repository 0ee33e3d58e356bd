#pragma once
// MPEC identifiers (2026-K12): their order, the URL of their page, the computed predecessor,
// and the dates the recent-MPEC index lists.
#include <compare>
#include <optional>
#include <string>
#include <string_view>

#include "core/log.hpp"
#include "core/records.hpp"
#include "core/timestamps.hpp"

namespace orvanta {

// (year, half-month letter, number), compared in this order. The letter counts in the 24
// half-month letters A..Y without I (A = 0, Y = 23); I and Z, which are no half-month letters,
// take their place in the alphabet (I = 8 like J, Z = 25).
struct MpecSortKey {
    int year = 0;
    int letter = 0;
    unsigned long long number = 0;
    auto operator<=>(const MpecSortKey&) const = default;
};

// The key of an identifier in the strict form: four digits, "-", one capital letter, digits,
// nothing else (blanks at the ends are trimmed). No value for any other text.
std::optional<MpecSortKey> mpec_sort_key(std::string_view mpec);

// The page of an identifier in the strict form: BASE_URL + "/mpec/K26/K26K12.html". Numbers
// from 100 are packed as a letter and a digit (100 = A0, 123 = C3, 359 = Z9); from 360 on, and
// for any other text, there is none.
std::optional<std::string> mpec_link_for_designation(std::string_view mpec);

// The MPEC before the entry's one in the same half-month (2026-K10 gives 2026-K09, 2026-K100
// gives 2026-K99), with identifier and link filled; logs "Kein Vorher-Link in {mpec}; versuche
// berechneten Vorgaenger {previous}.". No value for number 1 or below, an identifier that is not in
// the strict form, or a predecessor without a URL: it never steps back into the previous
// half-month.
std::optional<RecentMpec> fallback_previous_mpec_link(const RecentMpec& entry, const LogFn& log = log_noop);

// Midnight UTC of a listed date ("2026 May 25", "2026 Sept 3"): four digits, a month word
// (looked up by its first three letters) and a day. No value without such a date, for a word that
// is no month, or a day that does not exist.
std::optional<Instant> parse_listed_mpec_date(std::string_view text);

}  // namespace orvanta
