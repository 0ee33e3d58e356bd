/*
 * Converts between UTC instants and ISO 8601 text and measures spans in days. All parsing runs
 * through parse_iso_datetime_precise, which walks the text with the two small readers and leaves
 * the calendar checks to make_utc; the whole-second overloads only floor its result. Day spans are
 * taken in seconds as a double divided by 86400, and local_time_text alone depends on the
 * machine's time zone.
 */
#include "core/timestamps.hpp"

#include <fmt/chrono.h>
#include <fmt/format.h>

#include <ctime>

#include "core/numbers.hpp"

namespace orvanta {

using namespace std::chrono;

std::string iso_text(PreciseInstant instant) {
    // Flooring, not truncating, keeps the time of day non-negative before 1970: one second before
    // the epoch gives day 1969-12-31 and 23:59:59.
    const auto seconds = floor<std::chrono::seconds>(instant);
    const auto day = floor<days>(seconds);
    const year_month_day ymd{day};
    const hh_mm_ss time{seconds - day};
    return fmt::format("{:04d}-{:02d}-{:02d}T{:02d}:{:02d}:{:02d}Z", static_cast<int>(ymd.year()),
                       static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), time.hours().count(),
                       time.minutes().count(), time.seconds().count());
}

std::optional<std::string> iso_or_none(std::optional<Instant> instant) {
    if (!instant) return std::nullopt;
    return iso_text(*instant);
}

std::optional<std::string> iso_or_none(std::optional<PreciseInstant> instant) {
    if (!instant) return std::nullopt;
    return iso_text(*instant);
}

// The ranges are checked first so that negative values never reach the unsigned month and day
// conversions; second 60 is rejected.
std::optional<Instant> make_utc(int year, int month, int day, int hour, int minute, int second) {
    if (month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
    const year_month_day ymd{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                             std::chrono::day{static_cast<unsigned>(day)}};
    // ok() catches days past the month's end, for example 2026-02-30 or 29 February in a year that
    // is not a leap year.
    if (!ymd.ok()) return std::nullopt;
    return sys_days{ymd} + hours{hour} + minutes{minute} + seconds{second};
}

namespace {

// Reads exactly `count` digits at `pos`.
bool read_digits(std::string_view text, size_t& pos, size_t count, int& value) {
    // On failure neither pos nor value changes.
    if (pos + count > text.size()) return false;
    int result = 0;
    for (size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return false;
        result = result * 10 + (c - '0');
    }
    value = result;
    pos += count;
    return true;
}

bool read_char(std::string_view text, size_t& pos, char expected) {
    if (pos < text.size() && text[pos] == expected) {
        ++pos;
        return true;
    }
    return false;
}

}  // namespace

std::optional<PreciseInstant> parse_iso_datetime_precise(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r'))
        text.remove_suffix(1);
    if (text.empty()) return std::nullopt;

    size_t pos = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    long micro = 0;
    if (!read_digits(text, pos, 4, year) || !read_char(text, pos, '-') || !read_digits(text, pos, 2, month) ||
        !read_char(text, pos, '-') || !read_digits(text, pos, 2, day))
        return std::nullopt;
    int offset_minutes = 0;
    if (pos < text.size()) {
        if (text[pos] != 'T' && text[pos] != 't' && text[pos] != ' ') return std::nullopt;
        ++pos;
        // Only the hour is required; minutes and seconds default to zero, so 2026-05-25T14 reads
        // as 14:00:00.
        if (!read_digits(text, pos, 2, hour)) return std::nullopt;
        if (read_char(text, pos, ':')) {
            if (!read_digits(text, pos, 2, minute)) return std::nullopt;
            if (read_char(text, pos, ':')) {
                if (!read_digits(text, pos, 2, second)) return std::nullopt;
                if (read_char(text, pos, '.') || read_char(text, pos, ',')) {
                    // The first fraction digit weighs 100000 microseconds; digits past the sixth
                    // are read but ignored, so .1234567 gives 123456 microseconds.
                    size_t digits = 0;
                    long scale = 100000;
                    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
                        if (digits < 6) micro += (text[pos] - '0') * scale;
                        scale /= 10;
                        ++digits;
                        ++pos;
                    }
                    if (digits == 0) return std::nullopt;
                }
            }
        }
        if (pos < text.size()) {
            const char sign = text[pos];
            // Z counts only as the very last character; any other character that is not a sign is
            // left for the final check, which rejects it.
            if ((sign == 'Z' || sign == 'z') && pos + 1 == text.size()) {
                ++pos;
            } else if (sign == '+' || sign == '-') {
                ++pos;
                int off_h = 0, off_m = 0;
                if (!read_digits(text, pos, 2, off_h)) return std::nullopt;
                // Offset minutes are optional and so is the colon: +02, +0200 and +02:00 all read
                // as two hours.
                if (pos < text.size()) {
                    read_char(text, pos, ':');
                    if (!read_digits(text, pos, 2, off_m)) return std::nullopt;
                }
                if (off_h > 23 || off_m > 59) return std::nullopt;
                // Subtracting the offset gives UTC: for 12:00+02:00 this is 120 minutes, ending at
                // 10:00Z.
                offset_minutes = (off_h * 60 + off_m) * (sign == '-' ? -1 : 1);
            }
        }
        if (pos != text.size()) return std::nullopt;
    }
    // make_utc rejects what the readers accept but the calendar does not, such as hour 24 or month
    // 13.
    const auto base = make_utc(year, month, day, hour, minute, second);
    if (!base) return std::nullopt;
    return PreciseInstant{*base} + microseconds{micro} - minutes{offset_minutes};
}

std::optional<Instant> parse_iso_datetime(std::string_view text) {
    const auto precise = parse_iso_datetime_precise(text);
    if (!precise) return std::nullopt;
    return floor<seconds>(*precise);
}

std::optional<Instant> parse_iso_datetime(const std::optional<std::string>& text) {
    if (!text) return std::nullopt;
    return parse_iso_datetime(std::string_view(*text));
}

std::optional<double> days_between(std::optional<PreciseInstant> later, std::optional<PreciseInstant> earlier) {
    if (!later || !earlier) return std::nullopt;
    const double seconds = duration<double>(*later - *earlier).count();
    // 36 hours give 129600 / 86400 = 1.5 days.
    return round_to(seconds / 86400.0, 3);
}

std::optional<double> days_between(std::optional<Instant> later, std::optional<Instant> earlier) {
    // Whole-second instants are widened to microseconds so both overloads share one rounding.
    std::optional<PreciseInstant> a, b;
    if (later) a = PreciseInstant{*later};
    if (earlier) b = PreciseInstant{*earlier};
    return days_between(a, b);
}

std::optional<double> exact_days_between(std::optional<Instant> later, std::optional<Instant> earlier) {
    if (!later || !earlier) return std::nullopt;
    return std::chrono::duration<double>(*later - *earlier).count() / 86400.0;
}

std::string local_time_text(system_clock::time_point when, std::string_view format) {
    const std::time_t t = system_clock::to_time_t(when);
    std::tm local{};
    // localtime_r applies the machine's time zone; wrapping the format in braces turns %Y%m%d into
    // {:%Y%m%d} for fmt's tm formatter.
    localtime_r(&t, &local);
    return fmt::format(fmt::runtime(fmt::format("{{:{}}}", format)), local);
}

Instant now_utc() { return floor<seconds>(system_clock::now()); }

}  // namespace orvanta
