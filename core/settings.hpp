#pragma once
// Settings: compiled defaults, each overridable by an ORVANTA_... environment variable.
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

// The environment variable's value when it is set and not empty, else the default.
std::string setting(const char* env_name, std::string_view default_value);

std::string base_url();            // ORVANTA_BASE_URL, scheme and host of the MPC web server
std::string wamo_api_url();        // ORVANTA_WAMO_API_URL
std::string dev_machine_name();    // ORVANTA_DEV_MACHINE, machine of a local developer installation
std::string dev_program_folder();  // ORVANTA_DEV_FOLDER, program folder of a local developer installation
std::string online_website_url();  // ORVANTA_WEBSITE_URL, the program's public website; empty: none configured

// The User-Agent of every request to the MPC: "Orvanta/{APP_VERSION} (+local cache; contact: {contact})"
// with ORVANTA_CONTACT (an e-mail address or web page by which the MPC can reach the user) as the
// contact, "local user" when it is not set. Control characters, parentheses and backslashes of the
// setting become blanks (they would end the header or its comment), runs of blanks one, and it is
// cut to 200 characters.
std::string user_agent();
std::string contact_for_user_agent(std::string_view setting_text);

// ORVANTA_STATIONS: the observer's own MPC observatory codes, separated by commas and/or blanks
// ("G96, 703"). A code is three characters, a digit or capital letter followed by two digits;
// small letters are taken as capitals. Each code counts once, in the order first given.
struct OwnStationsSetting {
    std::vector<std::string> codes;    // the valid codes
    std::vector<std::string> invalid;  // the entries that are no code, as written
    bool operator==(const OwnStationsSetting&) const = default;
};
OwnStationsSetting parse_own_stations(std::string_view text);
OwnStationsSetting own_stations_setting();
// The German warning naming the ignored entries; empty text when every entry is a code.
std::string own_stations_warning(const OwnStationsSetting& setting);

// The MPC pages, below base_url().
std::string recent_mpecs_url();
std::string current_neocp_url();
std::string current_pccp_url();
std::string previous_designations_url();

}  // namespace orvanta
