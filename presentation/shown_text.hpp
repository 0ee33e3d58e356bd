#pragma once
// Texts for people that are defined once, in a constant or a table, and shown in the language in
// use wherever they are read.
#include <array>
#include <mutex>
#include <optional>
#include <string_view>

#include "core/language.hpp"
#include "core/translate.hpp"

namespace orvanta {

// A catalogue text kept as its English id (marked with N_ where it is defined); read as a
// string_view it is the text in the language in use. The catalogue's texts stay loaded for the
// whole run, so the view stays valid after the language changes.
struct ShownText {
    const char* id = "";

    operator std::string_view() const { return tr(id); }
    std::string_view message_id() const { return id; }
};

// A value made of translated texts (a table's headings, say), worked out once for each language
// when first asked for in it: later calls cost no catalogue look-up, and a change of language
// gives that language's value.
template <typename Value>
class PerLanguage {
public:
    explicit PerLanguage(Value (*make)()) : make_(make) {}

    const Value& get() const {
        const size_t slot = current_language() == Language::german ? 1 : 0;
        std::call_once(made_[slot], [&] { values_[slot].emplace(make_()); });
        return *values_[slot];
    }

private:
    Value (*make_)();
    mutable std::array<std::once_flag, 2> made_;
    mutable std::array<std::optional<Value>, 2> values_;
};

}  // namespace orvanta
