/*
 * Reads the result files Find_Orb leaves in a folder and merges them into one JSON map.
 * parse_findorb_total_json takes fit statistics and residuals of the first object in "total.json".
 * parse_findorb_elements_text picks header fields, the observation count, the mean residual, the
 * version and a U value out of "elements.txt", and parse_findorb_covariance_text takes the U value
 * and the "Sigmas:" block out of "covar.txt". parse_findorb_outputs lays these maps on top of each
 * other in that order, with later non-null values overwriting earlier keys. A missing file
 * contributes an empty map, and an unreadable or malformed total.json contributes a map holding
 * only "parse_error".
 */
#include "findorb/findorb_outputs.hpp"

#include <fmt/format.h>

#include <charconv>
#include <optional>
#include <string>
#include <system_error>

#include "core/file_io.hpp"
#include "core/regex.hpp"
#include "core/text.hpp"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

// The file's bytes decoded as Latin-1, or nothing when it is missing or unreadable.
std::optional<std::string> read_latin1_file(const fs::path& path) {
    std::error_code error;
    // An error from the existence check counts as a missing file, and a filesystem_error while
    // reading also gives nothing.
    if (!fs::exists(path, error)) return std::nullopt;
    try {
        return latin1_to_utf8(read_file_bytes(path));
    } catch (const fs::filesystem_error&) {
        return std::nullopt;
    }
}

std::optional<long long> whole_number(std::string_view digits) {
    long long value = 0;
    // The whole text must be consumed: "12a" and empty text give nothing, and a leading '+' or a
    // blank is rejected.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

std::optional<double> real_number(std::string_view text) {
    double value = 0;
    // Same full-consumption rule for decimal text, so "0.45" is accepted and " 0.45" is not.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Whether a JSON value says nothing: null, false, 0, "" and empty containers do.
bool is_empty_value(const Json& value) {
    if (value.is_null()) return true;
    if (value.is_boolean()) return !value.get<bool>();
    // Both 0 and 0.0 count as empty.
    if (value.is_number()) return value.get<double>() == 0.0;
    if (value.is_string() || value.is_array() || value.is_object()) return value.empty();
    return false;
}

Json member(const Json& map, const char* key) {
    // Non-object input gives null, so chained calls such as member(member(doc, "a"), "b") give
    // null when an outer part is missing.
    if (!map.is_object()) return nullptr;
    const auto it = map.find(key);
    return it == map.end() ? Json(nullptr) : *it;
}

Json single_error(std::string message) {
    Json result = Json::object();
    result["parse_error"] = std::move(message);
    return result;
}

}  // namespace

Json parse_findorb_total_json(const fs::path& path) {
    std::error_code exists_error;
    // A missing file gives an empty map rather than an error map, so the merge simply has nothing
    // from it.
    if (!fs::exists(path, exists_error)) return Json::object();
    Json document;
    try {
        // Find_Orb copies object names into the file as they are; bytes that are no UTF-8 are
        // replaced rather than losing the whole file.
        document = parse_json(utf8_sanitize(read_file_bytes(path)));
    } catch (const fs::filesystem_error& error) {
        return single_error(fmt::format("total.json nicht lesbar: {}", error.code().message()));
    } catch (const Json::exception& error) {
        return single_error(fmt::format("total.json ist kein gueltiges JSON: {}", error.what()));
    }

    const Json ids = member(document, "ids");
    Json objects = member(document, "objects");
    // Absent "objects" becomes an empty object, so the check below reports the missing structure
    // instead of failing on null.
    if (objects.is_null()) objects = Json::object();
    if (!ids.is_array() || ids.empty() || !objects.is_object()) {
        return single_error("keine Objektstruktur in total.json gefunden");
    }

    // A non-string id is used in its JSON text form, for example 123 becomes "123".
    const std::string first_id = ids.front().is_string() ? ids.front().get<std::string>() : ids.front().dump();
    Json object = member(objects, first_id.c_str());
    // If the first id's entry says nothing, the first member of "objects" in the map's iteration
    // order is used instead, or {} when there are none.
    if (is_empty_value(object)) object = objects.empty() ? Json::object() : objects.begin().value();
    if (!object.is_object()) object = Json::object();

    const Json elements = member(object, "elements");
    const Json observations = member(object, "observations");
    Json residuals = member(observations, "residuals");
    // Non-array residuals become [], which gives a residual_count of 0.
    if (!residuals.is_array()) residuals = Json::array();

    Json result = Json::object();
    // A field missing from the file is stored as null, and such nulls stay in the merged map
    // unless a later file supplies the key.
    result["rms_residual"] = member(elements, "rms_residual");
    result["weighted_rms_residual"] = member(elements, "weighted_rms_residual");
    result["observation_count"] = member(observations, "count");
    result["used_observation_count"] = member(observations, "used");
    result["residual_count"] = residuals.size();
    result["residuals"] = std::move(residuals);
    result["find_orb_version_iso"] = member(object, "Find_Orb_version_iso");
    return result;
}

Json parse_findorb_elements(const fs::path& path) {
    const std::optional<std::string> text = read_latin1_file(path);
    if (!text) return Json::object();
    return parse_findorb_elements_text(*text);
}

Json parse_findorb_elements_text(std::string_view text) {
    Json result = Json::object();

    struct Prefix {
        std::string_view start;
        const char* key;
    };
    static constexpr Prefix COLON_LINES[] = {
        {"# Elements written:", "elements_written"},
        {"# Full range of obs:", "full_range"},
        {"# Score:", "score"},
        {"# Sigmas avail:", "sigmas_available"},
    };
    for_each_line(text, [&](std::string_view raw) {
        const std::string_view line = trim(raw);
        if (line.starts_with("Orbital elements:")) {
            // The text after the first colon is trimmed. Example: "Orbital elements: 2024 AB"
            // gives "2024 AB".
            result["object"] = std::string(trim(line.substr(line.find(':') + 1)));
        } else if (line.starts_with("Epoch ")) {
            // The whole trimmed line is kept, including "Epoch".
            result["epoch_line"] = std::string(line);
        } else {
            // The first prefix that matches wins; each prefix's only colon is its last character,
            // so find(':') below lands on it. Example: "# Score: 1.23" gives "1.23".
            for (const Prefix& prefix : COLON_LINES) {
                if (line.starts_with(prefix.start)) {
                    result[prefix.key] = std::string(trim(line.substr(line.find(':') + 1)));
                    break;
                }
            }
        }
    });

    // "From 26 observations ...; mean residual 0".45" when every observation was used, and
    // "29 of 37 observations ...; mean residual 0".44" when some were left out; the count is that
    // of all observations in both.
    static const Regex mean_residual(
        R"re((?:From\s+(\d+)|(\d+)\s+of\s+(\d+))\s+observations.*?mean residual\s+(\d+)"\.?(\d*))re",
        Regex::CASELESS | Regex::DOTALL);
    if (const auto match = mean_residual.search(text)) {
        // Group 1 is set for the "From N" form; otherwise group 3, the total, is used. Example:
        // "29 of 37 observations" gives 37.
        const std::string_view count_text = match->has_group(1) ? match->group(1) : match->group(3);
        const std::optional<long long> count = whole_number(count_text);
        std::string value(match->group(4));
        // Example: 0".45 gives group 4 "0" and group 5 "45", which are joined into "0.45" and read
        // as 0.45; 1" with no fraction gives 1.
        if (!match->group(5).empty()) value += "." + std::string(match->group(5));
        const std::optional<double> rms = real_number(value);
        if (count) {
            result["observation_count"] = *count;
            // residual_count is set to the same total, overriding the value from total.json during
            // the merge.
            result["residual_count"] = *count;
        }
        if (rms) result["rms_residual"] = *rms;
    }

    // With MULTILINE, '^' and '$' match at each line, and only the first version line is used.
    static const Regex version_line(R"(^#[ \t]*Find_Orb ver:(.*)$)", Regex::CASELESS | Regex::MULTILINE);
    if (const auto match = version_line.search(text)) {
        result["find_orb_version_iso"] = std::string(trim(match->group(1)));
    }

    // The first "U" standing as a word and followed by blanks and a number is used. Example: "U
    // 3.2" gives 3.2.
    static const Regex lone_u(R"(\bU[ \t]+(\d+(?:\.\d+)?))");
    if (const auto match = lone_u.search(text)) {
        if (const auto value = real_number(match->group(1))) result["ephemeris_uncertainty"] = *value;
    }
    return result;
}

