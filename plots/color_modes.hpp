#pragma once
// The colour modes of the plots: the colour of a record's point and the legend line.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/records.hpp"
#include "wamo/wamo_status.hpp"

namespace orvanta {

// The modes' ids "Standard", "Quelle", "WAMO", in the order of the selection list; the plot
// preset stores these ids whatever the language.
const std::array<std::string_view, 3>& plot_color_names();
// A mode's shown name ("Default", "Source", "WAMO") and help text in the language in use; absent
// for a name that is no mode's id.
std::optional<std::string_view> plot_color_label(std::string_view mode);
std::optional<std::string_view> plot_color_help(std::string_view mode);

// The legend line below a plot in the language in use; an unknown mode has the default's.
std::string_view color_legend_text(std::string_view mode);

// The point's colour ("#rrggbb"), or absent when the plot's own base colour applies ("Standard"
// and any unknown mode).
std::optional<std::string> plot_color_for_record(const CacheRecord& record, std::string_view mode);
// The same with the record's WAMO status already known.
std::optional<std::string> plot_color_for_record(const CacheRecord& record, std::string_view mode,
                                                 WamoStatusKind wamo_status);

}  // namespace orvanta
