#include "findorb/stored_texts.hpp"

#include "core/stored_text.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace {

// The texts are those of the producers: wamo_status (mpec_analysis/discovery_rows.cpp and
// last_submission.cpp, joined by "; " in residual_analysis.cpp), find_orbit_status
// (findorb/findorb_runner.cpp, mpec_analysis/analysis_fit.cpp) and the lines of the ephemeris
// detail text (findorb/orbit_texts.cpp). A new stored text belongs here too.
constexpr StoredPattern STORED_PATTERNS[] = {
    // wamo_status
    {"Keine Entdeckungsbeobachtungen mit Sternchen gefunden.",
     N_("No discovery observations marked with an asterisk found.")},
    {"WAMO-Abfrage fehlgeschlagen: {}", N_("WAMO query failed: {}")},
    // TRANSLATORS: a stored WAMO status: observation count, then the number of submission blocks.
    {"WAMO: {} Obs in {} Block(s)", N_("WAMO: {} obs in {} block(s)")},
    // TRANSLATORS: a stored WAMO status: observations, blocks, then observations WAMO did not find.
    {"WAMO: {} Obs in {} Block(s), {} nicht gefunden", N_("WAMO: {} obs in {} block(s), {} not found")},
    // TRANSLATORS: a WAMO status of older cache files: the number of observation lines found.
    {"WAMO: {} Zeilen gefunden", N_("WAMO: {} lines found")},
    {"Letzte Einsendung aus WAMO-Entdeckungsblock abgeleitet.",
     N_("Last submission derived from the WAMO discovery block.")},
    {"Letzte Einsendung aus WAMO-Entdeckungsblock abgeleitet. Vollabfrage fehlgeschlagen: {}",
     N_("Last submission derived from the WAMO discovery block. Full query failed: {}")},
    {"WAMO alle MPEC-Beobachtungen: letzte Einsendung bestimmt.",
     N_("WAMO all MPEC observations: last submission determined.")},
    {"WAMO-Vollabfrage fehlgeschlagen: {}", N_("WAMO full query failed: {}")},
    // find_orbit_status
    {"find_orbit nicht gefunden; Anzeige nutzt publizierte MPEC-Residuals.",
     N_("find_orbit not found; showing the published MPEC residuals.")},
    // TRANSLATORS: a stored Find_Orb status; {} is the path of the program.
    {"find_orbit gefunden: {}; keine gueltigen MPC-80-Beobachtungen.",
     N_("find_orbit found: {}; no valid MPC 80-column observations.")},
    // TRANSLATORS: a stored Find_Orb status: the program's path, then the time limit in seconds.
    {"find_orbit {} Zeitlimit {} s ueberschritten", N_("find_orbit {} time limit of {} s exceeded")},
    // lines of the ephemeris detail text
    {"Publikationszeit: {}", N_("Publication time: {}")},
    // TRANSLATORS: the ephemeris uncertainty (U value) of a Find_Orb fit.
    {"U-Wert: {}", N_("U value: {}")},
    {"Beobachtungsbogen: {}", N_("Observation arc: {}")},
    {"Find_Orb Ephemeride:", N_("Find_Orb ephemeris:")},
    {"Keine separate ephemeri.txt/ephem.json im Cache; angezeigt werden Orbit, Epoch und Kovarianz aus "
     "Find_Orb.",
     N_("No separate ephemeri.txt/ephem.json in the cache; showing orbit, epoch and covariance from Find_Orb.")},
    {"covar.txt (Auszug):", N_("covar.txt (excerpt):")},
    // TRANSLATORS: the last line of a shortened text: how many lines are left out.
    {"... ({} weitere Zeilen)", N_("... ({} more lines)")},
};

}  // namespace

std::string shown_stored_text(std::string_view stored) {
    return shown_stored_text(stored, STORED_PATTERNS);
}

}  // namespace orvanta
