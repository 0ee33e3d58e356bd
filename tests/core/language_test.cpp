// The language follows ORVANTA_LANGUAGE, then the locale as gettext reads it; the catalogue of
// the build tree answers in it.
#include <gtest/gtest.h>

#include <map>

#include "core/language.hpp"
#include "core/translate.hpp"

namespace orvanta {
namespace {

// Each case carries its whole environment as a map, and the lookup below answers only from that
// map, so the machine's own variables never reach choose_language. The cases set out the order:
// ORVANTA_LANGUAGE first, in any case of letters, with an unknown value passed over. Then comes
// the LANGUAGE list, whose first entry with a catalogue wins, unless the locale is C or POSIX.
// Then LC_ALL, LC_MESSAGES and LANG in that order, where only a "de" language code counts as
// German.
TEST(Language, ChosenByTheSettingThenByTheLocale) {
    const struct {
        const char* what;
        std::map<std::string, std::string> env;
        Language expected;
    } cases[] = {
        {"nothing set", {}, Language::english},
        {"C locale", {{"LANG", "C"}}, Language::english},
        {"POSIX locale", {{"LC_ALL", "POSIX"}}, Language::english},
        {"German locale", {{"LANG", "de_DE.UTF-8"}}, Language::german},
        {"Austrian locale", {{"LANG", "de_AT.UTF-8"}}, Language::german},
        {"Swiss locale, messages only", {{"LANG", "en_US.UTF-8"}, {"LC_MESSAGES", "de_CH.UTF-8"}}, Language::german},
        {"LC_ALL before LC_MESSAGES", {{"LC_ALL", "fr_FR.UTF-8"}, {"LC_MESSAGES", "de_DE.UTF-8"}}, Language::english},
        {"French locale", {{"LANG", "fr_FR.UTF-8"}}, Language::english},
        {"a word beginning with de", {{"LANG", "dexy"}}, Language::english},
        {"LANGUAGE before the locale", {{"LANG", "en_GB.UTF-8"}, {"LANGUAGE", "de"}}, Language::german},
        {"LANGUAGE: first with a catalogue", {{"LANG", "fr_FR.UTF-8"}, {"LANGUAGE", "fr:it:de:en"}}, Language::german},
        {"LANGUAGE: English before German", {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "en_US:de"}}, Language::english},
        {"LANGUAGE without any known language", {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr:it"}}, Language::german},
        {"LANGUAGE ignored under C", {{"LANG", "C"}, {"LANGUAGE", "de"}}, Language::english},
        {"setting de", {{"ORVANTA_LANGUAGE", "de"}, {"LANG", "en_US.UTF-8"}}, Language::german},
        {"setting en", {{"ORVANTA_LANGUAGE", "en"}, {"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "de"}}, Language::english},
        {"setting in capitals", {{"ORVANTA_LANGUAGE", "DE"}, {"LANG", "C"}}, Language::german},
        {"unknown setting: the locale", {{"ORVANTA_LANGUAGE", "klingonisch"}, {"LANG", "de_DE.UTF-8"}}, Language::german},
    };
    for (const auto& c : cases) {
        // A name missing from the map reads as unset (nullopt), not as an empty value.
        const EnvLookup env = [&c](std::string_view name) -> std::optional<std::string> {
            const auto found = c.env.find(std::string(name));
            if (found == c.env.end()) return std::nullopt;
            return found->second;
        };
        EXPECT_EQ(choose_language(env), c.expected) << c.what;
    }
}

// The test depends on the test program having pinned German before it runs, and it restores that
// language at the end.
TEST(Language, TheCatalogueAnswersInTheLanguageInUse) {
    const Language before = current_language();
    EXPECT_EQ(before, Language::german) << "every test program runs in German, whatever the machine's locale";
    EXPECT_EQ(use_language(Language::german), Language::german);
    EXPECT_EQ(current_language(), Language::german);
    // Language names come out in the language in use, so the English name reads "Englisch" under
    // German and the German one reads "German" under English.
    EXPECT_EQ(language_name(Language::german), "Deutsch");
    EXPECT_EQ(language_name(Language::english), "Englisch");
    // A text the catalogue does not know stays as it is (a stored text of an older version).
    EXPECT_EQ(tr_text("Cache eingelesen"), "Cache eingelesen");
    // The empty text must come back empty rather than as any entry of the catalogue.
    EXPECT_EQ(tr_text(""), "");
    EXPECT_STREQ(tr_ctx("no such context", "German"), "German");

    // rfind with start 0 returns 0 only when the line begins with the given text.
    EXPECT_EQ(language_info_line().rfind("Sprache: Deutsch. ", 0), 0u) << language_info_line();

    use_language(Language::english);
    EXPECT_EQ(language_name(Language::german), "German");
    EXPECT_EQ(language_info_line().rfind("Language: English. ORVANTA_LANGUAGE=de or en chooses it", 0), 0u);
    EXPECT_EQ(tr_text("German"), "German");
    // Restoring the language matters because later tests in the same program expect German.
    use_language(before);
}

}  // namespace
}  // namespace orvanta
