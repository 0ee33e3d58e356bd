#include "mpec_page/mpec_observations.hpp"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <utility>

#include "core/numbers.hpp"
#include "mpec_page/mpec_sections.hpp"
#include "mpec_page/page_scan.hpp"
#include "mpec_page/parsed_mpec_page.hpp"

namespace orvanta {

using page_scan::is_ascii_alnum;
using page_scan::is_digit;
using page_scan::space_length;

namespace {

bool digits_at(std::string_view text, size_t pos, size_t count) {
    if (pos + count > text.size()) return false;
    for (size_t i = 0; i < count; ++i) {
        if (!is_digit(text[pos + i])) return false;
    }
    return true;
}

int digits_value(std::string_view text, size_t pos, size_t count) {
    int value = 0;
    for (size_t i = 0; i < count; ++i) value = value * 10 + (text[pos + i] - '0');
    return value;
}

// Skips a run of at least one white-space character; npos if there is none at `pos`.
size_t skip_required_spaces(std::string_view text, size_t pos) {
    const size_t first = space_length(text, pos);
    if (first == 0) return std::string_view::npos;
    return page_scan::skip_spaces(text, pos + first);
}

// Observation times from printed dates. The first midnight and the length of the last month are
// kept: the lines of a circular mostly fall in one month, so the calendar is asked once per
// month, not once per line.
class ObservationClock {
public:
    std::optional<Instant> time(int year, int month, double day_with_fraction) {
        if (!std::isfinite(day_with_fraction) || day_with_fraction < 1.0 || day_with_fraction >= 32.0) {
            return std::nullopt;
        }
        const double whole = std::floor(day_with_fraction);
        // The fraction of the day to the nearest second, a half to the even one (what nearbyint
        // gives in the default rounding mode) without a library call: the seconds are below 2^52,
        // so adding 2^52 leaves no fraction and taking it away again is exact.
        constexpr double TWO_TO_52 = 4503599627370496.0;
        const double seconds = ((day_with_fraction - whole) * 86400.0 + TWO_TO_52) - TWO_TO_52;
        return time(year, month, static_cast<int>(whole), static_cast<long long>(seconds));
    }

    // A date as find_observation_date gives it (the day two digits, a point and at least one
    // digit of the fraction) read as a time; none if the date does not exist.
    std::optional<Instant> time(const ObservationDate& date) {
        const std::string_view text = date.day;
        const int day = (text[0] - '0') * 10 + (text[1] - '0');
        const size_t decimals = text.size() - 3;
        if (decimals <= 8) {
            uint64_t fraction = 0;
            for (size_t i = 3; i < text.size(); ++i) fraction = fraction * 10 + static_cast<uint64_t>(text[i] - '0');
            if (day < 1 || day > 31) return std::nullopt;
            if (const std::optional<long long> seconds = fraction_seconds(fraction, decimals)) {
                return time(date.year, date.month, day, *seconds);
            }
        }
        // Longer fractions, and halves, as a number: up to 15 digits in all as parse_short_decimal
        // reads them, beyond that a full conversion.
        double value = 0.0;
        if (text.size() <= 16) {
            uint64_t digits = static_cast<uint64_t>(day);
            for (size_t i = 3; i < text.size(); ++i) digits = digits * 10 + static_cast<uint64_t>(text[i] - '0');
            value = short_decimal_value(digits, decimals);
        } else {
            std::from_chars(text.data(), text.data() + text.size(), value);
        }
        return time(date.year, date.month, value);
    }

private:
    // The seconds of a day's fraction printed with 1 to 8 decimals (circulars print 6, and the
    // hours of the right ascension run on into them), to the nearest second, in whole numbers:
    // the same as from the day read as a number. Exactly, F decimals are F * 86400 / 10^n seconds;
    // that is never a half below 8 decimals (86400 * 2 holds 2^8, a half would need 10^n to),
    // and elsewhere at least 0.5 / 10^n seconds from one, while the number's rounding errors stay
    // below 2e-10 seconds. No value for a half (8 decimals only), which is left to the number.
    static std::optional<long long> fraction_seconds(uint64_t fraction, size_t decimals) {
        const auto nearest = [fraction](uint64_t power_of_ten) -> std::optional<long long> {
            const uint64_t twice_seconds_times_power = fraction * 172800;
            if (twice_seconds_times_power % power_of_ten == 0 && (twice_seconds_times_power / power_of_ten) % 2 == 1) {
                return std::nullopt;
            }
            return static_cast<long long>((twice_seconds_times_power + power_of_ten) / (2 * power_of_ten));
        };
        switch (decimals) {
            case 1: return nearest(10);
            case 2: return nearest(100);
            case 3: return nearest(1000);
            case 4: return nearest(10000);
            case 5: return nearest(100000);
            case 6: return nearest(1000000);
            case 7: return nearest(10000000);
            default: return nearest(100000000);
        }
    }

