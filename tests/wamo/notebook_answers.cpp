/*
 * Reads a notebook file, which is JSON holding cells and their outputs, and turns the printed text
 * of each output back into WAMO answers. read_notebook_answers joins each stream output into one
 * text and hands it to read_output. read_output does two things with that text. First it tries to
 * parse everything from the first line that starts with "{" as one whole answer. Then it walks the
 * lines and cuts out each complete entry object under the last key line seen. add_entry gathers
 * those entries into groups by sent text, keeps groups in first-seen order and drops exact
 * repeats.
 */
#include "tests/wamo/notebook_answers.hpp"

#include <string_view>

#include "core/regex.hpp"

namespace orvanta::testing {

namespace {

// Splits on '\n' and keeps empty pieces. A trailing newline gives a final empty line, and an empty
// text gives one empty line. Views point into text, which must outlive them.
std::vector<std::string_view> split_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return lines;
}

// The printed text of a stream output (a text or a list of lines).
std::string cell_output_text(const Json& output) {
    std::string text;
    // A missing "text" gives null and leaves the result empty. A list of lines is joined with
    // nothing added between them.
    const Json part = output.value("text", Json());
    if (part.is_string()) text = part.get<std::string>();
    if (part.is_array())
        for (const Json& line : part) text += line.get<std::string>();
    return text;
}

// Groups are searched linearly by sent text. A known key gets the entry only if an equal entry is
// not already there. An unknown key appends a new group, so groups keep their first-seen order.
void add_entry(NotebookAnswers& answers, const std::string& key, const Json& entry) {
    for (auto& [text, entries] : answers.groups) {
        if (text != key) continue;
        for (const Json& known : entries)
            if (known == entry) return;
        entries.push_back(entry);
        return;
    }
    answers.groups.emplace_back(key, Json::array({entry}));
}

void read_output(NotebookAnswers& answers, const std::string& text) {
    // A whole answer: from the first line that opens an object at the margin to the end.
    const size_t start = text.rfind('{', 0) == 0 ? 0 : text.find("\n{");
    if (start != std::string::npos) {
        try {
            // Only parse_error is caught here. A truncated printout is simply not counted as a
            // whole answer.
            answers.whole_answers.push_back(parse_json(std::string_view(text).substr(start)));
        } catch (const nlohmann::json::parse_error&) {
            // cut off for display
        }
    }

    // Entries, whole answers or not, under the latest sent text named above them.
    static const Regex key_line(R"re(^\s*(?:"(.+)": \[|key='(.+)')$)re");
    const auto lines = split_lines(text);
    std::string key;
    for (size_t i = 0; i < lines.size(); ++i) {
        // Key lines are either `"text": [` or `key='text'`. Whichever group matched holds the sent
        // text, which then names the entries below until the next key line.
        if (const auto match = key_line.match_at(lines[i])) {
            key = std::string(match->has_group(1) ? match->group(1) : match->group(2));
            continue;
        }
        const std::string_view line = lines[i];
        const size_t indent = line.find_first_not_of(' ');
        // An entry starts at a line holding only "{" after spaces, whose next line mentions
        // "iau_desig". It is taken only once some key has been seen.
        if (indent == std::string_view::npos || line.substr(indent) != "{" || i + 1 >= lines.size() ||
            lines[i + 1].find("\"iau_desig\"") == std::string_view::npos || key.empty())
            continue;
        // The entry ends at "}" with the same indent, with or without a trailing comma. For an
        // indent of 8 this is eight spaces followed by "}".
        const std::string closing = std::string(indent, ' ') + "}";
        for (size_t j = i + 1; j < lines.size(); ++j) {
            if (lines[j] != closing && lines[j] != closing + ",") continue;
            std::string object;
            for (size_t k = i; k <= j; ++k) object += std::string(lines[k]) + "\n";
            // Drops whatever follows the last brace, such as the trailing newline, so parse_json
            // sees only the object.
            object.erase(object.find_last_of('}') + 1);
            // Parse errors here are not caught and propagate out of read_notebook_answers.
            add_entry(answers, key, parse_json(object));
            // Continues after the closing line. If no closing line is found, the outer loop just
            // moves on to the next line.
            i = j;
            break;
        }
    }
}

}  // namespace

NotebookAnswers read_notebook_answers(const std::filesystem::path& notebook) {
    NotebookAnswers answers;
    const Json document = read_json_file(notebook);
    // A notebook without "cells", or a cell without "outputs", counts as empty.
    for (const Json& cell : document.value("cells", Json::array())) {
        for (const Json& output : cell.value("outputs", Json::array())) read_output(answers, cell_output_text(output));
    }
    return answers;
}

}  // namespace orvanta::testing
