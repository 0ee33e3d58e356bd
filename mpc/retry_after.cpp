/*
 * Turns a Retry-After header into a number of seconds. Text made only of digits is read as a count
 * of seconds. An IMF-fixdate gives its distance from `now`, clamped at zero, and any other text
 * gives no value.
 */
#include "mpc/retry_after.hpp"

#include <algorithm>
#include <charconv>
#include <string>

#include "core/months.hpp"
#include "core/regex.hpp"
#include "core/text.hpp"

namespace orvanta {

namespace {

// from_chars leaves value untouched on failure, so unreadable digits give 0.
int number_of(std::string_view digits) {
    int value = 0;
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

}  // namespace

std::optional<double> retry_after_seconds(std::string_view header, Instant now) {
    const std::string_view text = trim(header);
    if (text.empty()) return std::nullopt;
    if (std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        // More than nine digits could overflow int; "1234567890" therefore gives 1e9 instead of
        // being parsed.
        if (text.size() > 9) return 1e9;  // far beyond any cap
        return static_cast<double>(number_of(text));
    }
    // IMF-fixdate, the form servers send: "Sun, 06 Nov 1994 08:49:37 GMT".
    static const Regex date(R"(^[A-Za-z]{3},\s+([0-9]{1,2})\s+([A-Za-z]{3})\s+([0-9]{4})\s+([0-9]{2}):([0-9]{2}):([0-9]{2})\s+GMT$)");
    const auto match = date.search(text);
    if (!match) return std::nullopt;
    const auto month = month_number(match->group(2));
    if (!month) return std::nullopt;
    const auto when = make_utc(number_of(match->group(3)), *month, number_of(match->group(1)),
                               number_of(match->group(4)), number_of(match->group(5)), number_of(match->group(6)));
    if (!when) return std::nullopt;
    // A date already past, such as one a minute before `now`, gives 0 rather than a negative wait.
    return std::max(0.0, std::chrono::duration<double>(*when - now).count());
}

}  // namespace orvanta
