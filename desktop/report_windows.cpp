// The report buttons of the log block: WAMO overview, validation report, scan report and the
// cache inspector. Each writes its page and opens it in the browser.
#include <fmt/format.h>

#include <system_error>

#include "core/paths.hpp"
#include "desktop/orvanta_app.hpp"
#include "desktop/text_windows.hpp"
#include "reporting/cache_inspector.hpp"
#include "reporting/shown_records.hpp"
#include "reporting/validation_report.hpp"
#include "reporting/wamo_reports_overview.hpp"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

// Uses the error_code overload of is_regular_file, so a path that cannot be checked counts as no
// file instead of throwing.
bool is_file(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

}  // namespace

void OrvantaApp::open_wamo_reports_overview() {
    guarded("WAMO-Berichte", [this] {
        // The page is built from whatever shown_or_all_records picks out of the displayed and the
        // loaded records, and its written path is logged before the browser opens it.
        const fs::path page = write_wamo_reports_overview(shown_or_all_records(display_records, records));
        log(fmt::format("WAMO-Berichte HTML geschrieben: {}", page.string()));
        open_file_in_browser(*this, page);
    });
}

void OrvantaApp::open_validation_report() {
    guarded("Validierungsbericht", [this] {
        const ValidationReport report = write_validation_report(records, stats);
        log(fmt::format("Validierungsbericht geschrieben: {}", report.path.string()));
        // The browser page is looked up separately under the report directory; only if that file
        // exists is it opened, otherwise the report text goes to a 1080x720 text window tied to
        // report.path.
        const fs::path page = at_root(REPORT_DIR) / "validierung.html";
        if (is_file(page)) {
            open_file_in_browser(*this, page);
        } else {
            create_text_window(*this, "Validierungsbericht", report.text, QSize(1080, 720), report.path);
        }
    });
}

void OrvantaApp::open_scan_report() {
    guarded("Scanbericht", [this] {
        // Nothing is written here: the scan report is only opened if it is already on disk,
        // otherwise the miss is logged and an info box asks the user to run an update first.
        const fs::path page = at_root(SCAN_REPORT_FILE);
        if (is_file(page)) {
            open_file_in_browser(*this, page);
            log(fmt::format("Scanbericht geoeffnet: {}", page.string()));
            return;
        }
        log(fmt::format("Noch kein Scanbericht vorhanden: {}", page.string()));
        seams().info(this, QStringLiteral("Noch kein Scanbericht vorhanden. Starte zuerst eine Aktualisierung."));
    });
}

void OrvantaApp::open_cache_inspector() {
    guarded("Cache-Inspektor", [this] {
        const fs::path page = write_cache_inspector(shown_or_all_records(display_records, records));
        log(fmt::format("Cache-Inspektor HTML geschrieben: {}", page.string()));
        open_file_in_browser(*this, page);
    });
}

}  // namespace orvanta
