#include "core/language.hpp"

#include <fmt/format.h>
#include <libintl.h>

#include <atomic>
#include <cctype>
#include <clocale>
#include <cstdlib>
#include <system_error>

#include "core/paths.hpp"
#include "core/translate.hpp"

extern "C" {
// glibc's counter of catalogue changes; raising it makes gettext forget the texts it has looked up.
extern int _nl_msg_cat_cntr;
}

namespace orvanta {

namespace fs = std::filesystem;

namespace {

std::atomic<Language> language_in_use{Language::english};

std::optional<std::string> process_env(std::string_view name) {
    const char* value = std::getenv(std::string(name).c_str());
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::string lower(std::string_view text) {
    std::string result(text);
    for (char& c : result) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return result;
}

// The language a code names ("de", "de_AT.UTF-8", "en_GB"); none for others, which have no
// catalogue.
std::optional<Language> language_of_code(std::string_view code) {
    const std::string name = lower(code);
    const auto names = [&name](std::string_view language) {
        return name.rfind(language, 0) == 0 && (name.size() == 2 || !std::isalpha(static_cast<unsigned char>(name[2])));
    };
    if (names("de")) return Language::german;
    if (names("en")) return Language::english;
    return std::nullopt;
}

bool is_c_locale(std::string_view locale) {
    return locale.empty() || locale == "C" || locale == "POSIX" || locale.rfind("C.", 0) == 0;
}

}  // namespace

Language choose_language(const EnvLookup& env) {
    const auto value = [&env](std::string_view name) {
        std::optional<std::string> found = env ? env(name) : process_env(name);
        return found.value_or(std::string());
    };
    if (const auto chosen = language_of_code(value("ORVANTA_LANGUAGE"))) return *chosen;
    std::string locale = value("LC_ALL");
    if (locale.empty()) locale = value("LC_MESSAGES");
    if (locale.empty()) locale = value("LANG");
    // gettext ignores LANGUAGE under the C locale.
    if (is_c_locale(locale)) return Language::english;
    // LANGUAGE lists languages by preference; the first one with a catalogue (or English, whose
    // texts are the ids) wins.
    const std::string preferences = value("LANGUAGE");
    size_t start = 0;
    while (start <= preferences.size()) {
        const size_t end = std::min(preferences.find(':', start), preferences.size());
        if (const auto language = language_of_code(std::string_view(preferences).substr(start, end - start)))
            return *language;
        start = end + 1;
    }
    return language_of_code(locale).value_or(Language::english);
}

std::string_view language_code(Language language) { return language == Language::german ? "de" : "en"; }

std::vector<fs::path> catalogue_folders(const fs::path& executable_dir) {
    return {executable_dir / "locale", (executable_dir / ".." / "locale").lexically_normal(),
            (executable_dir / ".." / "share" / "locale").lexically_normal()};
}

Language use_language(Language language) {
    // The folder that holds the German catalogue; the first candidate when none does.
    const std::vector<fs::path> folders = catalogue_folders(executable_folder());
    fs::path folder = folders.front();
    for (const fs::path& candidate : folders) {
        std::error_code error;
        if (fs::is_regular_file(candidate / "de" / "LC_MESSAGES" / (std::string(MESSAGE_DOMAIN) + ".mo"), error)) {
            folder = candidate;
            break;
        }
    }
    bindtextdomain(MESSAGE_DOMAIN, folder.c_str());
    bind_textdomain_codeset(MESSAGE_DOMAIN, "UTF-8");
    // gettext answers in the language LANGUAGE names, unless the messages' locale is C: then in
    // the ids. C.UTF-8 (built into glibc) is C in all but that.
    const char* messages = std::setlocale(LC_MESSAGES, nullptr);
    if (messages == nullptr || is_c_locale(messages)) std::setlocale(LC_MESSAGES, "C.UTF-8");
    ::setenv("LANGUAGE", std::string(language_code(language)).c_str(), 1);
    ++_nl_msg_cat_cntr;
    language_in_use.store(language);
    return language;
}

Language use_chosen_language() { return use_language(choose_language()); }

Language current_language() { return language_in_use.load(); }

std::string language_info_line() {
    return trf("Language: {}. ORVANTA_LANGUAGE=de or en chooses it; without it the locale "
               "does (German for a German locale, English for any other).",
               language_name(current_language()));
}

std::string language_name(Language language) {
    // TRANSLATORS: the names of the program's languages, as the Info window names them.
    return language == Language::german ? tr("German") : tr("English");
}

}  // namespace orvanta
