#pragma once
// Cell texts in the markup exports (HTML table, XML spreadsheet, OpenDocument).
#include <string>
#include <string_view>

namespace orvanta {

// Appends the text as markup character data: "&", "<", ">", the double and the single quote
// become character references, and so does a carriage return, which XML readers would otherwise
// turn into a line feed. Invalid UTF-8 and characters that XML does not allow in a document
// (control characters other than tab, line feed and carriage return; U+FFFE, U+FFFF) become
// U+FFFD, so the document stays readable.
void append_markup_text(std::string& out, std::string_view text);

}  // namespace orvanta
