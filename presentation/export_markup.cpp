/*
 * Escapes cell text for the XML-based exports. append_markup_text first checks whether the text is
 * valid UTF-8 and lets utf8_sanitize repair it when it is not. append_valid then walks the bytes,
 * turning markup characters into references and forbidden control characters and the two
 * noncharacters into REPLACEMENT_CHARACTER.
 */
#include "presentation/export_markup.hpp"

#include "core/text.hpp"

namespace orvanta {

namespace {

constexpr std::string_view REPLACEMENT_CHARACTER = "\xEF\xBF\xBD";

// ASCII-only text counts as valid without any further call. At the first byte of 0x80 or above,
// the text counts as valid only if utf8_sanitize leaves it unchanged.
bool is_valid_utf8(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return utf8_sanitize(text) == text;
    return true;
}

// Works byte by byte and needs valid UTF-8, so that a lead byte 0xEF and the two bytes after it
// form one character.
void append_valid(std::string& out, std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        switch (c) {
            case '&':
                out += "&amp;";
                continue;
            case '<':
                out += "&lt;";
                continue;
            case '>':
                out += "&gt;";
                continue;
            case '"':
                out += "&quot;";
                continue;
            case '\'':
                out += "&#x27;";
                continue;
            case '\r':
                out += "&#13;";
                continue;
            // Tab and line feed are allowed in XML and pass unchanged. Carriage return was already
            // turned into a reference above.
            case '\t':
            case '\n':
                out += c;
                continue;
            default:
                break;
        }
        const auto byte = static_cast<unsigned char>(c);
        // Any other byte below 0x20 is a control character that XML forbids; for example, a byte
        // 0x07 becomes REPLACEMENT_CHARACTER.
        if (byte < 0x20) {
            out += REPLACEMENT_CHARACTER;
        } else if (byte == 0xEF && i + 2 < text.size() && text[i + 1] == '\xBF' &&
                   (text[i + 2] == '\xBE' || text[i + 2] == '\xBF')) {
            out += REPLACEMENT_CHARACTER;  // U+FFFE, U+FFFF
            // Skips the two continuation bytes, so the whole character is replaced once rather
            // than byte by byte.
            i += 2;
        } else {
            out += c;
        }
    }
}

}  // namespace

void append_markup_text(std::string& out, std::string_view text) {
    // Valid text is escaped as it is; only invalid text goes through utf8_sanitize first.
    if (is_valid_utf8(text)) {
        append_valid(out, text);
    } else {
        append_valid(out, utf8_sanitize(text));
    }
}

}  // namespace orvanta