Json parse_findorb_covariance(const fs::path& path) {
    const std::optional<std::string> text = read_latin1_file(path);
    if (!text) return Json::object();
    return parse_findorb_covariance_text(*text);
}

Json parse_findorb_covariance_text(std::string_view text) {
    Json result = Json::object();

    // covar.txt writes the value as "U=", and this value overwrites the one from elements.txt in
    // the merge.
    static const Regex u_value(R"(\bU=(\d+(?:\.\d+)?))");
    if (const auto match = u_value.search(text)) {
        if (const auto value = real_number(match->group(1))) result["ephemeris_uncertainty"] = *value;
    }

    std::string block;
    bool in_block = false;
    bool block_done = false;
    for_each_line(text, [&](std::string_view raw) {
        // Only the first "Sigmas:" block is kept; every line after it ends is ignored.
        if (block_done) return;
        const std::string_view line = trim(raw);
        if (!in_block) {
            // The trimmed line must be exactly "Sigmas:" for the block to start.
            if (line != "Sigmas:") return;
            in_block = true;
            block = line;
            return;
        }
        // The block ends at the first blank line, or at the end of the text if no blank line
        // follows.
        if (line.empty()) {
            block_done = true;
            return;
        }
        block += '\n';
        block += line;
    });
    // The block includes its "Sigmas:" line. Example: lines "Sigmas:", "a 1", "b 2", "" give
    // "Sigmas:\na 1\nb 2".
    if (in_block) result["sigma_summary"] = block;
    return result;
}

Json parse_findorb_outputs(const fs::path& folder) {
    // total.json forms the base, and an error map from it stays in the merged result.
    Json merged = parse_findorb_total_json(folder / "total.json");
    const auto put_in = [&merged](const Json& part) {
        for (auto it = part.begin(); it != part.end(); ++it) {
            // Null values are skipped so that a later file cannot erase a value an earlier one
            // supplied.
            if (!it.value().is_null()) merged[it.key()] = it.value();
        }
    };
    put_in(parse_findorb_elements(folder / "elements.txt"));
    put_in(parse_findorb_covariance(folder / "covar.txt"));
    return merged;
}

}  // namespace orvanta
