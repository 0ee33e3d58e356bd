/*
 * Pulls the circular out of an MPEC page and reads its issue time. extract_pre_text finds the
 * first pre block with cached case-insensitive regexes, removes its tags and decodes references
 * only when a '&' is present. parse_publication_datetime matches the "Issued" line, turns the
 * month word through month_number and builds the UTC minute with make_utc.
 */
#include "mpc/circular_text.hpp"

#include <charconv>

#include "core/months.hpp"
#include "core/regex.hpp"
#include "mpc/html_text.hpp"

namespace orvanta {

namespace {

// Removes every tag ("<", at least one character other than ">", and ">") without a trace.
std::string remove_tags(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t open = text.find('<', pos);
        if (open == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        out.append(text.substr(pos, open - pos));
        // The search starts after the '<', so "<>" is seen as an empty tag and handled below.
        const size_t close = text.find('>', open + 1);
        if (close == std::string_view::npos) {
            // No tag can start here or later: the rest stays as it is.
            out.append(text.substr(open));
            break;
        }
        if (close == open + 1) {
            // Scanning resumes just after the '<', so the '>' is copied as text: "a<>b" stays
            // "a<>b", while "a<b>c" becomes "ac".
            out += '<';  // "<>" is no tag
            pos = open + 1;
        } else {
            pos = close + 1;
        }
    }
    return out;
}

int to_int(std::string_view digits) {
    int value = 0;
    // On failure from_chars leaves value at 0. The regex allows only 1 to 4 digits, so a parse
    // cannot overflow an int.
    std::from_chars(digits.data(), digits.data() + digits.size(), value);
    return value;
}

}  // namespace

std::string extract_pre_text(std::string_view page) {
    // The \b keeps tags such as "<preview>" from opening the block.
    static const Regex opening(R"(<pre\b[^>]*>)", Regex::CASELESS);
    static const Regex closing(R"(</pre>)", Regex::CASELESS);
    if (const auto open = opening.search(page)) {
        // The closing tag is searched only after the opening one, so a stray earlier "</pre>" is
        // ignored.
        if (const auto close = closing.search(page, open->end())) {
            const std::string_view content = page.substr(open->end(), close->start() - open->end());
            std::string text = remove_tags(content);
            if (text.find('&') == std::string::npos) return text;
            return decode_html_entities(text);
        }
    }
    return strip_tags(page);
}

std::optional<Instant> parse_publication_datetime(std::string_view page) {
    static const Regex issued(
        R"(Issued\s+([0-9]{4})\s+(\p{L}+)\.?\s+([0-9]{1,2}),\s+([0-9]{1,2}):([0-9]{2})\s+UT)");
    const auto match = issued.search(page);
    if (!match) return std::nullopt;
    const auto month = month_number(match->group(2));
    if (!month) return std::nullopt;
    // E.g. "Issued 2026 May 25, 14:03 UT" gives the groups 2026, May, 25, 14 and 03, which become
    // year, month 5, day, hour and minute.
    return make_utc(to_int(match->group(1)), *month, to_int(match->group(3)), to_int(match->group(4)),
                    to_int(match->group(5)));
}

}  // namespace orvanta
