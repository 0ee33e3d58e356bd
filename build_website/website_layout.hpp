#pragma once
// The website folder below the program folder and the builder's fixed constants.
#include <filesystem>
#include <string_view>

namespace orvanta {

// Places of the website below the program folder; at_root() makes them absolute.
inline constexpr std::string_view WEBSITE_DIR = "website";
inline constexpr std::string_view WEBSITE_START_PAGE = "website/index.html";
inline constexpr std::string_view WEBSITE_PLOTS_DIR = "website/plots";          // emptied at every build
inline constexpr std::string_view WEBSITE_DATA_DIR = "website/data";            // emptied at every build
inline constexpr std::string_view WEBSITE_SNAPSHOT_FILE = "website/data/orvanta.json";
inline constexpr std::string_view WEBSITE_DOWNLOADS_DIR = "website/downloads";  // only read
inline constexpr std::string_view WEBSITE_VERSIONS_FILE = "website/versions.txt";  // only read

// Records whose publication delays exceed this many days are not published.
inline constexpr double MAX_DIFF_DAYS = 3.0;

}  // namespace orvanta
