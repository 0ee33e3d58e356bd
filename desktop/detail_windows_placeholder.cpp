// PLACEHOLDERS: the detail windows, the report and cache buttons and the local website run are
// provided by their own part; until it lands these stand-ins only log what was asked for. This
// file goes when the real definitions arrive.
#include <fmt/format.h>

#include "desktop/detail_windows.hpp"
#include "desktop/orvanta_app.hpp"
#include "desktop/window_actions.hpp"

namespace orvanta {

namespace {

void not_yet(OrvantaApp& app, const char* what, const std::string& mpec = {}) {
    app.log(mpec.empty() ? fmt::format("Noch nicht verfuegbar: {}", what)
                         : fmt::format("Noch nicht verfuegbar: {} ({})", what, mpec));
}

}  // namespace

// PLACEHOLDER
void open_mpec_window(OrvantaApp& app, const CacheRecord& record) { not_yet(app, "MPEC-Fenster", record.mpec); }
// PLACEHOLDER
void open_ephemeris_window(OrvantaApp& app, const CacheRecord& record) {
    not_yet(app, "Ephemeride", record.mpec);
}
// PLACEHOLDER
void open_find_orbit_result(OrvantaApp& app, const CacheRecord& record) {
    not_yet(app, "Find_Orb Pseudo-MPEC", record.mpec);
}
// PLACEHOLDER
void open_wamo_report_window(OrvantaApp& app, const CacheRecord& record) {
    not_yet(app, "WAMO-Bericht", record.mpec);
}

// PLACEHOLDERS
void open_wamo_reports_overview(OrvantaApp& app) { not_yet(app, "WAMO-Uebersicht"); }
void open_cache_inspector(OrvantaApp& app) { not_yet(app, "Cache-Uebersicht"); }
void confirm_clear_cache(OrvantaApp& app) { not_yet(app, "Cache loeschen"); }
void open_validation_report(OrvantaApp& app) { not_yet(app, "Validierungsbericht"); }
void open_scan_report(OrvantaApp& app) { not_yet(app, "Scanbericht"); }
void build_local_website(OrvantaApp& app) { not_yet(app, "Lokale Website"); }

}  // namespace orvanta
