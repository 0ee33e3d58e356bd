#include "core/settings.hpp"

#include <cstdlib>

namespace orvanta {

std::string setting(const char* env_name, std::string_view default_value) {
    const char* value = std::getenv(env_name);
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

std::string recent_mpecs_url() { return base_url() + "/mpec/RecentMPECs.html"; }
std::string current_neocp_url() { return base_url() + "/iau/NEO/toconfirm_tabular.html"; }
std::string current_pccp_url() { return base_url() + "/iau/NEO/pccp_tabular.html"; }
std::string previous_designations_url() { return base_url() + "/mpcops/neocp/neocp_prev_des/"; }

}  // namespace orvanta
