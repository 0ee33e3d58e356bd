#pragma once
// The three plot panels' choices (X metric, Y metric, colour mode) and log switches: their start
// values, how a choice is resolved for drawing, and their exchange with the plot preset.
#include <array>
#include <string>
#include <string_view>

#include "plots/plot_preset.hpp"

namespace orvanta {

inline constexpr size_t PLOT_PANEL_COUNT = 3;

struct PanelChoice {
    std::string x;
    std::string y;
    std::string color;
    bool operator==(const PanelChoice&) const = default;
};

using PanelChoices = std::array<PanelChoice, PLOT_PANEL_COUNT>;

struct PlotSwitches {
    bool log_time = false;  // "Zeitachsen"
    bool log_obs = false;   // "Anz."
    bool log_unc = false;   // "UncM"
    bool operator==(const PlotSwitches&) const = default;
};

// "Publ.-Eins."/"UncM", "Publ.-Eins."/"Anz.", "Anz."/"UncM", all "Standard".
PanelChoices initial_panel_choices();

// Blue, green, red: each panel's base colour.
const std::array<std::string_view, PLOT_PANEL_COUNT>& panel_base_colours();

bool is_plot_metric(std::string_view name);
bool is_plot_color_mode(std::string_view name);

// What a panel draws: the choices (ids), unknown ones replaced by "Publ.-Eins.", "UncM" and
// "Standard", and what the panel shows for them in the language in use.
struct PanelSetup {
    std::string x_metric;
    std::string y_metric;
    std::string color_mode;
    std::string x_label;      // the axis captions: plot_choice_label of the metrics
    std::string y_label;
    std::string color_label;  // plot_choice_label of the colour mode
    std::string title;        // "{X label} vs {Y label}"
    std::string_view x_kind;
    std::string_view y_kind;
};

PanelSetup resolve_panel_choice(const PanelChoice& choice);

// Whether the switch that governs the metric is on; false for metrics without one.
bool log_scale_for_metric(const PlotSwitches& switches, std::string_view metric);

// The choices as they stand (unknown texts included) and the switches.
PlotPreset current_plot_preset(const PanelChoices& choices, const PlotSwitches& switches);

// Takes the preset's entries in panel order (beyond the third ignored): each metric or
// colour-mode name replaces its choice, anything else leaves it. The switches are taken as read.
void apply_plot_preset(const PlotPreset& preset, PanelChoices& choices, PlotSwitches& switches);

// Makes sure the cache folders exist and writes the preset file atomically; gives its path.
// Throws what the write throws.
std::filesystem::path save_plot_preset_file(const PlotPreset& preset);

}  // namespace orvanta
