/*
 * Reads MPEC identifiers of the strict form "YYYY-Ln" into parts, and from them derives a sort
 * key, the page URL and the preceding identifier; it also reads the dates on the recent-MPEC
 * index. split_strict is the single gate for the first three: any text it rejects gives no value.
 * number_text and the URL packing write numbers below 100 with two digits, as identifiers are
 * written.
 */
#include "mpc/mpec_identifiers.hpp"

#include <fmt/format.h>

#include <charconv>

#include "core/months.hpp"
#include "core/regex.hpp"
#include "core/settings.hpp"
#include "core/text.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace {

constexpr std::string_view HALF_MONTH_LETTERS = "ABCDEFGHJKLMNOPQRSTUVWXY";
constexpr std::string_view PACKED_NUMBER_LETTERS = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
// The packed form uses A..Z as tens from 10 to 35, so it covers 100 to 359, and 360 would need a
// 27th letter.
constexpr unsigned long long FIRST_NUMBER_WITHOUT_URL = 360;

// An identifier taken apart; only for the strict form.
struct StrictMpec {
    std::string_view year_text;
    int year = 0;
    char letter = 'A';
    unsigned long long number = 0;
};

std::optional<StrictMpec> split_strict(std::string_view mpec) {
    // Used through full_match, so each group sits at a fixed offset and the substr calls below are
    // exact.
    static const Regex strict(R"(([0-9]{4})-([A-Z])([0-9]+))");
    const std::string_view text = trim(mpec);
    if (!strict.full_match(text)) return std::nullopt;
    StrictMpec parts;
    parts.year_text = text.substr(0, 4);
    // Four digits always fit an int, so the result is not checked.
    std::from_chars(text.data(), text.data() + 4, parts.year);
    parts.letter = text[5];
    std::string_view digits = text.substr(6);
    while (digits.size() > 1 && digits.front() == '0') digits.remove_prefix(1);
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), parts.number);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;  // far too large
    return parts;
}

std::string number_text(unsigned long long number) {
    return number < 100 ? fmt::format("{:02d}", number) : fmt::format("{}", number);
}

}  // namespace

std::optional<MpecSortKey> mpec_sort_key(std::string_view mpec) {
    const auto parts = split_strict(mpec);
    if (!parts) return std::nullopt;
    const size_t half_month = HALF_MONTH_LETTERS.find(parts->letter);
    const int letter = half_month != std::string_view::npos ? static_cast<int>(half_month) : parts->letter - 'A';
    return MpecSortKey{parts->year, letter, parts->number};
}

std::optional<std::string> mpec_link_for_designation(std::string_view mpec) {
    const auto parts = split_strict(mpec);
    // Number 0 passes and packs as "00".
    if (!parts || parts->number >= FIRST_NUMBER_WITHOUT_URL) return std::nullopt;
    std::string packed;
    if (parts->number < 100) {
        packed = fmt::format("{:02d}", parts->number);
    } else {
        // Tens from 10 map to letters: 250 gives index 15, "P", then "0", so "P0".
        packed = fmt::format("{}{}", PACKED_NUMBER_LETTERS[parts->number / 10 - 10], parts->number % 10);
    }
    // A two-digit year: 2026 gives "26", used for both the directory and the file prefix.
    const std::string yy = fmt::format("{:02d}", parts->year % 100);
    return fmt::format("{}/mpec/K{}/K{}{}{}.html", base_url(), yy, yy, parts->letter, packed);
}

std::optional<RecentMpec> fallback_previous_mpec_link(const RecentMpec& entry, const LogFn& log) {
    const auto parts = split_strict(entry.mpec);
    // Numbers 0 and 1 have no predecessor inside the half-month.
    if (!parts || parts->number < 2) return std::nullopt;
    // The year text is kept as written, and the number gets two digits below 100, so the
    // predecessor is itself strict.
    const std::string previous = fmt::format("{}-{}{}", parts->year_text, parts->letter, number_text(parts->number - 1));
    auto link = mpec_link_for_designation(previous);
    // A predecessor from 360 up has no link: 2026-K361 gives no value.
    if (!link) return std::nullopt;
    log(trf("No previous link in {}; trying the computed predecessor {}.", entry.mpec, previous));
    return RecentMpec{previous, "", std::move(*link), ""};
}

std::optional<Instant> parse_listed_mpec_date(std::string_view text) {
    // search, not a full match, because the date may stand inside longer text; \p{L}+ accepts
    // month words of any length.
    static const Regex listed(R"(([0-9]{4})\s+(\p{L}+)\s+([0-9]{1,2}))");
    const auto match = listed.search(text);
    if (!match) return std::nullopt;
    const auto month = month_number(match->group(2));
    if (!month) return std::nullopt;
    int year = 0;
    int day = 0;
    const std::string_view year_text = match->group(1);
    const std::string_view day_text = match->group(3);
    // The regex guarantees digits, so the parse results are not checked.
    std::from_chars(year_text.data(), year_text.data() + year_text.size(), year);
    std::from_chars(day_text.data(), day_text.data() + day_text.size(), day);
    return make_utc(year, *month, day);
}

}  // namespace orvanta
