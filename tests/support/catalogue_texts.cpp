/*
 * Reads the translations out of a gettext .po file line by line, and keeps those that say
 * something about the language. GermanTextFinder splits each kept translation at its brace
 * placeholders into literal pieces once. It then tests shown text against the pieces: the whole
 * text first, then each of its lines. The helpers in the anonymous namespace do the quoting,
 * splitting and matching for both.
 */
#include "tests/support/catalogue_texts.hpp"

#include <cctype>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace orvanta::testing {

namespace {

// The text of a quoted .po string ("a\"b\n" gives a"b and a line end).
std::string unquoted(const std::string& line) {
    // The text lies between the first and last quote. A backslash turns n and t into line end and
    // tab and keeps any other character it precedes, while a backslash right before the closing
    // quote stays as it is.
    const size_t first = line.find('"');
    const size_t last = line.rfind('"');
    std::string text;
    for (size_t i = first + 1; i < last; ++i) {
        if (line[i] != '\\' || i + 1 >= last) {
            text += line[i];
            continue;
        }
        const char escaped = line[++i];
        text += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
    }
    return text;
}

// The text between the placeholders ("{}", "{:.1f}") of a translation.
std::vector<std::string> pieces_of(const std::string& text) {
    // The text starts with one empty piece, and each "{...}" opens a new one, so "a {} b {:.1f}"
    // gives ["a ", " b ", ""]: n placeholders make n+1 pieces, and a "{" with no "}" after it
    // stays text.
    std::vector<std::string> pieces(1);
    for (size_t i = 0; i < text.size(); ++i) {
        const size_t close = text[i] == '{' ? text.find('}', i) : std::string::npos;
        if (close == std::string::npos) {
            pieces.back() += text[i];
        } else {
            pieces.emplace_back();
            i = close;
        }
    }
    return pieces;
}

bool has_word(const std::vector<std::string>& pieces) {
    for (const std::string& piece : pieces) {
        int run = 0;
        for (const unsigned char c : piece) {
            // Bytes from 0x80 up count as letters, so UTF-8 umlauts extend a run; runs restart in
            // each piece, so "{} km" has no word.
            run = std::isalpha(c) || c >= 0x80 ? run + 1 : 0;
            if (run >= 3) return true;
        }
    }
    return false;
}

// Whether `shown` is the text the pieces make with anything in place of each placeholder.
bool matches(const std::vector<std::string>& pieces, const std::string& shown) {
    // A single piece means no placeholder, so only equality matches.
    if (pieces.size() == 1) return shown == pieces.front();
    if (!shown.starts_with(pieces.front()) || !shown.ends_with(pieces.back())) return false;
    // Without this check, front and back could overlap: pieces ["ab","ba"] against "aba" pass both
    // prefix and suffix tests, but 3 < 4 rejects it.
    if (shown.size() < pieces.front().size() + pieces.back().size()) return false;
    size_t at = pieces.front().size();
    const size_t end = shown.size() - pieces.back().size();
    // Middle pieces are looked for left to right, each after the last and all before the back
    // piece; for example ["x ", " and ", " y"] matches "x 1 and 2 y".
    for (size_t i = 1; i + 1 < pieces.size(); ++i) {
        at = shown.find(pieces[i], at);
        if (at == std::string::npos || at + pieces[i].size() > end) return false;
        at += pieces[i].size();
    }
    return true;
}

}  // namespace

// take runs at each line that is not a continuation, before that line is handled. It records an
// entry only when the field just closed was the msgstr, so a translation is complete by then. The
// header's empty msgid keeps it out, and msgstr[0], msgstr[1] are taken one by one.
std::vector<GermanText> german_texts_of(const std::filesystem::path& po_file, std::string_view source) {
    std::ifstream in(po_file);
    if (!in) throw std::runtime_error("cannot read " + po_file.string());
    std::vector<GermanText> texts;
    std::string id;
    std::string* open = nullptr;  // the field that continuation lines add to
    std::string translation;
    bool fuzzy = false;
    std::string references;  // the entry's "#: file ..." lines
    const auto take = [&] {
        // Paths follow a space on "#:" lines, so source "build_website/" matches "#:
        // build_website/page.cpp:12".
        const bool used_there = source.empty() || references.find(" " + std::string(source)) != std::string::npos;
        if (open == &translation && used_there && !id.empty() && !fuzzy && !translation.empty() && translation != id &&
            has_word(pieces_of(translation)))
            texts.push_back({id, translation});
        translation.clear();
    };
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with("\"")) {
            if (open != nullptr) *open += unquoted(line);
            continue;
        }
        take();
        open = nullptr;
        if (line.starts_with("#,")) fuzzy = line.find("fuzzy") != std::string::npos;
        if (line.starts_with("#:")) references += line.substr(2);
        if (line.starts_with("msgid ")) {
            id = unquoted(line);
            open = &id;
        } else if (line.starts_with("msgid_plural ") || line.starts_with("msgctxt ")) {
            open = nullptr;
        } else if (line.starts_with("msgstr")) {
            translation = unquoted(line);
            open = &translation;
        } else if (line.empty()) {
            fuzzy = false;
            references.clear();
        }
    }
    // This takes the last entry when the file does not end with a blank line.
    take();
    return texts;
}

GermanTextFinder::GermanTextFinder(std::vector<GermanText> texts) {
    for (GermanText& text : texts) {
        std::vector<std::string> pieces = pieces_of(text.german);
        patterns_.push_back({std::move(text), std::move(pieces)});
    }
}

std::optional<GermanText> GermanTextFinder::german_in(const std::string& shown) const {
    // The whole text is tried first, then each line; empty lines are skipped. The first pattern
    // that matches, in list order, is returned.
    std::vector<std::string> candidates{shown};
    if (shown.find('\n') != std::string::npos) {
        std::istringstream lines(shown);
        for (std::string line; std::getline(lines, line);) candidates.push_back(line);
    }
    for (const std::string& candidate : candidates) {
        if (candidate.empty()) continue;
        for (const Pattern& pattern : patterns_) {
            if (matches(pattern.pieces, candidate)) return pattern.text;
        }
    }
    return std::nullopt;
}

}  // namespace orvanta::testing
