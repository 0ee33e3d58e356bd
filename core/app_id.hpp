#pragma once
// The program's name on the Linux desktop: its menu entry, icon and AppStream component are
// files of this name (packaging/install.cmake reads it from here).
#include <string_view>

namespace orvanta {

inline constexpr std::string_view APP_ID = "org.example.orvanta";

}  // namespace orvanta
