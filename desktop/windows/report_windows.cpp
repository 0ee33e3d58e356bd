// The report buttons of the log block: WAMO overview, validation report, scan report and the
// cache inspector. Each writes its page and opens it in the browser, or in the program's own
// window where no browser starts.
#include <fmt/format.h>

#include <system_error>

#include "core/paths.hpp"
#include "desktop/session/session.hpp"
#include "desktop/windows/page_window.hpp"
#include "desktop/windows/report_windows.hpp"
#include "reporting/cache_inspector.hpp"
#include "reporting/shown_records.hpp"
#include "reporting/validation_report.hpp"
#include "reporting/wamo_reports_overview.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

// A missing file or a filesystem error gives false instead of an exception.
bool is_file(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

}  // namespace

ReportPages::ReportPages(const WindowHost& host, QObject* parent) : QObject(parent), host_(host) {}

void ReportPages::open_wamo_reports_overview(RecordRange shown) {
    Session& session = host_.session();
    // Each report method wraps its work in session.guarded under a label marked with N_.
    session.guarded(N_("WAMO reports"), [&] {
        // The page is written anew on every click, from the shown rows or from all records, before
        // it is opened.
        const fs::path page = write_wamo_reports_overview(shown_or_all_records(shown, session.records()));
        session.log(trf("WAMO reports HTML written: {}", page.string()));
        open_page(host_, orvanta::tr("WAMO reports"), page);
    });
}

void ReportPages::open_validation_report() {
    Session& session = host_.session();
    session.guarded(N_("Validation report"), [&] {
        const ValidationReport report = write_validation_report(session.records(), session.stats());
        session.log(trf("Validation report written: {}", report.path.string()));
        // The text and its path come from write_validation_report, but the HTML page is looked up
        // under a fixed name in the report folder. Without that file, the text opens in a 1080 x
        // 720 window whose Save button aims at report.path.
        const fs::path page = at_root(REPORT_DIR) / "validierung.html";
        if (is_file(page)) {
            open_page(host_, orvanta::tr("Validation report"), page);
        } else {
            TextWindow::open(host_, orvanta::tr("Validation report"), report.text, QSize(1080, 720), report.path);
        }
    });
}

void ReportPages::open_scan_report() {
    Session& session = host_.session();
    session.guarded(N_("Scan report"), [&] {
        const fs::path page = at_root(SCAN_REPORT_FILE);
        // The scan report is never written here; it opens only when an earlier run has left the
        // file.
        if (is_file(page)) {
            // The "opened" line is logged only when the browser took the page; in the window case,
            // open_page writes its own log line.
            if (open_page(host_, orvanta::tr("Scan report"), page)) session.log(trf("Scan report opened: {}", page.string()));
            // Returning here skips the info box below.
            return;
        }
        // A missing report is no error: the user gets an info box over the main window, and a log
        // line.
        session.log(trf("No scan report yet: {}", page.string()));
        session.seams().info(host_.main_window(),
                             QString::fromUtf8(orvanta::tr("No scan report yet. Start a refresh first.")));
    });
}

void ReportPages::open_cache_inspector(RecordRange shown) {
    Session& session = host_.session();
    session.guarded(N_("Cache inspector"), [&] {
        // Like the WAMO overview, the inspector page is rewritten on each click from the shown or
        // all records.
        const fs::path page = write_cache_inspector(shown_or_all_records(shown, session.records()));
        session.log(trf("Cache inspector HTML written: {}", page.string()));
        open_page(host_, orvanta::tr("Cache inspector"), page);
    });
}

}  // namespace orvanta
