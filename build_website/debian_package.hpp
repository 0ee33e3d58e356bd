#pragma once
// The Debian package on the website's download block: the package scripts/package.sh builds in
// build-deb/ beside the program folder of a developer build (ORVANTA_DEB_DIR names another
// folder), copied into website/pakete/, which each build empties. Without a package the block
// offers none.
#include <filesystem>
#include <optional>
#include <string_view>

namespace orvanta {

inline constexpr std::string_view WEBSITE_PACKAGES_DIR = "website/pakete";  // emptied at every build

// The folder searched: ORVANTA_DEB_DIR when set, else build-deb/ beside the program folder.
std::filesystem::path debian_package_folder();

// The package in the folder: "orvanta_{APP_VERSION}_amd64.deb" when it is there, else the most
// recently changed "orvanta_*_amd64.deb"; none when the folder holds none.
std::optional<std::filesystem::path> find_debian_package(const std::filesystem::path& folder);

// Empties website/pakete/ and copies the package found there; gives its link below website/
// ("pakete/{name}"), or none.
std::optional<std::string> publish_debian_package();

}  // namespace orvanta
