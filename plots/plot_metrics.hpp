#pragma once
// The twelve plot metrics: what a record contributes to a scatter plot axis (absent leaves the
// point out), the axis kind, the text shown for it, and the help text of the metric choices.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/records.hpp"

namespace orvanta {

// In the order of the selection lists.
const std::array<std::string_view, 12>& plot_metric_names();

// The value a plot receives; absent for a name outside the list.
std::optional<double> plot_metric_value(const CacheRecord& record, std::string_view name);
// "hours", "obs", "unc", "rms", "signed", "datetime"; "number" for a name outside the list.
std::string_view plot_metric_kind(std::string_view name);
// The value as point details and tables show it; "-" for a name outside the list.
std::string plot_metric_display(const CacheRecord& record, std::string_view name);
// Help text of a metric or colour-mode name; "-" for any other name.
std::string_view plot_metric_help(std::string_view name);

}  // namespace orvanta
