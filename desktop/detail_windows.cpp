/*
 * Opens text windows for a record's cached MPEC page, ten-day ephemeris and Find_Orb report, and
 * runs the slower Find_Orb and WAMO work through run_window_action_in_background. Each job there
 * gets a copy of the record and a log function and returns a WindowContinuation, which is later
 * called with the application. The continuation compares the record before and after the job and
 * copies only the changed fields into the application's two record lists. The only state these
 * functions share is app.records and app.display_records.
 */
#include "desktop/detail_windows.hpp"

#include <fmt/format.h>

#include <system_error>

#include "findorb/ephemeris_texts.hpp"
#include "findorb/orbit_texts.hpp"
#include "mpec_page/cached_page.hpp"
#include "record_store/findorb_refit.hpp"
#include "record_store/record_artifacts.hpp"
#include "desktop/orvanta_app.hpp"
#include "desktop/text_windows.hpp"
#include "desktop/window_calls.hpp"
#include "wamo/wamo_report.hpp"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

// Takes the fields that changed between the two states of a record into every record of the
// application with the same MPEC (the list of all and the list shown).
void apply_record_change(OrvantaApp& app, const CacheRecord& before, const CacheRecord& after) {
    // An empty list means the job changed nothing, so neither list is touched and neither is
    // walked.
    const std::vector<std::string> fields = changed_record_fields(before, after);
    if (fields.empty()) return;
    // Both lists are updated so that the full list and the shown table agree; every record
    // carrying the MPEC gets the fields, duplicates included.
    for (auto* list : {&app.records, &app.display_records}) {
        for (CacheRecord& record : *list) {
            if (record.mpec == after.mpec) apply_record_fields(record, after, fields);
        }
    }
}

// The application's current state of the record (the given one when the application holds none).
CacheRecord current_record(const OrvantaApp& app, const CacheRecord& given) {
    // Only app.records is searched, and the first record with the same MPEC wins; display_records
    // is not consulted.
    for (const CacheRecord& record : app.records) {
        if (record.mpec == given.mpec) return record;
    }
    return given;
}

}  // namespace

void open_mpec_window(OrvantaApp& app, const CacheRecord& record) {
    std::string text = cached_mpec_text(record);
    // An empty cached text becomes NO_CACHED_MPEC_TEXT, so the window never opens blank.
    if (text.empty()) text = std::string(NO_CACHED_MPEC_TEXT);
    create_text_window(app, "Gecachtes MPEC - " + record.mpec, text);
}

void open_ephemeris_window(OrvantaApp& app, const CacheRecord& record) {
    create_text_window(app, fmt::format("Find_Orb Ephemeride 10 Tage - {} {}", record.mpec, record.object_name),
                       ten_day_ephemeris_text(record));
}

void open_find_orbit_window(OrvantaApp& app, const CacheRecord& record) {
    create_text_window(app, fmt::format("Find_Orb Pseudo-MPEC - {} {}", record.mpec, record.object_name),
                       find_orbit_report_text(record));
}

void ensure_find_orbit_for_record(OrvantaApp& app, const CacheRecord& record,
                                  std::function<void(const CacheRecord&)> on_ready, std::chrono::milliseconds timeout) {
    // The application's current state is taken instead of the clicked copy, so the later diff is
    // made against what the lists actually hold.
    const CacheRecord before = current_record(app, record);
    run_window_action_in_background(
        app, "Find_Orb", [before, timeout, on_ready = std::move(on_ready)](const LogFn& log) -> WindowContinuation {
            // The job works on its own copy; the application's records are changed only in the
            // continuation.
            CacheRecord after = before;
            std::string failure;
            try {
                ensure_find_orbit_fields(after, log, timeout);
            } catch (const std::exception& error) {
                failure = error.what();
                // After a failure `after` is reset to `before`, so no half-filled fields are
                // applied; apply_record_change then finds no changes and returns at once.
                after = before;
            }
            // Everything is captured by value, because the continuation runs after this job's
            // locals are gone.
            return [before, after, failure, on_ready](OrvantaApp& window) {
                if (!failure.empty()) {
                    window.log(fmt::format("Find_Orb fehlgeschlagen fuer {}: {}", before.mpec, failure));
                    window.seams().error(&window, QString::fromStdString(
                                                      fmt::format("Find_Orb fehlgeschlagen fuer {}:\n{}", before.mpec, failure)));
                }
                // This runs on failure too; with equal states it does nothing.
                apply_record_change(window, before, after);
                // `on_ready` gets the updated copy (or the unchanged one after a failure), run
                // inside window.guarded under the name "Find_Orb".
                if (on_ready) window.guarded("Find_Orb", [&] { on_ready(after); });
            };
        });
}

void open_find_orbit_result(OrvantaApp& app, const CacheRecord& record) {
    // The callback holds a pointer to the application, so the application must outlive the
    // background run.
    OrvantaApp* window = &app;
    ensure_find_orbit_for_record(app, record,
                                 [window](const CacheRecord& updated) { open_find_orbit_window(*window, updated); });
}

void open_wamo_report_window(OrvantaApp& app, const CacheRecord& record) {
    app.log(fmt::format("Oeffne/erzeuge WAMO-Bericht fuer {} ...", record.mpec));
    const CacheRecord before = current_record(app, record);
    run_window_action_in_background(app, "WAMO-Bericht", [before](const LogFn& log) -> WindowContinuation {
        CacheRecord after = before;
        try {
            // Whatever build_wamo_report changes in `after` is compared with `before` in the
            // continuation and copied into the lists.
            WamoReport report = build_wamo_report(after, log);
            return [before, after, report = std::move(report)](OrvantaApp& window) {
                apply_record_change(window, before, after);
                // The table is rebuilt only after the changed fields are in the lists.
                window.populate_records();
                const fs::path html = wamo_report_html_path(after.mpec);
                std::error_code error;
                // The error_code overload means a missing or unreadable HTML file falls back to
                // the text window instead of throwing.
                if (fs::is_regular_file(html, error)) {
                    open_file_in_browser(window, html);
                } else {
                    create_text_window(window, fmt::format("WAMO-Bericht - {} {}", after.mpec, after.object_name),
                                       report.text, DEFAULT_TEXT_WINDOW_SIZE, report.path);
                }
            };
        } catch (const std::exception& error) {
            // The message is copied out because the exception object does not outlive the catch
            // block.
            const std::string failure = error.what();
            return [failure](OrvantaApp& window) {
                window.seams().error(&window,
                                     QString::fromStdString("WAMO-Bericht konnte nicht erzeugt werden:\n" + failure));
                window.log("WAMO-Bericht fehlgeschlagen: " + failure);
            };
        }
    });
}

}  // namespace orvanta
