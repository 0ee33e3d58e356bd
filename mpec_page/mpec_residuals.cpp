#include "mpec_page/mpec_residuals.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>

#include "core/numbers.hpp"
#include "core/text.hpp"
#include "mpec_page/page_scan.hpp"
#include "mpec_page/parsed_mpec_page.hpp"

namespace orvanta {

namespace {

// Width of one column of the printed residual block.
constexpr size_t RESIDUAL_COLUMN_WIDTH = 26;
constexpr size_t TAB_WIDTH = 8;

// Tracks the display column of positions in a text, going forward only, so that the columns
// of all entries of a block cost one pass over it.
class ColumnTracker {
public:
    explicit ColumnTracker(std::string_view text) : text_(text) {}

    size_t column_of(size_t target) {
        if (target <= pos_) return column_;
        // A line break between the last position and the target starts a new line.
        const size_t line_break = text_.substr(pos_, target - pos_).rfind('\n');
        if (line_break != std::string_view::npos) {
            pos_ += line_break + 1;
            column_ = 0;
        }
        for (; pos_ < target; ++pos_) {
            const auto byte = static_cast<unsigned char>(text_[pos_]);
            if ((byte & 0xC0) == 0x80) continue;  // continuation byte of the same character
            column_ = text_[pos_] == '\t' ? (column_ / TAB_WIDTH + 1) * TAB_WIDTH : column_ + 1;
        }
        return column_;
    }

private:
    std::string_view text_;
    size_t pos_ = 0;
    size_t column_ = 0;
};

}  // namespace

std::optional<double> parse_residual_value(std::string_view text) {
    std::string_view value = trim(text);
    const bool negative = !value.empty() && value.back() == '-';
    while (!value.empty() && (value.back() == '+' || value.back() == '-')) value.remove_suffix(1);
    // A plain decimal number: digits with at most one point, at least one digit.
    size_t digits = 0;
    size_t points = 0;
    for (char c : value) {
        if (page_scan::is_digit(c)) {
            ++digits;
        } else if (c == '.') {
            ++points;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || points > 1) return std::nullopt;
    if (const std::optional<double> exact = parse_short_decimal(value)) return negative ? -*exact : *exact;
    double number = 0.0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
    return negative ? -number : number;
}

namespace {

// A residual as printed: digits and points with an optional sign behind; npos if none at `pos`.
size_t printed_number_end(std::string_view text, size_t pos) {
    const size_t start = pos;
    while (pos < text.size() && (page_scan::is_digit(text[pos]) || text[pos] == '.')) ++pos;
    if (pos == start) return std::string_view::npos;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) ++pos;
    return pos;
}

// After at least one white-space character at `pos`, the next position; npos if there is none.
size_t after_required_spaces(std::string_view text, size_t pos) {
    if (pos == std::string_view::npos || page_scan::space_length(text, pos) == 0) return std::string_view::npos;
    return page_scan::skip_spaces(text, pos);
}

struct PrintedEntry {
    std::string_view date;
    std::string_view station;
    std::string_view ra;
    std::string_view dec;
    bool rejected = false;
    size_t end = 0;
};

// One entry starting at `start`: six digits, white space, three letters or digits, white space,
// and the two residuals, separated by white space, either plain or in parentheses.
std::optional<PrintedEntry> entry_at(std::string_view text, size_t start) {
    if (start + 6 > text.size()) return std::nullopt;
    for (size_t i = 0; i < 6; ++i) {
        if (!page_scan::is_digit(text[start + i])) return std::nullopt;
    }
    PrintedEntry entry;
    entry.date = text.substr(start, 6);
    size_t pos = after_required_spaces(text, start + 6);
    if (pos == std::string_view::npos || pos + 3 > text.size()) return std::nullopt;
    for (size_t i = 0; i < 3; ++i) {
        if (!page_scan::is_ascii_alnum(text[pos + i])) return std::nullopt;
    }
    entry.station = text.substr(pos, 3);
    pos = after_required_spaces(text, pos + 3);
    if (pos >= text.size()) return std::nullopt;
    entry.rejected = text[pos] == '(';
    if (entry.rejected) pos = page_scan::skip_spaces(text, pos + 1);
    const size_t ra_end = printed_number_end(text, pos);
    if (ra_end == std::string_view::npos) return std::nullopt;
    entry.ra = text.substr(pos, ra_end - pos);
    pos = after_required_spaces(text, ra_end);
    const size_t dec_end = pos == std::string_view::npos ? pos : printed_number_end(text, pos);
    if (dec_end == std::string_view::npos) return std::nullopt;
    entry.dec = text.substr(pos, dec_end - pos);
    entry.end = dec_end;
    if (entry.rejected) {
        pos = page_scan::skip_spaces(text, dec_end);
        if (pos >= text.size() || text[pos] != ')') return std::nullopt;
        entry.end = pos + 1;
    }
    return entry;
}

}  // namespace

std::vector<ResidualEntry> parse_residual_entries(std::string_view page) {
    return ParsedMpecPage(page).residual_entries();
}

std::vector<PrintedResidual> read_printed_residuals(std::string_view pre_text, std::string_view section) {
    if (section.empty()) return {};
    // Columns are counted from the start of each printed line, so positions are taken in the
    // preformatted text, not in the section (whose start skips the first line's blanks).
    const size_t section_offset = static_cast<size_t>(section.data() - pre_text.data());
    ColumnTracker columns(pre_text);

    std::vector<PrintedResidual> found;
    std::vector<size_t> column_of;
    // A printed entry with the blanks to the next one takes 20 to 26 characters.
    found.reserve(section.size() / 20 + 1);
    column_of.reserve(section.size() / 20 + 1);
    size_t pos = 0;
    while (pos < section.size()) {
        if (!page_scan::is_digit(section[pos])) {
            ++pos;
            continue;
        }
        const auto printed = entry_at(section, pos);
        if (!printed) {
            ++pos;
            continue;
        }
        const auto ra = parse_residual_value(printed->ra);
        const auto dec = parse_residual_value(printed->dec);
        if (ra && dec) {
            found.push_back(PrintedResidual{printed->date, printed->station, *ra, *dec, printed->rejected});
            column_of.push_back(columns.column_of(section_offset + pos) / RESIDUAL_COLUMN_WIDTH);
        }
        pos = printed->end;
    }
    // Column by column; within a column from top to bottom (the order found).
    if (std::is_sorted(column_of.begin(), column_of.end())) return found;
    std::vector<size_t> order(found.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return column_of[a] < column_of[b]; });
    std::vector<PrintedResidual> entries;
    entries.reserve(found.size());
    for (const size_t index : order) entries.push_back(found[index]);
    return entries;
}

