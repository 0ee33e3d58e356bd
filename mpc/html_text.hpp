#pragma once
// The text helpers that every HTML parser shares: character references, tag stripping, links.
#include <string>
#include <string_view>

namespace orvanta {

// Decodes named, decimal and hexadecimal character references by the rules of the HTML
// standard (longest named match, legacy names without ";", C1 numbers as windows-1252,
// out-of-range numbers as U+FFFD).
std::string decode_html_entities(std::string_view text);

// An HTML fragment to plain text: scripts and styles removed, each tag a blank, references
// decoded, white space collapsed, ends trimmed.
std::string strip_tags(std::string_view html);

// A link as written in a page to an absolute URL: references decoded, then resolved against
// base_url() (or the given base) by RFC 3986.
std::string absolute_url(std::string_view link);
std::string absolute_url(std::string_view link, std::string_view base);

}  // namespace orvanta
