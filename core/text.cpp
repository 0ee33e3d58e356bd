/*
 * Converts text from web pages to UTF-8 and does small ASCII-only string work. utf8_sequence
 * measures one sequence against the well-formed ranges of Unicode, and utf8_sanitize uses it to
 * replace each ill-formed part with one U+FFFD. decode_to_utf8 picks Latin-1, UTF-8 or iconv by
 * charset name, and each branch ends in sanitized UTF-8 or in Latin-1's direct mapping.
 * utf8_to_latin1 goes the other way. Escaping, trimming and case changes treat bytes above 0x7F as
 * opaque.
 */
#include "core/text.hpp"

#include <iconv.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <vector>

namespace orvanta {

void append_utf8(std::string& out, char32_t cp) {
    // Surrogates and values beyond U+10FFFF have no UTF-8 form, so they become U+FFFD. Example:
    // U+00E4 gives 0xC3 (0xC0|3) and then 0xA4 (0x80|0x24).
    if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

namespace {

constexpr std::string_view REPLACEMENT = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence at `pos`, or the length of its maximal invalid subpart
// (at least 1) with `valid` false.
size_t utf8_sequence(std::string_view s, size_t pos, bool& valid) {
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(pos);
    valid = false;
    if (lead < 0x80) {
        valid = true;
        return 1;
    }
    size_t need = 0;
    // lo and hi narrow only the second byte. After E0 it must be at least A0, which rules out
    // overlong three-byte forms. After ED it must be at most 9F, which rules out surrogates. After
    // F0 it must be at least 90, which rules out overlong four-byte forms. After F4 it must be at
    // most 8F, which stops code points above U+10FFFF. The range is then reset to 80..BF. C0, C1
    // and F5..FF are never leads.
    unsigned char lo = 0x80, hi = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        need = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        need = 2;
        if (lead == 0xE0) lo = 0xA0;
        if (lead == 0xED) hi = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        need = 3;
        if (lead == 0xF0) lo = 0x90;
        if (lead == 0xF4) hi = 0x8F;
    } else {
        return 1;
    }
    size_t i = 1;
    for (; i <= need; ++i) {
        // i counts the lead byte and the continuation bytes accepted so far, so a cut-off or
        // broken sequence is replaced as one unit. Example: E2 82 41 returns 2, giving one U+FFFD,
        // and then 41 is read as ASCII.
        if (pos + i >= s.size()) return i;
        const unsigned char b = byte(pos + i);
        if (b < lo || b > hi) return i;
        lo = 0x80;
        hi = 0xBF;
    }
    valid = true;
    return need + 1;
}

}  // namespace

std::string utf8_sanitize(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    size_t pos = 0;
    while (pos < bytes.size()) {
        // Fast path over ASCII.
        size_t run = pos;
        while (run < bytes.size() && static_cast<unsigned char>(bytes[run]) < 0x80) ++run;
        out.append(bytes.substr(pos, run - pos));
        pos = run;
        if (pos >= bytes.size()) break;
        bool valid = false;
        const size_t length = utf8_sequence(bytes, pos, valid);
        if (valid) {
            out.append(bytes.substr(pos, length));
        } else {
            // Each invalid subpart, not each byte, gives one replacement. Example: C0 80 gives two
            // U+FFFD, because C0 is never a lead and the lone 80 is a subpart of its own.
            out.append(REPLACEMENT);
        }
        pos += length;
    }
    return out;
}

namespace {

std::string normalized_charset(std::string_view charset) {
    std::string name = to_lower_ascii(trim(charset));
    // Quotes around the name are stripped, so "\"UTF-8\"" becomes utf-8.
    if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') && name.back() == name.front())
        name = name.substr(1, name.size() - 2);
    return name;
}

bool is_latin1_name(const std::string& name) {
    // An empty name counts as Latin-1, so text with no declared charset is decoded byte for byte.
    return name.empty() || name == "iso-8859-1" || name == "iso8859-1" || name == "latin1" || name == "latin-1" ||
           name == "l1" || name == "iso_8859-1" || name == "iso-ir-100" || name == "cp819" || name == "ibm819";
}

std::string decode_latin1(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    // Each Latin-1 byte is its own code point, so this step cannot fail.
    for (char c : bytes) append_utf8(out, static_cast<unsigned char>(c));
    return out;
}

// iconv decoding with one U+FFFD per undecodable byte; nullopt when iconv does not know the name.
std::optional<std::string> decode_iconv(std::string_view bytes, const std::string& charset) {
    iconv_t cd = iconv_open("UTF-8", charset.c_str());
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    out.reserve(bytes.size() * 2);
    std::vector<char> buffer(16384);
    char* in = const_cast<char*>(bytes.data());
    size_t in_left = bytes.size();
    while (in_left > 0) {
        char* out_ptr = buffer.data();
        size_t out_left = buffer.size();
        const size_t result = iconv(cd, &in, &in_left, &out_ptr, &out_left);
        out.append(buffer.data(), buffer.size() - out_left);
        if (result == static_cast<size_t>(-1)) {
            // E2BIG only means the 16 KB buffer is full. Its contents have already been appended,
            // so the loop calls iconv again with the buffer empty.
            if (errno == E2BIG) continue;
            // EILSEQ or EINVAL (cut-off sequence at the end): replace one byte and go on.
            out.append(REPLACEMENT);
            ++in;
            --in_left;
            // After one byte is skipped, the conversion state is reset so the next call starts
            // clean. Each byte of a cut-off tail therefore gets its own U+FFFD.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    char* out_ptr = buffer.data();
    size_t out_left = buffer.size();
    // The final call with no input writes any pending shift sequence of a stateful encoding.
    iconv(cd, nullptr, nullptr, &out_ptr, &out_left);
    out.append(buffer.data(), buffer.size() - out_left);
    iconv_close(cd);
    return out;
}

}  // namespace

std::string decode_to_utf8(std::string_view bytes, std::string_view charset) {
    const std::string name = normalized_charset(charset);
    if (is_latin1_name(name)) return decode_latin1(bytes);
    if (name == "utf-8" || name == "utf8") return utf8_sanitize(bytes);
    if (name == "us-ascii" || name == "ascii") return utf8_sanitize(bytes);
    // iconv's output is sanitized again before it is returned.
    if (auto decoded = decode_iconv(bytes, name)) return utf8_sanitize(*decoded);
    // A name that iconv does not know falls back to Latin-1, so decoding never fails.
    return decode_latin1(bytes);
}

std::string utf8_to_latin1(std::string_view text, char replacement) {
    const std::string clean = utf8_sanitize(text);
    std::string out;
    out.reserve(clean.size());
    for (size_t i = 0; i < clean.size();) {
        const auto lead = static_cast<unsigned char>(clean[i]);
        if (lead < 0x80) {
            out += static_cast<char>(lead);
            ++i;
            continue;
        }
        bool valid = false;
        const size_t length = utf8_sequence(clean, i, valid);
        // After sanitizing, each non-ASCII sequence is valid, so length 2 means U+0080..U+07FF,
        // and only values up to U+00FF fit Latin-1. Example: C3 A4 gives 0xE4. Three- and
        // four-byte sequences, including the U+FFFD that sanitizing inserted, become the
        // replacement character.
        if (length == 2) {
            const unsigned cp = ((lead & 0x1Fu) << 6) | (static_cast<unsigned char>(clean[i + 1]) & 0x3Fu);
            out += cp <= 0xFF ? static_cast<char>(cp) : replacement;
        } else {
            out += replacement;
        }
        i += length;
    }
    return out;
}

std::string html_escape(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            // The single quote is escaped as well as the double quote, so the text can stand in
            // attribute values quoted either way.
            case '\'': out += "&#x27;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string joined(const std::vector<std::string>& items, std::string_view separator) {
    std::string out;
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0) out += separator;
        out += items[i];
    }
    return out;
}

std::string_view trim(std::string_view text) {
    // Only these six ASCII whitespace characters count, whatever the locale. The result is a view
    // into the argument, so the caller's text must outlive it.
    const auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    while (!text.empty() && is_space(text.front())) text.remove_prefix(1);
    while (!text.empty() && is_space(text.back())) text.remove_suffix(1);
    return text;
}

std::string_view trim_right(std::string_view text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\n' || text.back() == '\r' ||
                             text.back() == '\f' || text.back() == '\v'))
        text.remove_suffix(1);
    return text;
}

std::string to_lower_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Only the text side is lowered, so the needle must already be lower case: "html" finds "HTML",
// but the needle "HTML" finds nothing. An empty needle matches any text, even empty text.
bool contains_ignoring_ascii_case(std::string_view text, std::string_view lower_needle) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (lower_needle.size() > text.size()) return false;
    for (size_t start = 0; start + lower_needle.size() <= text.size(); ++start) {
        size_t i = 0;
        while (i < lower_needle.size() && lower(text[start + i]) == lower_needle[i]) ++i;
        if (i == lower_needle.size()) return true;
    }
    return false;
}

std::string to_upper_ascii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace orvanta
