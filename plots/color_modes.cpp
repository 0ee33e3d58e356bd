#include "plots/color_modes.hpp"

#include "wamo/wamo_status.hpp"

namespace orvanta {

const std::array<std::string_view, 3>& plot_color_names() {
    static const std::array<std::string_view, 3> names{"Standard", "Quelle", "WAMO"};
    return names;
}

std::string_view color_legend_text(std::string_view mode) {
    if (mode == "Quelle") return "Farbe: NEOCP blau, PCCP rot.";
    if (mode == "WAMO") return "Farbe: OK gruen, teilweise gelb, fehlt grau, Fehler rot.";
    return "Farbe: feste Plotfarbe; Kometen ungefuellt.";
}

std::optional<std::string> plot_color_for_record(const CacheRecord& record, std::string_view mode) {
    if (mode != "WAMO") return plot_color_for_record(record, mode, WamoStatusKind::missing);
    return plot_color_for_record(record, mode, wamo_status_kind_for_record(record));
}

std::optional<std::string> plot_color_for_record(const CacheRecord& record, std::string_view mode,
                                                 WamoStatusKind wamo_status) {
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
    return std::nullopt;
}

}  // namespace orvanta
