#pragma once
// The plot preset file cache/plot_preset.json: the three panels' metric and colour choices and the
// three log switches, which the desktop saves and the website builder reads.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json_io.hpp"

namespace orvanta {

// The switch that puts a metric's axis on the logarithmic scale.
enum class LogSwitch {
    time,  // "Zeitachsen": "Zeit", "Publ.-Eins.", "Publ.-Erste"
    obs,   // "Anz.": "Anz."
    unc,   // "UncM": "RMS", "UncM", "Unc."
};

// The governing switch of a metric; absent for "dUnc.", the date metrics and unknown names,
// which are always linear.
std::optional<LogSwitch> log_switch_for_metric(std::string_view metric);

// One entry of "plots" as written: each choice absent when it is missing or not a text.
struct PlotPresetPanel {
    std::optional<std::string> x;
    std::optional<std::string> y;
    std::optional<std::string> color;
};

struct PlotPreset {
    // The entries of "plots" in file order (all of them); an entry that is not an object is
    // absent, so the position of every later entry is kept. Empty when "plots" is missing or not
    // an array.
    std::vector<std::optional<PlotPresetPanel>> plots;
    bool log_time = false;
    bool log_obs = false;
    bool log_unc = false;
};

// A JSON value's truth: false, null, 0, and an empty text, array or object are false.
bool json_truth(const Json& value);

// Absent when the file does not exist. A file that cannot be read, is not valid JSON (invalid
// UTF-8 included) or whose top level is not an object throws OrvantaError with the reason.
std::optional<PlotPreset> read_plot_preset(const std::filesystem::path& path);

// The file's JSON form: "plots" (objects with "x", "y", "color"), "log_time", "log_obs",
// "log_unc"; a choice that is absent is written as null.
Json plot_preset_to_json(const PlotPreset& preset);

}  // namespace orvanta
