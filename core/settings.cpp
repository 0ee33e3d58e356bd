/*
 * Turns environment variables into the program's settings. setting() returns a variable's value
 * unless it is missing or empty, and each accessor calls it again, so a changed environment shows
 * at the next call. MPC page URLs are built on base_url with its trailing slashes removed. The
 * User-Agent contact is cleaned so it can sit inside the header's parenthesised comment. The
 * station list is split, upper-cased, checked and stripped of duplicates.
 */
#include "core/settings.hpp"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include "core/constants.hpp"
#include "core/text.hpp"
#include "core/translate.hpp"

namespace orvanta {

std::string setting(const char* env_name, std::string_view default_value) {
    const char* value = std::getenv(env_name);
    // An empty variable counts as unset, so ORVANTA_BASE_URL="" still gives the default.
    if (value != nullptr && *value != '\0') return value;
    return std::string(default_value);
}

namespace {
std::string without_trailing_slash(std::string url) {
    while (!url.empty() && url.back() == '/') url.pop_back();
    return url;
}
}  // namespace

std::string base_url() {
    return without_trailing_slash(setting("ORVANTA_BASE_URL", "https://minorplanetcenter.net"));
}
std::string wamo_api_url() {
    return setting("ORVANTA_WAMO_API_URL", "https://data.minorplanetcenter.net/api/wamo");
}
std::string dev_machine_name() { return setting("ORVANTA_DEV_MACHINE", ""); }
std::string dev_program_folder() { return setting("ORVANTA_DEV_FOLDER", ""); }
std::string online_website_url() { return setting("ORVANTA_WEBSITE_URL", ""); }

std::string contact_for_user_agent(std::string_view setting_text) {
    constexpr size_t MAX_CONTACT = 200;
    std::string contact;
    for (const char c : setting_text) {
        const auto byte = static_cast<unsigned char>(c);
        // Control bytes, DEL, parentheses and backslash become one blank, and only when the text
        // so far does not already end in a blank. A plain space is also dropped at the start or
        // after a blank. Trace of "a\t\t(b)": "a", then "a ", the second tab and "(" add nothing,
        // then "a b", then ")" gives "a b ", and trim makes it "a b".
        const bool blank = byte < 0x20 || byte == 0x7F || c == '(' || c == ')' || c == '\\';
        if (blank) {
            if (!contact.empty() && contact.back() != ' ') contact += ' ';
        } else if (c != ' ' || (!contact.empty() && contact.back() != ' ')) {
            contact += c;
        }
    }
    contact = std::string(trim(contact));
    // Bytes above 0x7F are kept, so a cut at 200 bytes can split a multi-byte character. The
    // trailing continuation bytes (10xxxxxx) are removed first.
    if (contact.size() > MAX_CONTACT) {
        contact.resize(MAX_CONTACT);
        // Not inside a UTF-8 sequence.
        while (!contact.empty() && (static_cast<unsigned char>(contact.back()) & 0xC0) == 0x80) contact.pop_back();
        // A lead byte (0xC0 and up) left at the end after that is removed too, so the result never
        // ends in the start of a sequence.
        if (!contact.empty() && static_cast<unsigned char>(contact.back()) >= 0xC0) contact.pop_back();
        contact = std::string(trim(contact));
    }
    // A setting that is empty, or that holds only characters removed above, gives DEFAULT_CONTACT.
    return contact.empty() ? std::string(DEFAULT_CONTACT) : contact;
}

std::string user_agent() {
    return fmt::format("Orvanta/{} (+local cache; contact: {})", APP_VERSION,
                       contact_for_user_agent(setting("ORVANTA_CONTACT", "")));
}

namespace {
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_observatory_code(std::string_view code) {
    return code.size() == 3 && (is_digit(code[0]) || (code[0] >= 'A' && code[0] <= 'Z')) && is_digit(code[1]) &&
           is_digit(code[2]);
}
}  // namespace

OwnStationsSetting parse_own_stations(std::string_view text) {
    OwnStationsSetting setting;
    size_t begin = 0;
    // The loop ends when begin passes the end, after the last entry has been taken. Empty entries
    // between adjacent separators are skipped, so ", " counts as one separator. Example: "g96,703
    // x1, G96" gives codes G96 and 703 and invalid "x1", and the second G96 is dropped as a
    // duplicate.
    while (begin <= text.size()) {
        size_t end = text.find_first_of(", \t\r\n", begin);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view entry = text.substr(begin, end - begin);
        begin = end + 1;
        if (entry.empty()) continue;
        const std::string code = to_upper_ascii(entry);
        if (!is_observatory_code(code)) {
            // Invalid entries are kept as the user wrote them, not upper-cased, so the warning
            // quotes the setting's own text.
            setting.invalid.emplace_back(entry);
        } else if (std::find(setting.codes.begin(), setting.codes.end(), code) == setting.codes.end()) {
            setting.codes.push_back(code);
        }
    }
    return setting;
}

OwnStationsSetting own_stations_setting() { return parse_own_stations(setting("ORVANTA_STATIONS", "")); }

std::string own_stations_warning(const OwnStationsSetting& setting) {
    // An empty string means there is nothing to warn about, so callers can test for empty.
    if (setting.invalid.empty()) return {};
    return trf("Warning: ORVANTA_STATIONS contains invalid station codes, they are ignored: {}",
               joined(setting.invalid, ", "));
}

std::string recent_mpecs_url() { return base_url() + "/mpec/RecentMPECs.html"; }
std::string current_neocp_url() { return base_url() + "/iau/NEO/toconfirm_tabular.html"; }
std::string current_pccp_url() { return base_url() + "/iau/NEO/pccp_tabular.html"; }
std::string previous_designations_url() { return base_url() + "/mpcops/neocp/neocp_prev_des/"; }

}  // namespace orvanta
