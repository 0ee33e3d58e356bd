#pragma once
// A test that checks another language than the pinned German takes it for its own scope:
//   const InLanguage english(Language::english);
// The language in use before comes back when the scope ends, also when an assertion fails.
#include "core/language.hpp"

namespace orvanta {

class InLanguage {
public:
    explicit InLanguage(Language language) : before_(current_language()) { use_language(language); }
    ~InLanguage() { use_language(before_); }
    InLanguage(const InLanguage&) = delete;
    InLanguage& operator=(const InLanguage&) = delete;

private:
    Language before_;
};

}  // namespace orvanta