ResidualEntry residual_entry(const PrintedResidual& printed) {
    return ResidualEntry{std::string(printed.yymmdd), std::string(printed.station), printed.residual_ra,
                         printed.residual_dec, printed.rejected};
}

namespace {

// The six digits of the observation's UTC date, written into `out`.
void write_yymmdd(Instant instant, char* out) {
    const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(instant)};
    const int year = ((static_cast<int>(date.year()) % 100) + 100) % 100;
    const auto month = static_cast<int>(static_cast<unsigned>(date.month()));
    const auto day = static_cast<int>(static_cast<unsigned>(date.day()));
    for (const int value : {year, month, day}) {
        *out++ = static_cast<char>('0' + value / 10);
        *out++ = static_cast<char>('0' + value % 10);
    }
}

}  // namespace

std::string yymmdd_from_datetime(Instant instant) {
    std::string text(6, '0');
    write_yymmdd(instant, text.data());
    return text;
}

namespace {

// A night (the six digits of its date as one number) and an observatory code: the key under
// which residual entries find their observations, made without building a text.
struct NightStation {
    uint32_t night = 0;
    std::string_view station;
    // Codes are three characters: compared in place, not through a library call.
    bool operator==(const NightStation& other) const {
        if (night != other.night || station.size() != other.station.size()) return false;
        for (size_t i = 0; i < station.size(); ++i) {
            if (station[i] != other.station[i]) return false;
        }
        return true;
    }
};

struct NightStationHash {
    size_t operator()(const NightStation& key) const {
        uint64_t hash = key.night;
        for (const char c : key.station) hash = hash * 131 + static_cast<unsigned char>(c);
        return static_cast<size_t>(hash * 0x9E3779B97F4A7C15ULL >> 17);
    }
};

uint32_t night_of(Instant instant) {
    char digits[6];
    write_yymmdd(instant, digits);
    uint32_t night = 0;
    for (const char digit : digits) night = night * 10 + static_cast<uint32_t>(digit - '0');
    return night;
}

// The entry's date as a number; none unless it is six digits (no observation has another date).
std::optional<uint32_t> night_of(std::string_view yymmdd) {
    if (yymmdd.size() != 6) return std::nullopt;
    uint32_t night = 0;
    for (const char digit : yymmdd) {
        if (!page_scan::is_digit(digit)) return std::nullopt;
        night = night * 10 + static_cast<uint32_t>(digit - '0');
    }
    return night;
}

// The residuals of a kept entry on its observation.
void take_residuals(ObservationRecord& observation, const PrintedResidual& entry) {
    if (entry.rejected) return;
    observation.residual_ra = entry.residual_ra;
    observation.residual_dec = entry.residual_dec;
    observation.residual_norm =
        std::sqrt(entry.residual_ra * entry.residual_ra + entry.residual_dec * entry.residual_dec);
}

bool same_night_and_station(const ObservationRecord& observation, const PrintedResidual& entry) {
    if (entry.yymmdd.size() != 6 || entry.station.size() != observation.station.size()) return false;
    char night[6];
    write_yymmdd(observation.observed_at, night);
    for (size_t i = 0; i < 6; ++i) {
        if (night[i] != entry.yymmdd[i]) return false;
    }
    for (size_t i = 0; i < entry.station.size(); ++i) {
        if (entry.station[i] != observation.station[i]) return false;
    }
    return true;
}

}  // namespace

