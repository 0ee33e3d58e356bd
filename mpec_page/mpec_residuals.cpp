#include "mpec_page/mpec_residuals.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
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

// Whether the bytes are all ASCII and none is a tab: then each byte is one column. Eight bytes
// at a time.
bool one_column_per_byte(const char* bytes, size_t count) {
    size_t i = 0;
    for (; i + 8 <= count; i += 8) {
        const uint64_t word = page_scan::word_at(bytes + i);
        if (!page_scan::word_is_ascii(word) || page_scan::word_has_byte(word, '\t')) return false;
    }
    for (; i < count; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte >= 0x80 || byte == '\t') return false;
    }
    return true;
}

// Tracks the display column of positions in a text, going forward only, so that the columns
// of all entries of a block cost one pass over it.
class ColumnTracker {
public:
    explicit ColumnTracker(std::string_view text) : text_(text) {}

    size_t column_of(size_t target) {
        if (target <= pos_) return column_;
        // A line break between the last position and the target starts a new line.
        if (const void* line_break = memrchr(text_.data() + pos_, '\n', target - pos_)) {
            pos_ = static_cast<size_t>(static_cast<const char*>(line_break) - text_.data()) + 1;
            column_ = 0;
        }
        if (one_column_per_byte(text_.data() + pos_, target - pos_)) {
            column_ += target - pos_;
            pos_ = target;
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

// Puts the entries column by column, within a column in the order found. Blocks have a few
// columns: their entries are taken a column at a time; a text of many distinct columns (tabs,
// stray entries far to the right) is ordered by a stable sort.
void order_by_column(std::vector<PrintedResidual>& entries, const std::vector<size_t>& column_of) {
    if (std::is_sorted(column_of.begin(), column_of.end())) return;
    constexpr size_t FEW_COLUMNS = 16;
    std::vector<size_t> columns;  // the distinct columns, ascending
    for (const size_t column : column_of) {
        if (std::find(columns.begin(), columns.end(), column) != columns.end()) continue;
        if (columns.size() == FEW_COLUMNS) {
            columns.clear();
            break;
        }
        columns.insert(std::upper_bound(columns.begin(), columns.end(), column), column);
    }
    std::vector<PrintedResidual> ordered;
    ordered.reserve(entries.size());
    if (!columns.empty()) {
        // A pass over the entries per column, taking those of the column in the order found.
        std::vector<uint8_t> slot(entries.size());
        for (size_t i = 0; i < entries.size(); ++i) {
            slot[i] = static_cast<uint8_t>(std::lower_bound(columns.begin(), columns.end(), column_of[i]) -
                                           columns.begin());
        }
        for (size_t column = 0; column < columns.size(); ++column) {
            for (size_t i = 0; i < entries.size(); ++i) {
                if (slot[i] == column) ordered.push_back(entries[i]);
            }
        }
    } else {
        std::vector<size_t> order(entries.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        std::stable_sort(order.begin(), order.end(),
                         [&](size_t a, size_t b) { return column_of[a] < column_of[b]; });
        for (const size_t index : order) ordered.push_back(entries[index]);
    }
    entries.swap(ordered);
}

}  // namespace

std::optional<double> parse_residual_value(std::string_view text) {
    std::string_view value = trim(text);
    const bool negative = !value.empty() && value.back() == '-';
    while (!value.empty() && (value.back() == '+' || value.back() == '-')) value.remove_suffix(1);
    if (const std::optional<double> exact = parse_short_decimal(value)) return negative ? -*exact : *exact;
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
    double number = 0.0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
    return negative ? -number : number;
}

namespace {

// The byte length of the white-space character at `p`, 0 if there is none.
inline size_t white_space_at(const char* p, const char* end) {
    return page_scan::space_length(std::string_view(p, static_cast<size_t>(end - p)), 0);
}

// Skips white space; `not_blanks` is set when any of it is other than blanks (a tab, a line
// break, a space of several bytes), which the columns of what follows must take into account.
inline const char* skip_white_space(const char* p, const char* end, bool& not_blanks) {
    while (p < end) {
        if (*p == ' ') {
            ++p;
            continue;
        }
        const size_t length = white_space_at(p, end);
        if (length == 0) break;
        not_blanks = true;
        p += length;
    }
    return p;
}

// After at least one white-space character at `p`, the next position; null if there is none.
inline const char* after_required_white_space(const char* p, const char* end, bool& not_blanks) {
    if (p == nullptr || p >= end || white_space_at(p, end) == 0) return nullptr;
    return skip_white_space(p, end, not_blanks);
}

// A residual as printed at `p`: digits and points with an optional sign behind, read in the same
// pass. `end` is null if there is no digit or point at `p`; `value` is none if the text is no
// number (several points).
struct PrintedNumber {
    const char* end = nullptr;
    std::optional<double> value;
};

inline PrintedNumber printed_number(const char* p, const char* end) {
    const char* const start = p;
    uint64_t whole = 0;
    size_t digits = 0;
    size_t points = 0;
    const char* point = nullptr;
    for (; p < end; ++p) {
        const auto digit = static_cast<unsigned>(static_cast<unsigned char>(*p) - '0');
        if (digit < 10) {
            whole = whole * 10 + digit;  // used only for 15 digits or fewer
            ++digits;
        } else if (*p == '.') {
            ++points;
            point = p;
        } else {
            break;
        }
    }
    if (p == start) return {};
    const char* const number_end = p;
    const bool negative = p < end && *p == '-';
    if (p < end && (*p == '+' || *p == '-')) ++p;
    if (digits == 0 || points > 1 || digits > 15) {
        // Not the short form: the general reading decides (also for more than 15 digits).
        return {p, parse_residual_value(std::string_view(start, static_cast<size_t>(p - start)))};
    }
    const size_t decimals = point == nullptr ? 0 : static_cast<size_t>(number_end - point - 1);
    const double value = short_decimal_value(whole, decimals);
    return {p, negative ? -value : value};
}

inline bool all_digits(const char* p, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        if (!page_scan::is_digit(p[i])) return false;
    }
    return true;
}

// One entry starting at `start`: six digits, white space, three letters or digits, white space,
// and the two residuals, separated by white space, either plain or in parentheses. `end` is set
// behind the entry whenever its form is there, also when a residual has no value; `not_blanks`
// when the white space within the entry was other than blanks.
bool entry_at(std::string_view text, size_t start, PrintedResidual& entry, size_t& end, bool& not_blanks) {
    const char* const text_end = text.data() + text.size();
    const char* const date = text.data() + start;
    if (text_end - date < 6 || !all_digits(date, 6)) return false;
    const char* const station = after_required_white_space(date + 6, text_end, not_blanks);
    if (station == nullptr || text_end - station < 3) return false;
    for (size_t i = 0; i < 3; ++i) {
        if (!page_scan::is_ascii_alnum(station[i])) return false;
    }
    const char* p = after_required_white_space(station + 3, text_end, not_blanks);
    if (p == nullptr || p >= text_end) return false;
    const bool rejected = *p == '(';
    if (rejected) p = skip_white_space(p + 1, text_end, not_blanks);
    const PrintedNumber ra = printed_number(p, text_end);
    if (ra.end == nullptr) return false;
    p = after_required_white_space(ra.end, text_end, not_blanks);
    if (p == nullptr) return false;
    const PrintedNumber dec = printed_number(p, text_end);
    if (dec.end == nullptr) return false;
    p = dec.end;
    if (rejected) {
        p = skip_white_space(p, text_end, not_blanks);
        if (p >= text_end || *p != ')') return false;
        ++p;
    }
    end = static_cast<size_t>(p - text.data());
    if (!ra.value || !dec.value) return false;
    entry = PrintedResidual{std::string_view(date, 6), std::string_view(station, 3), *ra.value, *dec.value, rejected};
    return true;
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
    // Where the current line holds only bytes of one column each so far (ASCII, no tab), an
    // entry's column is its distance from the line's start; otherwise the tracker counts.
    const size_t first_break = pre_text.substr(0, section_offset).rfind('\n');
    size_t line_start = first_break == std::string_view::npos ? 0 : first_break + 1;
    bool plain_line = true;
    for (size_t i = line_start; i < section_offset; ++i) {
        if (pre_text[i] == '\t' || static_cast<unsigned char>(pre_text[i]) >= 0x80) plain_line = false;
    }

    std::vector<PrintedResidual> found;
    std::vector<size_t> column_of;
    // A printed entry with the blanks to the next one takes 20 to 26 characters.
    found.reserve(section.size() / 20 + 1);
    column_of.reserve(section.size() / 20 + 1);
    PrintedResidual entry;
    size_t pos = 0;
    while (pos < section.size()) {
        const char c = section[pos];
        if (!page_scan::is_digit(c)) {
            if (c == '\n') {
                line_start = section_offset + pos + 1;
                plain_line = true;
            } else if (c == '\t' || static_cast<unsigned char>(c) >= 0x80) {
                plain_line = false;
            }
            ++pos;
            continue;
        }
        size_t end = std::string_view::npos;
        bool not_blanks = false;
        if (entry_at(section, pos, entry, end, not_blanks)) {
            const size_t at = section_offset + pos;
            found.push_back(entry);
            column_of.push_back((plain_line ? at - line_start : columns.column_of(at)) / RESIDUAL_COLUMN_WIDTH);
        }
        if (end == std::string_view::npos) {
            ++pos;
        } else {
            // An entry whose residuals have no value is passed over whole, as are entries with
            // them; what it holds is not looked at again for the line.
            if (not_blanks) plain_line = false;
            pos = end;
        }
    }
    // Column by column; within a column from top to bottom (the order found).
    order_by_column(found, column_of);
    return found;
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

// The six digits of observations' nights. The last night is kept: the observations of a night
// follow each other, so the calendar is asked once per night.
class NightDigits {
public:
    const char* of(Instant instant) {
        const auto day = std::chrono::floor<std::chrono::days>(instant);
        if (!known_ || day != day_) {
            known_ = true;
            day_ = day;
            write_yymmdd(instant, digits_);
        }
        return digits_;
    }

    uint32_t number_of(Instant instant) {
        const char* digits = of(instant);
        uint32_t night = 0;
        for (size_t i = 0; i < 6; ++i) night = night * 10 + static_cast<uint32_t>(digits[i] - '0');
        return night;
    }

private:
    bool known_ = false;
    std::chrono::sys_days day_{};
    char digits_[6] = {};
};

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

bool same_night_and_station(const ObservationRecord& observation, const PrintedResidual& entry, NightDigits& nights) {
    if (entry.yymmdd.size() != 6 || entry.station.size() != observation.station.size()) return false;
    const char* night = nights.of(observation.observed_at);
    for (size_t i = 0; i < 6; ++i) {
        if (night[i] != entry.yymmdd[i]) return false;
    }
    for (size_t i = 0; i < entry.station.size(); ++i) {
        if (entry.station[i] != observation.station[i]) return false;
    }
    return true;
}

// Hands each entry to the observation beside it, in one pass over both, as long as the entry is
// of the observation's night and station; whether all were handed over so.
bool take_in_observation_order(std::vector<ObservationRecord>& observations, std::span<const PrintedResidual> entries) {
    if (entries.size() != observations.size()) return false;
    NightDigits nights;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!same_night_and_station(observations[i], entries[i], nights)) return false;
        take_residuals(observations[i], entries[i]);
    }
    return true;
}

}  // namespace

void assign_residuals(std::vector<ObservationRecord>& observations, std::span<const PrintedResidual> entries) {
    // Circulars print the residuals in the order of the observations: then the n-th entry of
    // each night and observatory stands beside the n-th observation of them, and the entries are
    // handed over in one pass. Where one does not, the queues below hand them all over again:
    // those handed over already go to the same observations (among the first entries and
    // observations, the n-th of a night and observatory are the n-th of them in all).
    if (take_in_observation_order(observations, entries)) return;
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
    NightDigits nights;
    for (size_t i = 0; i < observations.size(); ++i) {
        Queue& queue = queues[NightStation{nights.number_of(observations[i].observed_at), observations[i].station}];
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
