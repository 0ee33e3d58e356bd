#pragma once
// The language of every text a person reads: English or German. ORVANTA_LANGUAGE decides first;
// then the locale, read as gettext reads it (LANGUAGE, unless the locale is C or POSIX; then
// LC_ALL, LC_MESSAGES, LANG). A German locale gives German, every other one English.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

enum class Language { english, german };

// How an environment variable is read: its value, none when unset.
using EnvLookup = std::function<std::optional<std::string>(std::string_view name)>;

// The language the settings choose (`env` defaults to the process environment).
Language choose_language(const EnvLookup& env = {});

// "en" or "de": the language's code, as in ORVANTA_LANGUAGE and below share/locale.
std::string_view language_code(Language language);

// The folders where the compiled catalogues may lie, first found first: beside the executable
// (locale/, where the build tree has them), one folder up (for the build tree's tests and
// benchmarks), then where they are installed (../share/locale from the executable's bin/).
std::vector<std::filesystem::path> catalogue_folders(const std::filesystem::path& executable_dir);

// Makes `language` the language of every translated text of this process: binds the message
// catalogue, and lets gettext answer in that language whatever the locale says. Called once at
// start and again after anything that sets the locale anew (QApplication does). Gives the
// language in use.
Language use_language(Language language);
// The same for the language the settings choose.
Language use_chosen_language();

// The language in use (English until use_language is called).
Language current_language();

// The language's name in the language in use ("German", "Deutsch").
std::string language_name(Language language);

// One line for the Info window: the language in use and how to choose another.
std::string language_info_line();

}  // namespace orvanta
