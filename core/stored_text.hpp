#pragma once
// German texts that a file keeps as they were written (a record's status text, a scan's stop
// reason), shown in the language in use. The files stay the same in every language; only their
// display is translated.
#include <span>
#include <string>
#include <string_view>

namespace orvanta {

// A German text as it is stored, "{}" for each varying part (a count, a path, an error message),
// and the English message id (marked with N_) of the same text with its "{}" in the same order.
struct StoredPattern {
    std::string_view german;
    const char* english;
};

// The stored text in the language in use. Each line, and each part of a line joined by "; ", is
// looked up among the patterns, its varying parts taken over as they are; a line or part that is
// none of them is shown as stored. In German a known text reads as the catalogue has it, which
// differs from the stored one only in its spelling ("Vorgänger" for the stored "Vorgaenger"). A
// varying part never holds
// "; "; a run of parts that forms a pattern with "; " of its own is found (the shortest first).
std::string shown_stored_text(std::string_view stored, std::span<const StoredPattern> patterns);

// The other way: a text of the language in use that is one of the patterns' texts, in the German
// form a file keeps ("Could not load URL: {}" becomes "Konnte URL nicht laden: {}"); any other
// text as it is.
std::string stored_form(std::string_view shown, std::span<const StoredPattern> patterns);

}  // namespace orvanta
