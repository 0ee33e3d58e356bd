/*
 * Derives the naming fields from an index entry and its designation rows, each by a text rule with
 * no file access.
 */
#include "record_store/record_naming.hpp"

#include <algorithm>

#include "core/regex.hpp"
#include "core/text.hpp"

namespace orvanta {

std::string choose_object_name(const RecentMpec& entry, const std::vector<PreviousDesignation>& rows) {
    for (const auto& row : rows) {
        const std::string designation(trim(row.iau_desig));
        const std::string lower = to_lower_ascii(designation);
        // The test is trimmed and case-insensitive: rows giving "  ", then "NA", then "2026 AB1"
        // yield "2026 AB1".
        if (!designation.empty() && lower != "na" && lower != "none") return designation;
    }
    static const Regex leading_comet(R"(^\s*COMET\s*)", Regex::CASELESS);
    // The anchor drops only a leading word, so "Comet C/2026 A1" becomes "C/2026 A1"; a title that
    // is only that word falls back to the MPEC identifier.
    const std::string title = leading_comet.replace_all(entry.title, "");
    const std::string name(trim(title));
    return name.empty() ? entry.mpec : name;
}

std::string infer_source(std::string_view object_name, std::string_view title) {
    // Uppercasing first makes both the word test and the regex case-insensitive.
    const std::string text = to_upper_ascii(std::string(object_name) + " " + std::string(title));
    static const Regex comet_designation(R"(\b[CPXAI]/\d{4}\b)");
    if (text.find("COMET") != std::string::npos || comet_designation.contains(text)) return "PCCP";
    return "NEOCP";
}

std::vector<std::string> temp_designations_of(const std::vector<PreviousDesignation>& rows) {
    std::vector<std::string> designations;
    for (const auto& row : rows) {
        if (!row.trksub.empty()) designations.push_back(row.trksub);
    }
    std::sort(designations.begin(), designations.end());
    designations.erase(std::unique(designations.begin(), designations.end()), designations.end());
    return designations;
}

}  // namespace orvanta
