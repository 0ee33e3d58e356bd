#include "analysis/mpec_residuals.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <unordered_map>
#include <utility>

#include "analysis/mpec_sections.hpp"
#include "analysis/page_scan.hpp"
#include "core/numbers.hpp"
#include "core/regex.hpp"
#include "core/text.hpp"
#include "mpc/mpec_page_text.hpp"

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
    double number = 0.0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), number);
    if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
    return negative ? -number : number;
}

std::vector<ResidualEntry> parse_residual_entries(std::string_view page) {
    static const Regex entry_pattern(
        R"(([0-9]{6})\s+([A-Za-z0-9]{3})\s+)"
        R"((?:([0-9.]+[+-]?)\s+([0-9.]+[+-]?)|\(\s*([0-9.]+[+-]?)\s+([0-9.]+[+-]?)\s*\)))");
    const std::string pre_text = extract_pre_text(page);
    const std::string_view section = residual_section_view(pre_text);
    if (section.empty()) return {};
    // Columns are counted from the start of each printed line, so positions are taken in the
    // preformatted text, not in the section (whose start skips the first line's blanks).
    const size_t section_offset = static_cast<size_t>(section.data() - pre_text.data());
    ColumnTracker columns(pre_text);

    std::vector<std::pair<size_t, ResidualEntry>> placed;
    entry_pattern.for_each(section, [&](const Match& match) {
        const bool rejected = !match.has_group(3);
        const auto ra = parse_residual_value(match.group(rejected ? 5 : 3));
        const auto dec = parse_residual_value(match.group(rejected ? 6 : 4));
        if (!ra || !dec) return true;
        ResidualEntry entry;
        entry.yymmdd = std::string(match.group(1));
        entry.station = std::string(match.group(2));
        entry.residual_ra = *ra;
        entry.residual_dec = *dec;
        entry.rejected = rejected;
        const size_t column = columns.column_of(section_offset + match.start()) / RESIDUAL_COLUMN_WIDTH;
        placed.emplace_back(column, std::move(entry));
        return true;
    });
    // Column by column; within a column from top to bottom (the order found).
    std::stable_sort(placed.begin(), placed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<ResidualEntry> entries;
    entries.reserve(placed.size());
    for (auto& [column, entry] : placed) entries.push_back(std::move(entry));
    return entries;
}

std::string yymmdd_from_datetime(Instant instant) {
    const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(instant)};
    const int year = static_cast<int>(date.year());
    return fmt::format("{:02d}{:02d}{:02d}", ((year % 100) + 100) % 100, static_cast<unsigned>(date.month()),
                       static_cast<unsigned>(date.day()));
}

void assign_residuals(std::vector<ObservationRecord>& observations, const std::vector<ResidualEntry>& entries) {
    // Per night and observatory: the observations in page order and how many have had their turn.
    struct Queue {
        std::vector<size_t> observations;
        size_t next = 0;
    };
    std::unordered_map<std::string, Queue> queues;
    for (size_t i = 0; i < observations.size(); ++i) {
        queues[yymmdd_from_datetime(observations[i].observed_at) + ' ' + observations[i].station].observations.push_back(
            i);
    }
    for (const ResidualEntry& entry : entries) {
        const auto found = queues.find(entry.yymmdd + ' ' + entry.station);
        if (found == queues.end()) continue;
        Queue& queue = found->second;
        if (queue.next >= queue.observations.size()) continue;
        ObservationRecord& observation = observations[queue.observations[queue.next++]];
        if (entry.rejected) continue;
        observation.residual_ra = entry.residual_ra;
        observation.residual_dec = entry.residual_dec;
        observation.residual_norm =
            std::sqrt(entry.residual_ra * entry.residual_ra + entry.residual_dec * entry.residual_dec);
    }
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
