#include "mpec_page/page_scan.hpp"

namespace orvanta::page_scan {

size_t unicode_space_length(std::string_view text, size_t pos) {
    const auto byte = [&](size_t offset) -> unsigned char {
        return pos + offset < text.size() ? static_cast<unsigned char>(text[pos + offset]) : 0;
    };
    const unsigned char first = byte(0);
    if (first == 0xC2 && (byte(1) == 0x85 || byte(1) == 0xA0)) return 2;  // NEL, no-break space
    if (first == 0xE1 && byte(1) == 0x9A && byte(2) == 0x80) return 3;    // ogham space mark
    if (first == 0xE2 && byte(1) == 0x80) {
        const unsigned char third = byte(2);
        // U+2000..U+200A, line and paragraph separator, narrow no-break space
        if ((third >= 0x80 && third <= 0x8A) || third == 0xA8 || third == 0xA9 || third == 0xAF) return 3;
    }
    if (first == 0xE2 && byte(1) == 0x81 && byte(2) == 0x9F) return 3;  // medium mathematical space
    if (first == 0xE3 && byte(1) == 0x80 && byte(2) == 0x80) return 3;  // ideographic space
    return 0;
}

std::string_view trim_spaces_right_general(std::string_view text) {
    size_t end = text.size();
    while (end > 0) {
        const unsigned char last = static_cast<unsigned char>(text[end - 1]);
        if (last < 0x80) {
            if (space_length(text, end - 1) == 0) break;
            --end;
            continue;
        }
        // Step back to the first byte of the character and test it as a whole.
        size_t start = end - 1;
        while (start > 0 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
        if (space_length(text, start) != end - start) break;
        end = start;
    }
    return text.substr(0, end);
}

}  // namespace orvanta::page_scan