void assign_residuals(std::vector<ObservationRecord>& observations, std::span<const PrintedResidual> entries) {
    // Circulars print the residuals in the order of the observations: then the n-th entry of
    // each night and observatory stands beside the n-th observation of them, and the entries are
    // handed over in one pass.
    if (entries.size() == observations.size() &&
        std::equal(observations.begin(), observations.end(), entries.begin(), same_night_and_station)) {
        for (size_t i = 0; i < entries.size(); ++i) take_residuals(observations[i], entries[i]);
        return;
    }
    // Otherwise per night and observatory, the observations in page order as a chain through
    // `next`; `head` is the first one that has not had its turn.
    constexpr size_t NONE = static_cast<size_t>(-1);
    struct Queue {
        size_t head = NONE;
        size_t tail = NONE;
    };
    std::unordered_map<NightStation, Queue, NightStationHash> queues;
    queues.reserve(observations.size());
    std::vector<size_t> next(observations.size(), NONE);
    for (size_t i = 0; i < observations.size(); ++i) {
        Queue& queue = queues[NightStation{night_of(observations[i].observed_at), observations[i].station}];
        if (queue.tail == NONE) {
            queue.head = i;
        } else {
            next[queue.tail] = i;
        }
        queue.tail = i;
    }
    for (const PrintedResidual& entry : entries) {
        const std::optional<uint32_t> night = night_of(entry.yymmdd);
        if (!night) continue;
        const auto found = queues.find(NightStation{*night, entry.station});
        if (found == queues.end() || found->second.head == NONE) continue;
        ObservationRecord& observation = observations[found->second.head];
        found->second.head = next[found->second.head];
        take_residuals(observation, entry);
    }
}

void assign_residuals(std::vector<ObservationRecord>& observations, const std::vector<ResidualEntry>& entries) {
    std::vector<PrintedResidual> printed;
    printed.reserve(entries.size());
    for (const ResidualEntry& entry : entries) {
        printed.push_back(
            PrintedResidual{entry.yymmdd, entry.station, entry.residual_ra, entry.residual_dec, entry.rejected});
    }
    assign_residuals(observations, printed);
}

ResidualSummary residual_rms(const std::vector<ObservationRecord>& observations) {
    double sum_of_squares = 0.0;
    long count = 0;
    for (const ObservationRecord& observation : observations) {
        if (!observation.residual_norm) continue;
        sum_of_squares += *observation.residual_norm * *observation.residual_norm;
        ++count;
    }
    if (count == 0) return {};
    return {round_to(std::sqrt(sum_of_squares / static_cast<double>(count)), 3), count};
}

}  // namespace orvanta
