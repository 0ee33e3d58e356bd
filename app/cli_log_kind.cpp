#include "app/cli_log_kind.hpp"

#include <array>

namespace orvanta {

namespace {

// Beginnings of the lines that report a problem the run went on from.
constexpr std::array<std::string_view, 7> WARNING_BEGINNINGS{
    "Warnung",
    "Ueberspringe nicht ladbares MPEC ",
    "Cache-Datei unlesbar",
    "WAMO-Cache konnte nicht gelesen werden",
    "MPEC konnte nicht fuer Find_Orb gelesen werden",
    "Kein gecachtes MPEC fuer Find_Orb gefunden",
    "Keine MPC-80-Beobachtungen fuer Find_Orb gefunden",
};

}  // namespace

LogLineKind log_line_kind(std::string_view line) {
    if (line.starts_with("Fehler")) return LogLineKind::error;
    for (const std::string_view beginning : WARNING_BEGINNINGS) {
        if (line.starts_with(beginning)) return LogLineKind::warning;
    }
    // "MPEC 2026-K15 bleibt uebersprungen: ..." (a page asked for again that failed again).
    if (line.starts_with("MPEC ") && line.find(" bleibt uebersprungen: ") != std::string_view::npos)
        return LogLineKind::warning;
    return LogLineKind::info;
}

}  // namespace orvanta
