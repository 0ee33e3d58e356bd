#pragma once
// The validation report: every record of the cache checked for gaps and implausible values, as a
// plain-text file and an HTML page in which MPEC identifiers link to their cached pages and WAMO
// reports. No record is changed.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_io.hpp"
#include "core/records.hpp"
#include "core/run_statistics.hpp"

namespace orvanta {

inline constexpr std::string_view VALIDATION_TEXT_FILE = "reports/validierung.txt";

struct ValidationReport {
    std::filesystem::path path;  // the text file
    std::string text;
};

// One section of the report: its title and its items, in record order.
struct ValidationSection {
    std::string title;
    std::vector<std::string> items;
};

// The twelve checks over the records, in order.
std::vector<ValidationSection> validation_sections(const std::vector<CacheRecord>& records);

// Writes reports/validierung.txt and the page validierung.html in reports/ (both replaced) and
// gives the text file's path and text. `now` is the local time written as "Erstellt" (the
// current time when not given).
ValidationReport write_validation_report(const std::vector<CacheRecord>& records, const RunStatistics& stats,
                                         std::optional<std::string> now = std::nullopt);

// The text escaped for HTML, with every MPEC identifier (2026-K12) that stands as a word of its
// own and has a record turned into a link to the record's cached page, followed by a link
// "WAMO" to its WAMO report where that exists. Identifiers without a record stay text.
std::string linkify_mpec_references(std::string_view text,
                                    const std::map<std::string, const CacheRecord*>& records_by_mpec);

}  // namespace orvanta