    // Midnight of the day plus the seconds; none if the day is not in the month.
    std::optional<Instant> time(int year, int month, int day, long long seconds) {
        if (year != year_ || month != month_) {
            year_ = year;
            month_ = month;
            month_start_ = make_utc(year, month, 1);
            days_in_month_ = 0;
            if (month_start_) {
                const std::chrono::year_month_day_last last{std::chrono::year{year} /
                                                            std::chrono::month{static_cast<unsigned>(month)} /
                                                            std::chrono::last};
                days_in_month_ = static_cast<int>(static_cast<unsigned>(last.day()));
            }
        }
        if (day > days_in_month_) return std::nullopt;
        return *month_start_ + std::chrono::days(day - 1) + std::chrono::seconds(seconds);
    }

    int year_ = 0;
    int month_ = 0;  // 0: no month asked yet
    std::optional<Instant> month_start_;
    int days_in_month_ = 0;  // 0 for a month that does not exist
};

// The observatory code: the last three characters of the (right-trimmed) line, letters or
// digits all three; empty if the line does not end so.
std::string_view station_code(std::string_view trimmed_line) {
    if (trimmed_line.size() < 3) return {};
    const std::string_view code = trimmed_line.substr(trimmed_line.size() - 3);
    for (char c : code) {
        if (!is_ascii_alnum(c)) return {};
    }
    return code;
}

// An asterisk among the first 18 characters (not bytes) of the line.
bool has_discovery_asterisk(std::string_view line) {
    constexpr size_t COLUMNS = 18;
    if (line.size() >= COLUMNS) {
        // Plain ASCII, as circulars print it, has a character per byte: the first 18 bytes are
        // looked at as two words of eight and two bytes.
        const uint64_t first = page_scan::word_at(line.data());
        const uint64_t second = page_scan::word_at(line.data() + 8);
        const auto byte16 = static_cast<unsigned char>(line[16]);
        const auto byte17 = static_cast<unsigned char>(line[17]);
        if (page_scan::word_is_ascii(first | second) && (byte16 | byte17) < 0x80) {
            return page_scan::word_has_byte(first, '*') || page_scan::word_has_byte(second, '*') || byte16 == '*' ||
                   byte17 == '*';
        }
    }
    size_t characters = 0;
    for (size_t i = 0; i < line.size() && characters < COLUMNS; ++i) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if ((byte & 0xC0) == 0x80) continue;  // continuation byte of the same character
        if (line[i] == '*') return true;
        ++characters;
    }
    return false;
}

}  // namespace

std::optional<Instant> parse_observation_datetime(int year, int month, double day_with_fraction) {
    return ObservationClock().time(year, month, day_with_fraction);
}

std::optional<Instant> observation_datetime(const ObservationDate& date) {
    const std::string_view day = date.day;
    const bool found_form = day.size() >= 4 && is_digit(day[0]) && is_digit(day[1]) && day[2] == '.' &&
                            std::all_of(day.begin() + 3, day.end(), is_digit);
    if (found_form) return ObservationClock().time(date);
    // Any other day: read as a number.
    double value = 0.0;
    const auto [end, error] = std::from_chars(day.data(), day.data() + day.size(), value);
    if (error != std::errc() || end != day.data() + day.size()) return std::nullopt;
    return parse_observation_datetime(date.year, date.month, value);
}

namespace {

// Bit i set where byte i of the eight at `bytes` is a digit.
uint32_t digit_bits(const char* bytes) {
    using page_scan::EACH_BYTE_HIGH_BIT;
    using page_scan::EACH_BYTE_ONE;
    const uint64_t word = page_scan::word_at(bytes);
    const uint64_t low = word & ~EACH_BYTE_HIGH_BIT;
    const uint64_t at_least_0 = (low + EACH_BYTE_ONE * (0x80 - '0')) & EACH_BYTE_HIGH_BIT;    // low >= '0'
    const uint64_t beyond_9 = (low + EACH_BYTE_ONE * (0x80 - '9' - 1)) & EACH_BYTE_HIGH_BIT;  // low > '9'
    const uint64_t digits = at_least_0 & ~beyond_9 & ~word & EACH_BYTE_HIGH_BIT;             // and no high bit
    // One bit per byte (at its top) gathered into the low byte, byte i to bit i.
    return static_cast<uint32_t>(((digits >> 7) * 0x0102040810204080ULL) >> 56);
}

// Where the scan for a date may begin. A year is a run of exactly four digits; where none of the
// first twelve bytes starts one (looked at sixteen bytes at once), the scan begins with the run
// of digits, if any, that reaches byte 12 (observation lines print the date from byte 15).
size_t date_scan_start(std::string_view line) {
    if (line.size() < 16) return 0;
    const uint32_t digits = digit_bits(line.data()) | digit_bits(line.data() + 8) << 8;
    const uint32_t runs_of_four = digits & (digits >> 1) & (digits >> 2) & (digits >> 3) & ~(digits >> 4) & ~(digits << 1);
    if ((runs_of_four & 0xFFF) != 0) return 0;
    size_t start = 12;
    while (start > 0 && is_digit(line[start - 1])) --start;
    return start;
}

}  // namespace

