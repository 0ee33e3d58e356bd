#pragma once
// The German texts of the message catalogue (po/de.po of the source tree), for tests that check a
// window or page in English holds none of them.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta::testing {

// One German text and the English id it translates.
struct GermanText {
    std::string id;
    std::string german;
};

// The translations of a .po file that differ from their ids (each plural form on its own); none
// of the header. Texts that hold no word of three letters beside their placeholders are left
// out: they say nothing about the language. With `source` only the texts that a source file below
// that folder uses ("build_website/").
std::vector<GermanText> german_texts_of(const std::filesystem::path& po_file, std::string_view source = {});

// Finds the texts among `shown` that are one of the German texts: the whole text, or one of its
// lines, equals a German text, a `{}` of which stands for any characters.
class GermanTextFinder {
public:
    explicit GermanTextFinder(std::vector<GermanText> texts);
    // The German text `shown` (or one of its lines) is, none where it is none.
    std::optional<GermanText> german_in(const std::string& shown) const;

private:
    struct Pattern {
        GermanText text;
        std::vector<std::string> pieces;  // the text between its placeholders
    };
    std::vector<Pattern> patterns_;
};

}  // namespace orvanta::testing
