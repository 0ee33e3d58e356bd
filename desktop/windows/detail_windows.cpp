/*
 * Opens the detail windows for one cached record. The cached MPEC text, the ten-day ephemeris and
 * the Find_Orb report go straight into a TextWindow. The Find_Orb run and the WAMO report instead
 * go through the session's background runner. Those jobs work on a copy of the record taken from
 * the session and return a continuation for the runner to run afterwards. That continuation hands
 * the before and after copies to apply_record_change and only then opens a window. QPointer guards
 * keep the continuations from reaching this object once it is gone.
 */
#include "desktop/windows/detail_windows.hpp"
#include "desktop/windows/page_window.hpp"

#include <QPointer>
#include <fmt/format.h>

#include <system_error>

#include "core/translate.hpp"
#include "desktop/session/session.hpp"
#include "findorb/ephemeris_texts.hpp"
#include "findorb/orbit_texts.hpp"
#include "mpec_page/cached_page.hpp"
#include "record_store/findorb_refit.hpp"
#include "record_store/record_artifacts.hpp"
#include "wamo/wamo_report.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace fs = std::filesystem;

DetailWindows::DetailWindows(const WindowHost& host, QObject* parent) : QObject(parent), host_(host) {}

void DetailWindows::open_mpec(const CacheRecord& record) {
    std::string text = cached_mpec_text(record);
    // An empty result shows a translated placeholder instead of an empty window.
    if (text.empty()) text = orvanta::tr(NO_CACHED_MPEC_TEXT);
    TextWindow::open(host_, trf("Cached MPEC - {}", record.mpec), text);
}

void DetailWindows::open_ephemeris(const CacheRecord& record) {
    TextWindow::open(host_, trf("Find_Orb ephemeris 10 days - {} {}", record.mpec, record.object_name),
                     ten_day_ephemeris_text(record));
}

void DetailWindows::open_find_orbit_text(const CacheRecord& record) {
    TextWindow::open(host_, trf("Find_Orb pseudo-MPEC - {} {}", record.mpec, record.object_name),
                     find_orbit_report_text(record));
}

void DetailWindows::ensure_find_orbit(const CacheRecord& record, std::function<void(const CacheRecord&)> on_ready,
                                      std::chrono::milliseconds timeout) {
    Session& session = host_.session();
    // The session's current copy of the record is the base, not the passed one. The same value is
    // later handed back as `before`, together with `after`.
    const CacheRecord before = session.current_record(record);
    QWidget* over = host_.main_window();
    session.run_in_background(
        "Find_Orb", [&session, over, before, timeout, on_ready = std::move(on_ready)](const LogFn& log) -> WindowContinuation {
            CacheRecord after = before;
            std::string failure;
            try {
                ensure_find_orbit_fields(after, log, timeout);
            } catch (const std::exception& error) {
                failure = error.what();
                // A failure discards any partly filled fields: `after` is reset to `before`, so
                // apply_record_change then gets two equal records.
                after = before;
            }
            // The continuation always applies the record and calls on_ready, even after a failure,
            // so open_find_orbit_result opens a window either way.
            return [&session, over, before, after, failure, on_ready] {
                if (!failure.empty()) {
                    session.log(trf("Find_Orb failed for {}: {}", before.mpec, failure));
                    session.seams().error(over, QString::fromStdString(trf("Find_Orb failed for {}:\n{}", before.mpec, failure)));
                }
                session.apply_record_change(before, after);
                // An empty std::function is skipped; a set one runs inside session.guarded under
                // the label Find_Orb.
                if (on_ready) session.guarded("Find_Orb", [&] { on_ready(after); });
            };
        });
}

void DetailWindows::open_find_orbit_result(const CacheRecord& record) {
    // The QPointer turns null if this object is destroyed before the background run ends, and the
    // callback then opens nothing.
    const QPointer<DetailWindows> self(this);
    ensure_find_orbit(record, [self](const CacheRecord& updated) {
        if (self) self->open_find_orbit_text(updated);
    });
}

void DetailWindows::open_wamo_report(const CacheRecord& record) {
    Session& session = host_.session();
    session.log(trf("Opening/creating WAMO report for {} ...", record.mpec));
    const CacheRecord before = session.current_record(record);
    const QPointer<DetailWindows> self(this);
    QWidget* over = host_.main_window();
    session.run_in_background(orvanta::tr("WAMO report"), [&session, self, over, before](const LogFn& log) -> WindowContinuation {
        CacheRecord after = before;
        try {
            // build_wamo_report works on the copy `after`, whose changes go to the session. The
            // returned report carries the text and its path for the fallback window.
            WamoReport report = build_wamo_report(after, log);
            return [&session, self, before, after, report = std::move(report)] {
                session.apply_record_change(before, after, true);
                const fs::path html = wamo_report_html_path(after.mpec);
                std::error_code error;
                // The HTML page wins when it exists. It opens through open_page, or only in the
                // browser once this object is gone. Without the file, the plain text opens with
                // Save aimed at report.path, but only while this object lives.
                if (fs::is_regular_file(html, error)) {
                    if (self) {
                        open_page(self->host_, trf("WAMO report - {}", after.mpec), html);
                    } else {
                        open_file_in_browser(session, html);
                    }
                } else if (self) {
                    TextWindow::open(self->host_, trf("WAMO report - {} {}", after.mpec, after.object_name),
                                     report.text, DEFAULT_TEXT_WINDOW_SIZE, report.path);
                }
            };
        } catch (const std::exception& error) {
            // The error continuation never calls apply_record_change, so a failed report leaves
            // the session's record as it was.
            const std::string failure = error.what();
            return [&session, over, failure] {
                session.seams().error(over, QString::fromStdString(trf("Could not create the WAMO report:\n{}", failure)));
                session.log(trf("WAMO report failed: {}", failure));
            };
        }
    });
}

}  // namespace orvanta
