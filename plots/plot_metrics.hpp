#pragma once
// The twelve plot metrics: what a record contributes to a scatter plot axis (absent leaves the
// point out), the axis kind, the text shown for it, and the help text of the metric choices.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "core/records.hpp"

namespace orvanta {

// The metrics' ids in the order of the selection lists. The plot preset stores these ids whatever
// the language; plot_choice_label gives what is shown for them.
const std::array<std::string_view, 12>& plot_metric_names();

// The value a plot receives; absent for a name outside the list.
std::optional<double> plot_metric_value(const CacheRecord& record, std::string_view name);
// "hours", "obs", "unc", "rms", "signed", "datetime"; "number" for a name outside the list.
std::string_view plot_metric_kind(std::string_view name);
// The value as point details and tables show it; "-" for a name outside the list.
std::string plot_metric_display(const CacheRecord& record, std::string_view name);
// Help text of a metric or colour-mode id in the language in use; "-" for any other name.
std::string_view plot_metric_help(std::string_view name);
// What the selection lists, axes and point details show for a metric or colour-mode id, in the
// language in use ("Anz." shows "Obs." in English); any other name as it is.
std::string_view plot_choice_label(std::string_view name);

}  // namespace orvanta
