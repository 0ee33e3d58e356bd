// Compiled into every test program: the tests assert the German texts, so the language is German
// before any test runs, for the test program and for every program it starts, whatever the
// machine's locale. A test that checks another language chooses it itself.
#include <cstdlib>

#include "core/language.hpp"

namespace {

const bool language_pinned = [] {
    ::setenv("ORVANTA_LANGUAGE", "de", 1);
    orvanta::use_chosen_language();
    return true;
}();

}  // namespace
