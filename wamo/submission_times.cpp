/*
 * Reads submission times from WAMO identifiers and picks the latest one, either from discovery
 * rows or from a WAMO answer. parse_submission_time checks the fixed YYYY-MM-DDThh:mm:ss layout by
 * character position and reads each field through digits_at. It builds the second through
 * make_utc, then adds any fraction as microseconds. latest_submission_from_wamo_payload passes it
 * the identifier of every found entry and keeps the greatest result.
 */
#include "wamo/submission_times.hpp"

#include <algorithm>

#include "wamo/wamo_answer.hpp"

namespace orvanta {

namespace {

// `count` ASCII digits at `pos` as a number, or -1.
int digits_at(std::string_view text, size_t pos, size_t count) {
    // The bound is checked before any read, so a truncated field never reads past the end of the
    // text.
    if (pos + count > text.size()) return -1;
    int value = 0;
    for (size_t i = pos; i < pos + count; ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

}  // namespace

std::optional<PreciseInstant> parse_submission_time(std::optional<std::string_view> submission_id) {
    if (!submission_id) return std::nullopt;
    const std::string_view id = *submission_id;
    // 0123456789012345678
    // YYYY-MM-DDThh:mm:ss
    if (id.size() < 19 || id[4] != '-' || id[7] != '-' || id[10] != 'T' || id[13] != ':' || id[16] != ':')
        return std::nullopt;
    const int year = digits_at(id, 0, 4);
    const int month = digits_at(id, 5, 2);
    const int day = digits_at(id, 8, 2);
    const int hour = digits_at(id, 11, 2);
    const int minute = digits_at(id, 14, 2);
    const int second = digits_at(id, 17, 2);
    // A field read as -1 held a non-digit, and year 0 is refused as well; anything make_utc
    // refuses, such as month 13, also ends as absent.
    if (year < 1 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0) return std::nullopt;
    const auto base = make_utc(year, month, day, hour, minute, second);
    if (!base) return std::nullopt;

    long micro = 0;
    // The fraction counts only when a digit follows the dot. Each digit takes the next lower
    // place, from 100000 µs down to 1, and the loop stops once scale reaches 0, so .345 adds
    // 345000 µs and a seventh digit is dropped.
    if (id.size() > 20 && id[19] == '.' && id[20] >= '0' && id[20] <= '9') {
        long scale = 100000;
        for (size_t pos = 20; pos < id.size() && id[pos] >= '0' && id[pos] <= '9' && scale > 0; ++pos) {
            micro += (id[pos] - '0') * scale;
            scale /= 10;
        }
    }
    return PreciseInstant{*base} + std::chrono::microseconds{micro};
}

std::optional<Instant> latest_submission_from_rows(const Json& rows) {
    std::optional<Instant> latest;
    if (!rows.is_array()) return latest;
    for (const Json& row : rows) {
        const std::string submitted = entry_text(row, "submitted_at");
        if (submitted.empty()) continue;
        // A row whose timestamp does not parse is skipped and does not end the search.
        const auto instant = parse_iso_datetime(std::string_view(submitted));
        if (instant && (!latest || *instant > *latest)) latest = instant;
    }
    return latest;
}

std::optional<PreciseInstant> latest_submission_from_wamo_payload(const Json& payload) {
    std::optional<PreciseInstant> latest;
    for_each_found_entry(payload, [&](const std::string&, const Json& entry) {
        // An entry without any identifier gives empty text, which fails the layout check and is
        // skipped.
        const auto instant = parse_submission_time(entry_submission_identifier(entry));
        if (instant && (!latest || *instant > *latest)) latest = instant;
    });
    return latest;
}

}  // namespace orvanta
