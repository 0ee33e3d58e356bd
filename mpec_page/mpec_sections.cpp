/*
 * Locates sections of a circular's preformatted text. Each heading is found by a caseless regex
 * search, and find_break_before, given a predicate on a line's text, sets where the section ends.
 * The observation section starts on the line after its heading. The residual and orbital-elements
 * blocks start after the white space behind their heading. The string versions copy the views.
 */
#include "mpec_page/mpec_sections.hpp"

#include "core/regex.hpp"
#include "mpec_page/page_scan.hpp"

namespace orvanta {

using page_scan::find_break_before;
using page_scan::skip_spaces;
using page_scan::starts_with_caseless;

namespace {

// "A.", white space, "U.", white space, "Tomatic": the signature of automatic circulars.
bool automatic_signature_at(std::string_view text) {
    // Each part must be followed by at least one white-space character (next == pos means none),
    // so "A.U.Tomatic" does not match.
    if (!starts_with_caseless(text, "A.")) return false;
    size_t pos = 2;
    size_t next = skip_spaces(text, pos);
    if (next == pos || !starts_with_caseless(text.substr(next), "U.")) return false;
    pos = next + 2;
    next = skip_spaces(text, pos);
    return next != pos && starts_with_caseless(text.substr(next), "Tomatic");
}

}  // namespace

size_t observation_lines_start(std::string_view pre_text) {
    static const Regex heading("Observations:", Regex::CASELESS);
    const auto match = heading.search(pre_text);
    if (!match) return std::string_view::npos;
    const size_t line_end = pre_text.find('\n', match->end());
    // A heading on the last line, with no line break after it, gives npos, so there are no
    // observation lines.
    return line_end == std::string_view::npos ? line_end : line_end + 1;
}

bool ends_observation_section(std::string_view rest) {
    return starts_with_caseless(rest, "Observer details:") || starts_with_caseless(rest, "Orbital elements:") ||
           starts_with_caseless(rest, "Residuals in seconds of arc");
}

std::string_view observation_section_view(std::string_view pre_text) {
    const size_t start = observation_lines_start(pre_text);
    if (start == std::string_view::npos) return {};
    const size_t end = find_break_before(pre_text, start, ends_observation_section);
    // Unlike the residual and orbital-elements blocks, an observation section with no ending
    // heading yields an empty view instead of running to the end of the text.
    if (end == std::string_view::npos) return {};
    return pre_text.substr(start, end - start);
}

std::string_view residual_section_view(std::string_view pre_text) {
    static const Regex heading("Residuals in seconds of arc", Regex::CASELESS);
    const auto match = heading.search(pre_text);
    if (!match) return {};
    const size_t start = skip_spaces(pre_text, match->end());
    size_t end = find_break_before(pre_text, start, [](std::string_view rest) {
        return starts_with_caseless(rest, "Ephemeris:") || starts_with_caseless(rest, "</pre>") ||
               automatic_signature_at(rest);
    });
    // Without a closing marker the block runs to the end of the text.
    if (end == std::string_view::npos) end = pre_text.size();
    return pre_text.substr(start, end - start);
}

std::string_view orbital_elements_view(std::string_view pre_text) {
    static const Regex heading("Orbital elements:", Regex::CASELESS);
    const auto match = heading.search(pre_text);
    // Returning the whole text lets the uncertainty search cover the whole circular when the
    // heading is absent.
    if (!match) return pre_text;
    const size_t start = skip_spaces(pre_text, match->end());
    size_t end = find_break_before(pre_text, start, [](std::string_view rest) {
        return starts_with_caseless(rest, "Residuals in seconds of arc") || starts_with_caseless(rest, "Ephemeris:");
    });
    if (end == std::string_view::npos) end = pre_text.size();
    return pre_text.substr(start, end - start);
}

std::string observation_section(std::string_view pre_text) { return std::string(observation_section_view(pre_text)); }

std::string residual_section(std::string_view pre_text) { return std::string(residual_section_view(pre_text)); }

}  // namespace orvanta