std::optional<ObservationDate> find_observation_date(std::string_view line) {
    size_t start = date_scan_start(line);
    while (start < line.size()) {
        if (!is_digit(line[start])) {
            ++start;
            continue;
        }
        // A run of digits: a year is a run of four, followed by white space.
        size_t run_end = start + 1;
        while (run_end < line.size() && is_digit(line[run_end])) ++run_end;
        if (run_end - start == 4) {
            size_t pos = skip_required_spaces(line, run_end);
            if (pos != std::string_view::npos && digits_at(line, pos, 2)) {
                const int month = digits_value(line, pos, 2);
                pos = skip_required_spaces(line, pos + 2);
                if (pos != std::string_view::npos && digits_at(line, pos, 2) && pos + 2 < line.size() &&
                    line[pos + 2] == '.' && digits_at(line, pos + 3, 1)) {
                    const size_t day_start = pos;
                    pos += 3;
                    while (pos < line.size() && is_digit(line[pos])) ++pos;
                    return ObservationDate{digits_value(line, start, 4), month, line.substr(day_start, pos - day_start)};
                }
            }
        }
        start = run_end;
    }
    return std::nullopt;
}

namespace {

// Reads observation lines one by one into ObservationLines.
class ObservationLineReader {
public:
    // `text_size`: the length of the text the lines come from, for the room to keep. Observation
    // lines have 80 columns; room for shorter ones too (room not used costs nothing).
    explicit ObservationLineReader(size_t text_size) {
        const size_t line_count = text_size / 64 + 1;
        lines_.times.reserve(line_count);
        lines_.records.reserve(line_count);
    }

    void read(std::string_view untrimmed_line) {
        const std::string_view line = page_scan::trim_spaces_right(untrimmed_line);
        const auto date = find_observation_date(line);
        if (!date) return;
        const auto time = clock_.time(*date);
        if (!time) return;
        lines_.times.push_back(*time);
        const std::string_view station = station_code(line);
        if (station.empty()) return;
        // Built apart and moved in: value-initialising the record in place would first clear
        // all of its bytes.
        ObservationRecord record;
        record.line.assign(line);
        record.observed_at = *time;
        record.station.assign(station);
        record.is_discovery = has_discovery_asterisk(line);
        lines_.records.push_back(std::move(record));
    }

    ObservationLines take() { return std::move(lines_); }

private:
    ObservationLines lines_;
    ObservationClock clock_;
};

}  // namespace

ObservationLines read_observation_lines(std::string_view section) {
    ObservationLineReader reader(section.size());
    while (!section.empty()) {
        const size_t line_end = section.find('\n');
        reader.read(section.substr(0, line_end));
        section.remove_prefix(line_end == std::string_view::npos ? section.size() : line_end + 1);
    }
    return reader.take();
}

ObservationSection read_observation_section(std::string_view pre_text) {
    const size_t start = observation_lines_start(pre_text);
    if (start == std::string_view::npos) return {};
    ObservationLineReader reader(pre_text.size() - start);
    const size_t end = page_scan::walk_lines_to_break(pre_text, start, ends_observation_section,
                                                      [&](std::string_view line) { reader.read(line); });
    // Without a heading behind them the lines make no section (what they gave is dropped).
    if (end == std::string_view::npos) return {};
    return {pre_text.substr(start, end - start), reader.take()};
}

std::vector<Instant> parse_observation_datetimes(std::string_view page) {
    return ParsedMpecPage(page).observation_datetimes();
}

std::vector<ObservationRecord> parse_observations(std::string_view page) {
    std::vector<ObservationRecord> observations = ParsedMpecPage(page).observations();
    for (ObservationRecord& observation : observations) {
        observation.residual_ra.reset();
        observation.residual_dec.reset();
        observation.residual_norm.reset();
    }
    return observations;
}

}  // namespace orvanta
