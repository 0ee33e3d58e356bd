/*
 * Turns HTML snippets into plain text and page links into absolute URLs. decode_html_entities
 * finds each "&" and passes it to decode_numeric or decode_named. Each of these appends the
 * decoded UTF-8 and returns how many characters it consumed, so the loop resumes after the
 * reference, or keeps a literal "&" when nothing matched. strip_tags removes scripts, styles and
 * tags by regex, then decodes and collapses blanks. absolute_url decodes a link, parses it and the
 * base with uriparser through ParsedUri, and resolves the link against the base, falling back to
 * the decoded link when any step fails.
 */
#include "mpc/html_text.hpp"

#include <uriparser/Uri.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "core/regex.hpp"
#include "core/settings.hpp"
#include "core/text.hpp"

namespace orvanta {

namespace {

struct NamedReference {
    const char* name;
    const char* value;
};

// find_named searches this by binary search, so the entries must stay sorted by name in plain byte
// order.
constexpr NamedReference NAMED_REFERENCES[] = {
#include "mpc/html_entities_table.inc"
};

// Exact match only: lower_bound finds the first name not less than the key, and the equality check
// rejects a neighbour or a longer name; null when absent.
const NamedReference* find_named(std::string_view name) {
    const auto* begin = std::begin(NAMED_REFERENCES);
    const auto* end = std::end(NAMED_REFERENCES);
    const auto* it = std::lower_bound(begin, end, name, [](const NamedReference& ref, std::string_view key) {
        return std::string_view(ref.name) < key;
    });
    if (it != end && std::string_view(it->name) == name) return it;
    return nullptr;
}

// windows-1252 meanings of the numeric references 0x80 to 0x9F (0 where the number stays).
constexpr std::array<char32_t, 32> C1_REPLACEMENTS{
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

bool is_ascii_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool is_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Reads a numeric reference after "&#"; returns the characters consumed after the "&", or 0.
size_t decode_numeric(std::string_view text, size_t pos, std::string& out) {
    size_t i = pos + 2;  // past "&#"
    const bool hex = i < text.size() && (text[i] == 'x' || text[i] == 'X');
    if (hex) ++i;
    const size_t digits_start = i;
    char32_t value = 0;
    bool overflow = false;
    while (i < text.size() && (hex ? is_hex(text[i]) : (text[i] >= '0' && text[i] <= '9'))) {
        const char c = text[i];
        // (c | 0x20) lowers an ASCII letter, so 'B' and 'b' both give 11; letters only reach this
        // in hex mode, since decimal mode stops at the first non-digit.
        const unsigned digit = static_cast<unsigned>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
        // Once past U+10FFFF the value is frozen, so a long digit run cannot wrap char32_t back
        // into range; the remaining digits are still consumed.
        if (!overflow) {
            value = value * (hex ? 16u : 10u) + digit;
            if (value > 0x10FFFF) overflow = true;
        }
        ++i;
    }
    // No digits, as in "&#;" or "&#x": 0 makes the caller keep the "&" as text.
    if (i == digits_start) return 0;
    // The ";" is optional: "&#65x" decodes to "A" and leaves "x" as text.
    if (i < text.size() && text[i] == ';') ++i;
    // Zero, overflow, values above U+10FFFF and surrogates all become U+FFFD, so "&#xD800;" yields
    // the replacement character.
    if (overflow || value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        value = 0xFFFD;
    } else if (value >= 0x80 && value <= 0x9F && C1_REPLACEMENTS[value - 0x80] != 0) {
        value = C1_REPLACEMENTS[value - 0x80];
    }
    append_utf8(out, value);
    // Counted from the "&": "&#65;" returns 5.
    return i - pos;
}

// Reads a named reference at "&"; returns the characters consumed, or 0.
size_t decode_named(std::string_view text, size_t pos, std::string& out) {
    // The longest name in the table has 32 characters with its ";".
    size_t limit = pos + 1;
    while (limit < text.size() && limit - pos <= 32 && is_ascii_alnum(text[limit])) ++limit;
    // A ";" right after the letters is part of the first candidate when it fits the window, so the
    // form with ";" is tried before the one without.
    if (limit < text.size() && text[limit] == ';' && limit - pos <= 32) ++limit;
    // Longest match first: for "&abcd" the names "abcd", "abc", "ab" and "a" are looked up in that
    // order, and whatever follows the first hit stays as text.
    for (size_t end = limit; end > pos + 1; --end) {
        if (const NamedReference* ref = find_named(text.substr(pos + 1, end - pos - 1))) {
            out += ref->value;
            return end - pos;
        }
    }
    return 0;
}

}  // namespace

std::string decode_html_entities(std::string_view text) {
    // Without any "&" the text is returned unchanged.
    if (text.find('&') == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const size_t amp = text.find('&', pos);
        if (amp == std::string_view::npos) {
            out.append(text.substr(pos));
            break;
        }
        out.append(text.substr(pos, amp - pos));
        size_t consumed = 0;
        // Only "&#" takes the numeric path; everything else, including an "&" at the very end,
        // goes to decode_named, which then returns 0.
        if (amp + 1 < text.size() && text[amp + 1] == '#') {
            consumed = decode_numeric(text, amp, out);
        } else {
            consumed = decode_named(text, amp, out);
        }
        // An unmatched "&" is kept and scanning resumes one character later, so "a & b" stays as
        // it is.
        if (consumed == 0) {
            out += '&';
            consumed = 1;
        }
        pos = amp + consumed;
    }
    return out;
}

std::string strip_tags(std::string_view html) {
    // The lazy ".*?" with DOTALL removes each script up to its nearest closing tag across line
    // breaks. This must run before the tag pattern, which would otherwise leave the script body
    // behind as text.
    static const Regex script(R"(<script\b.*?</script>)", Regex::CASELESS | Regex::DOTALL);
    static const Regex style(R"(<style\b.*?</style>)", Regex::CASELESS | Regex::DOTALL);
    static const Regex tag(R"(<[^>]+>)");
    static const Regex spaces(R"(\s+)");
    std::string text(html);
    if (text.find('<') != std::string::npos) {
        text = script.replace_all(text, "");
        text = style.replace_all(text, "");
        // Tags become a blank rather than nothing, so "a<br>b" gives "a b" and not "ab".
        text = tag.replace_all(text, " ");
    }
    // Decoding comes after tag removal, so an encoded "&lt;b&gt;" stays visible as text instead of
    // being stripped as a tag.
    text = decode_html_entities(text);
    // This runs after decoding, so blanks from references and from replaced tags collapse
    // together.
    text = spaces.replace_all(text, " ");
    return std::string(trim(text));
}

namespace {

// Characters that RFC 3986 does not allow in a URI reference, percent-encoded (pages do write
// blanks and the like into links).
std::string encode_unsafe(std::string_view link) {
    // '%' counts as allowed, so escapes already in the link pass through and are not encoded
    // twice.
    static constexpr std::string_view allowed = "-._~:/?#[]@!$&'()*+,;=%";
    std::string out;
    for (char c : link) {
        const auto byte = static_cast<unsigned char>(c);
        if (is_ascii_alnum(c) || allowed.find(c) != std::string_view::npos) {
            out += c;
        } else {
            static constexpr char hexdigits[] = "0123456789ABCDEF";
            out += '%';
            // The byte is unsigned, so UTF-8 bytes above 0x7F index the table correctly: 0xC3
            // gives "%C3".
            out += hexdigits[byte >> 4];
            out += hexdigits[byte & 0xF];
        }
    }
    return out;
}

// uriparser keeps pointers into the parsed text, so the text lives with the parse.
struct ParsedUri {
    // Declared before uri so it is built first; uri holds pointers into it.
    std::string text;
    UriUriA uri{};
    bool ok = false;
    // The source is moved into the member, so the pointers uriparser stores stay valid exactly as
    // long as this object.
    explicit ParsedUri(std::string source) : text(std::move(source)) {
        const char* error_pos = nullptr;
        ok = uriParseSingleUriA(&uri, text.c_str(), &error_pos) == URI_SUCCESS;
    }
    ~ParsedUri() { uriFreeUriMembersA(&uri); }
    // Copying is deleted because a copy would free the same members twice and point into another
    // object's text.
    ParsedUri(const ParsedUri&) = delete;
    ParsedUri& operator=(const ParsedUri&) = delete;
};

std::string uri_to_string(const UriUriA& uri) {
    int chars = 0;
    // Two passes: first the length without the terminator, then the text into a buffer one
    // character longer.
    if (uriToStringCharsRequiredA(&uri, &chars) != URI_SUCCESS) return {};
    std::string out(static_cast<size_t>(chars) + 1, '\0');
    if (uriToStringA(out.data(), &uri, chars + 1, nullptr) != URI_SUCCESS) return {};
    // Cuts at the terminator so the zero fill is not part of the result.
    out.resize(std::strlen(out.c_str()));
    return out;
}

}  // namespace

std::string absolute_url(std::string_view link) { return absolute_url(link, base_url()); }

std::string absolute_url(std::string_view link, std::string_view base) {
    const std::string decoded(trim(decode_html_entities(link)));
    const ParsedUri base_uri{std::string(base)};
    // An unparsable base returns the decoded link unchanged, whether relative or not.
    if (!base_uri.ok) return decoded;
    // Held by unique_ptr because ParsedUri can be neither copied nor moved; the retry replaces it.
    auto reference = std::make_unique<ParsedUri>(decoded);
    if (!reference->ok) {
        // Second try with disallowed characters percent-encoded: "a b.html" becomes "a%20b.html".
        reference = std::make_unique<ParsedUri>(encode_unsafe(decoded));
        if (!reference->ok) return decoded;
    }
    UriUriA resolved{};
    if (uriAddBaseUriExA(&resolved, &reference->uri, &base_uri.uri, URI_RESOLVE_STRICTLY) != URI_SUCCESS) {
        // resolved is freed on the failure path here and after rendering below.
        uriFreeUriMembersA(&resolved);
        return decoded;
    }
    std::string result = uri_to_string(resolved);
    uriFreeUriMembersA(&resolved);
    // An empty rendering also falls back to the decoded link.
    return result.empty() ? decoded : result;
}

}  // namespace orvanta
