/*
 * Maps each plot colour mode to its translated name, help text and legend line, and colours a
 * record's point by source or by WAMO status. The table COLOR_MODES is the single list:
 * plot_color_names, the lookups and the legend all read it. The default mode and unknown modes
 * give no colour, so the panel's base colour applies.
 */
#include "plots/color_modes.hpp"

#include "core/translate.hpp"
#include "wamo/wamo_status.hpp"

namespace orvanta {

namespace {

// The modes' ids (stored in the plot preset) with the catalogue ids of their shown names, help
// texts and legend lines.
struct ColorMode {
    // The stored id, compared as given; it is not translated.
    std::string_view name;
    // Catalogue ids passed to tr when shown; WAMO's label is not marked for translation.
    const char* label;
    const char* help;
    const char* legend;
};

constexpr std::array<ColorMode, 3> COLOR_MODES{{
    // TRANSLATORS: colour mode of a plot: every plot in its own fixed colour
    {"Standard", N_("Default"), N_("Default colour: each plot uses its fixed base colour."),
     N_("Colour: fixed plot colour; comets unfilled.")},
    {"Quelle", N_("Source"), N_("Colour by source: NEOCP and PCCP are coloured differently."),
     N_("Colour: NEOCP blue, PCCP red.")},
    {"WAMO", "WAMO", N_("Colour by WAMO status: OK, partial, missing and error are told apart by colour."),
     N_("Colour: OK green, partial yellow, missing grey, error red.")},
}};

// Linear search with exact, case-sensitive comparison; nullptr for any name not in the table.
const ColorMode* find_mode(std::string_view name) {
    for (const ColorMode& mode : COLOR_MODES) {
        if (mode.name == name) return &mode;
    }
    return nullptr;
}

}  // namespace

const std::array<std::string_view, 3>& plot_color_names() {
    // Built from the table so the order and spelling of the ids follow COLOR_MODES.
    static constexpr std::array<std::string_view, 3> names{COLOR_MODES[0].name, COLOR_MODES[1].name,
                                                           COLOR_MODES[2].name};
    return names;
}

std::optional<std::string_view> plot_color_label(std::string_view mode) {
    if (const ColorMode* found = find_mode(mode)) return tr(found->label);
    return std::nullopt;
}

std::optional<std::string_view> plot_color_help(std::string_view mode) {
    if (const ColorMode* found = find_mode(mode)) return tr(found->help);
    return std::nullopt;
}

std::string_view color_legend_text(std::string_view mode) {
    const ColorMode* found = find_mode(mode);
    // An unknown mode falls back to the first entry, the default mode's legend.
    return tr((found == nullptr ? COLOR_MODES.front() : *found).legend);
}

std::optional<std::string> plot_color_for_record(const CacheRecord& record, std::string_view mode) {
    // Only the WAMO mode needs the record's status; other modes pass a placeholder that the
    // three-argument form ignores.
    if (mode != "WAMO") return plot_color_for_record(record, mode, WamoStatusKind::missing);
    return plot_color_for_record(record, mode, wamo_status_kind_for_record(record));
}

std::optional<std::string> plot_color_for_record(const CacheRecord& record, std::string_view mode,
                                                 WamoStatusKind wamo_status) {
    // Any source other than "PCCP", including an empty one, gets the NEOCP blue.
    if (mode == "Quelle") return std::string(record.source == "PCCP" ? "#d34a32" : "#1f77b4");
    if (mode == "WAMO") {
        switch (wamo_status) {
            case WamoStatusKind::complete:
                return std::string("#2ca02c");
            case WamoStatusKind::partial:
                return std::string("#d99a00");
            case WamoStatusKind::missing:
                return std::string("#7f7f7f");
            case WamoStatusKind::error:
                return std::string("#d62728");
        }
    }
    // Reached for "Standard", unknown modes, and a WAMO status outside the four handled.
    return std::nullopt;
}

}  // namespace orvanta
