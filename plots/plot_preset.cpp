/*
 * Reads and writes the plot preset as JSON. read_plot_preset is tolerant inside the top-level
 * object: it keeps a slot for every "plots" entry and treats wrong-typed fields as absent or
 * false. plot_preset_to_json writes every field back, with absent choices as null. The only
 * failures that throw are an unreadable file, text that does not parse, and a top level that is
 * not an object. log_switch_for_metric links metric ids to the three log flags the preset stores.
 */
#include "plots/plot_preset.hpp"

#include <fmt/format.h>

#include "core/error.hpp"
#include "core/file_io.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace {

// A non-text value such as a number counts as absent; it is not converted.
std::optional<std::string> text_value(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// A missing key is false; a present one goes through json_truth, so "yes", 1 or [0] all count as
// true.
bool switch_value(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && json_truth(*it);
}

// Null for an absent choice, so the written file always has all three keys.
Json choice_json(const std::optional<std::string>& choice) { return choice ? Json(*choice) : Json(nullptr); }

}  // namespace

std::optional<LogSwitch> log_switch_for_metric(std::string_view metric) {
    if (metric == "Zeit" || metric == "Publ.-Eins." || metric == "Publ.-Erste") return LogSwitch::time;
    if (metric == "Anz.") return LogSwitch::obs;
    if (metric == "RMS" || metric == "UncM" || metric == "Unc.") return LogSwitch::unc;
    return std::nullopt;
}

// Numbers are compared as doubles, so 0, 0.0 and -0.0 are all false.
bool json_truth(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
        case Json::value_t::discarded:
            return false;
        case Json::value_t::boolean:
            return value.get<bool>();
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            return value.get<double>() != 0.0;
        case Json::value_t::string:
        case Json::value_t::array:
        case Json::value_t::object:
        case Json::value_t::binary:
            // The JSON library's empty() reports false for any string, so the characters of a text
            // are checked separately; for arrays and objects empty() decides.
            return !value.empty() && !(value.is_string() && value.get_ref<const std::string&>().empty());
    }
    // Reached only for a type outside the listed cases.
    return false;
}

std::optional<PlotPreset> read_plot_preset(const std::filesystem::path& path) {
    std::error_code missing;
    // The error_code overload turns a failed existence check into "does not exist" instead of
    // throwing.
    if (!std::filesystem::exists(path, missing)) return std::nullopt;
    std::string text;
    try {
        text = read_file_bytes(path);
    } catch (const std::exception& error) {
        // The library's message is kept inside a translated reason, so read and parse failures
        // both surface as OrvantaError.
        throw OrvantaError(trf("File not readable ({})", error.what()));
    }
    Json document;
    try {
        document = parse_json(text);
    } catch (const std::exception& error) {
        throw OrvantaError(trf("not valid JSON ({})", error.what()));
    }
    if (!document.is_object()) throw OrvantaError(tr("not a JSON object"));

    PlotPreset preset;
    if (const auto plots = document.find("plots"); plots != document.end() && plots->is_array()) {
        for (const Json& entry : *plots) {
            if (!entry.is_object()) {
                // A placeholder keeps later entries in place: the third entry of the file stays at
                // index 2.
                preset.plots.emplace_back(std::nullopt);
                continue;
            }
            // Each choice is read on its own: {"x": "Anz.", "y": 5} gives x set and y and color
            // absent.
            preset.plots.push_back(PlotPresetPanel{text_value(entry, "x"), text_value(entry, "y"),
                                                   text_value(entry, "color")});
        }
    }
    // Missing or wrong-typed switches end up false through switch_value.
    preset.log_time = switch_value(document, "log_time");
    preset.log_obs = switch_value(document, "log_obs");
    preset.log_unc = switch_value(document, "log_unc");
    return preset;
}

Json plot_preset_to_json(const PlotPreset& preset) {
    Json plots = Json::array();
    // An absent slot is written as an object with three nulls, so reading it back gives a panel
    // with three absent choices, not an absent slot.
    for (const auto& panel : preset.plots) {
        Json entry = Json::object();
        entry["x"] = choice_json(panel ? panel->x : std::nullopt);
        entry["y"] = choice_json(panel ? panel->y : std::nullopt);
        entry["color"] = choice_json(panel ? panel->color : std::nullopt);
        plots.push_back(std::move(entry));
    }
    Json document = Json::object();
    document["plots"] = std::move(plots);
    document["log_time"] = preset.log_time;
    document["log_obs"] = preset.log_obs;
    document["log_unc"] = preset.log_unc;
    return document;
}

}  // namespace orvanta
