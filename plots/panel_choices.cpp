/*
 * Holds the three panels' metric and colour choices with the log switches. It resolves a choice
 * into what a panel draws, falling back to default ids for unknown names. It also converts choices
 * and switches to and from the plot preset, which save_plot_preset_file writes under the cache
 * root.
 */
#include "plots/panel_choices.hpp"

#include <algorithm>

#include "core/paths.hpp"
#include "plots/color_modes.hpp"
#include "plots/plot_metrics.hpp"

namespace orvanta {

namespace {

// Fallbacks used by resolve_panel_choice when a stored id is not a known metric or colour mode.
constexpr std::string_view DEFAULT_X_METRIC = "Publ.-Eins.";
constexpr std::string_view DEFAULT_Y_METRIC = "UncM";
constexpr std::string_view DEFAULT_COLOR_MODE = "Standard";

template <typename Names>
bool contains(const Names& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

PanelChoices initial_panel_choices() {
    return {PanelChoice{"Publ.-Eins.", "UncM", "Standard"}, PanelChoice{"Publ.-Eins.", "Anz.", "Standard"},
            PanelChoice{"Anz.", "UncM", "Standard"}};
}

const std::array<std::string_view, PLOT_PANEL_COUNT>& panel_base_colours() {
    // A function-local static, so the returned reference stays valid for the whole run.
    static const std::array<std::string_view, PLOT_PANEL_COUNT> colours{"#1f77b4", "#2ca02c", "#d34a32"};
    return colours;
}

bool is_plot_metric(std::string_view name) {
    return contains(plot_metric_names(), name);
}
bool is_plot_color_mode(std::string_view name) {
    return contains(plot_color_names(), name);
}

PanelSetup resolve_panel_choice(const PanelChoice& choice) {
    PanelSetup setup;
    // Example: a stored x of "Foo" becomes "Publ.-Eins.", and the label, title and kind below are
    // derived from that replacement.
    setup.x_metric = is_plot_metric(choice.x) ? choice.x : std::string(DEFAULT_X_METRIC);
    setup.y_metric = is_plot_metric(choice.y) ? choice.y : std::string(DEFAULT_Y_METRIC);
    setup.color_mode = is_plot_color_mode(choice.color) ? choice.color : std::string(DEFAULT_COLOR_MODE);
    setup.x_label = plot_choice_label(setup.x_metric);
    setup.y_label = plot_choice_label(setup.y_metric);
    setup.color_label = plot_choice_label(setup.color_mode);
    // Built from the translated labels, so the title follows the language in use.
    setup.title = setup.x_label + " vs " + setup.y_label;
    setup.x_kind = plot_metric_kind(setup.x_metric);
    setup.y_kind = plot_metric_kind(setup.y_metric);
    return setup;
}

bool log_scale_for_metric(const PlotSwitches& switches, std::string_view metric) {
    // A metric with no governing switch is always drawn on a linear scale.
    const std::optional<LogSwitch> governing = log_switch_for_metric(metric);
    if (!governing) return false;
    switch (*governing) {
        case LogSwitch::time:
            return switches.log_time;
        case LogSwitch::obs:
            return switches.log_obs;
        case LogSwitch::unc:
            return switches.log_unc;
    }
    // Returns false for a value outside the three listed switches.
    return false;
}

PlotPreset current_plot_preset(const PanelChoices& choices, const PlotSwitches& switches) {
    PlotPreset preset;
    // The choices are stored unchecked, so unknown texts round-trip through the preset.
    for (const PanelChoice& choice : choices) preset.plots.push_back(PlotPresetPanel{choice.x, choice.y, choice.color});
    preset.log_time = switches.log_time;
    preset.log_obs = switches.log_obs;
    preset.log_unc = switches.log_unc;
    return preset;
}

void apply_plot_preset(const PlotPreset& preset, PanelChoices& choices, PlotSwitches& switches) {
    // The smaller count bounds the loop: a preset with fewer entries leaves the later panels
    // unchanged.
    for (size_t index = 0; index < std::min(preset.plots.size(), choices.size()); ++index) {
        const auto& entry = preset.plots[index];
        // An absent entry leaves that panel's choice as it is.
        if (!entry) continue;
        PanelChoice& choice = choices[index];
        if (entry->x && is_plot_metric(*entry->x)) choice.x = *entry->x;
        if (entry->y && is_plot_metric(*entry->y)) choice.y = *entry->y;
        if (entry->color && is_plot_color_mode(*entry->color)) choice.color = *entry->color;
    }
    // Unlike the choices, the switches are replaced outright by the preset's values.
    switches = PlotSwitches{preset.log_time, preset.log_obs, preset.log_unc};
}

std::filesystem::path save_plot_preset_file(const PlotPreset& preset) {
    // The folders must exist before the file is written at the cache root.
    ensure_cache_dirs();
    const std::filesystem::path path = at_root(PLOT_PRESET_FILE);
    write_json_file(path, plot_preset_to_json(preset));
    return path;
}

}  // namespace orvanta
