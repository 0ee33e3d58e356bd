// The workers of the background runs. They run on their own threads and never touch the window:
// each works on its own copies of the records, reports through the queue (every "wamo_update"
// carries the fields it changed), writes the cache only through the field-update store operation
// and always posts its closing message.
#include <fmt/format.h>

#include <chrono>
#include <map>

#include "refresh/refresh.hpp"
#include "core/error.hpp"
#include "core/numbers.hpp"
#include "core/paths.hpp"
#include "desktop/session/background_threads.hpp"
#include "desktop/session/background_workers.hpp"
#include "core/storage_stats.hpp"
#include "findorb/findorb_runner.hpp"
#include "formatting/value_format.hpp"
#include "mpec_page/cached_page.hpp"
#include "mpec_page/mpec_observations.hpp"
#include "record_store/cache_store.hpp"
#include "record_store/findorb_refit.hpp"
#include "record_store/record_artifacts.hpp"
#include "record_store/record_enrichment.hpp"
#include "record_store/write_cadence.hpp"
#include "wamo/wamo_report.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed time in seconds as a double, from the steady clock so clock changes do not affect it.
double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

LogFn queue_log(const std::shared_ptr<MessageQueue>& queue) {
    return [queue](std::string_view line) { queue->post("log", std::string(line)); };
}

bool file_present(const fs::path& path) {
    std::error_code error;
    // The error_code overload makes an unreadable path count as absent instead of throwing.
    return fs::exists(path, error);
}

// A run's own copies of its records, with the state each had when the run took it: a write hands
// on every record with the fields the run changed (none for one it left alone, which the store
// then only adds when it lacks it).
class RunRecords {
public:
    // original_ is declared after current_, so it copies the already filled current_; reordering
    // the members would leave it copying an empty vector.
    explicit RunRecords(std::vector<CacheRecord> taken) : current_(std::move(taken)), original_(current_) {}

    std::vector<CacheRecord>& current() { return current_; }
    RecordFieldUpdate change_of(size_t index) const {
        // The changed fields are found by comparing the record with its state when the run took
        // it; an untouched record gives an empty set.
        return RecordFieldUpdate{current_[index], changed_record_fields(original_[index], current_[index])};
    }
    std::vector<RecordFieldUpdate> all_changes() const {
        std::vector<RecordFieldUpdate> changes;
        changes.reserve(current_.size());
        // Every record is handed on, changed or not, so the store sees the whole run.
        for (size_t index = 0; index < current_.size(); ++index) changes.push_back(change_of(index));
        return changes;
    }

private:
    std::vector<CacheRecord> current_;
    std::vector<CacheRecord> original_;
};

// Writes the run's records; the failure's text when the write failed.
std::optional<std::string> write_run_records(const RunRecords& run, const RunStatistics& stats_updates) {
    try {
        // A write failure becomes text, so a worker can report it and go on instead of ending the
        // run.
        update_cache_fields(run.all_changes(), stats_updates);
        return std::nullopt;
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
}

// A refresh stopped before it built anything returns no records even where the cache holds some;
// the window then shows the stored records (with the run's statistics over theirs) instead of an
// empty table. Nothing is written here.
void keep_stored_records_after_early_stop(CacheContents& result) {
    // Acts only on an empty result from a cancelled run; a run with records, or one that was not
    // cancelled, is left as it is.
    if (!result.records.empty() || !result.stats.cancelled.flag()) return;
    try {
        CacheContents stored = load_cache_records_with_stats();
        if (stored.records.empty()) return;
        // The run's present statistics are laid over the stored ones before the stored records
        // replace the result.
        take_present(stored.stats, result.stats);
        result = std::move(stored);
    } catch (const std::exception&) {
        // An unreadable cache file: the run's own (empty) result stands.
    }
}

}  // namespace

void startup_worker(WorkerContext context, long generation) {
    MessageQueue& queue = *context.queue;
    try {
        queue.post("startup_progress", StartupProgress{15, orvanta::tr("Measuring cache size")});
        queue.post("log", cache_storage_summary());
        queue.post("startup_progress", StartupProgress{35, orvanta::tr("Reading cache file")});
        // The start-up load is never marked interrupted.
        queue.post("startup_done", LoadedRecords{load_cache_records_with_stats(), generation, false});
    } catch (const std::exception& error) {
        // The step is marked with N_ and translated by failure_details.
        queue.post("startup_error", FailureReport{error.what(), failure_details(N_("Start: reading cache"), error)});
    } catch (...) {
        // An exception of unknown kind gives neither type nor message, only the step.
        queue.post("startup_error", FailureReport{orvanta::tr("unknown error"), trf("Step: {}", orvanta::tr("Start: reading cache"))});
    }
}

void refresh_worker(WorkerContext context, std::shared_ptr<RefreshSignals> stop, long count,
                                 std::optional<Instant> stop_before, long generation) {
    MessageQueue& queue = *context.queue;
    try {
        RefreshOptions options;
        options.log = queue_log(context.queue);
        options.mpec_count = count;
        // Both flags point into the shared signals, which this worker's shared_ptr keeps alive for
        // the whole run.
        options.cancel = &stop->cancel;
        options.commit_on_cancel = &stop->commit_on_cancel;
        // Each progress report from the pipeline becomes one "scan" message on the queue.
        options.progress = [queue = context.queue](long scanned, long total, long matches, long bar_done,
                                                   long bar_total, std::string_view label) {
            queue->post("scan",
                        ScanProgress{scanned, total, matches, ScanProgress::Bar{bar_done, bar_total, std::string(label)}});
        };
        options.stop_before = stop_before;
        // Whether the run was interrupted is the decision the pipeline read when it acted on the
        // stop; the buttons may still change the flags until the window has the result.
        bool interrupted = false;
        options.kept_cache_untouched = &interrupted;
        CacheContents result = refresh_cache(options);
        // An early stop with an empty result takes the stored records, so the window does not show
        // an empty table.
        keep_stored_records_after_early_stop(result);
        queue.post("done", LoadedRecords{std::move(result), generation, interrupted});
    } catch (const std::exception& error) {
        queue.post("error", FailureReport{error.what(), failure_details(N_("Refresh run"), error)});
    } catch (...) {
        queue.post("error", FailureReport{orvanta::tr("unknown error"), trf("Step: {}", orvanta::tr("Refresh run"))});
    }
}

void wamo_reports_worker(WorkerContext context, std::shared_ptr<WamoSignals> stop,
                                      std::vector<CacheRecord> pending, double initial_delay) {
    MessageQueue& queue = *context.queue;
    const auto started = Clock::now();
    const size_t n = pending.size();
    long errors = 0;
    long hits = 0;
    long generated = 0;
    bool interrupted = false;
    try {
        const LogFn log = queue_log(context.queue);
        RunRecords run(std::move(pending));
        // The initial delay is cut short once the program is closing.
        pause_unless_closing(initial_delay, *context.closing);
        CacheWriteCadence cadence;
        // i counts from 1 for the messages; the record itself sits at i - 1.
        for (size_t i = 1; i <= n; ++i) {
            if (stop->cancel.load()) {
                // Whether this is an interrupt or a cancel is read at the moment the cancel flag
                // is seen.
                interrupted = stop->interrupt_mode.load();
                queue.post("wamo_update",
                           WamoProgress{interrupted ? trf("[WAMO] Interruption after {}/{} reports; existing cache is kept.", i - 1, n)
                                                    : trf("[WAMO] Cancellation after {}/{} reports; writing the state so far.",
                                                          i - 1, n)});
                break;
            }
            CacheRecord& record = run.current()[i - 1];
            try {
                // Checked before the build, so the counter below can tell a report that already
                // existed (hit) from a new one (generated).
                const bool had_reports =
                    file_present(wamo_report_path(record.mpec)) && file_present(wamo_report_html_path(record.mpec));
                const auto report_started = Clock::now();
                const WamoReport report = build_wamo_report(record, log);
                const double seconds = seconds_since(report_started);
                // Raises hits or generated, depending on had_reports.
                ++(had_reports ? hits : generated);
                queue.post("wamo_update",
                           WamoProgress{trf("[WAMO {}/{}] {}: last submission {}; report {}; {:.1f}s", i, n,
                                                    record.mpec, format_datetime(report.last_submission),
                                                    relative_to_root(report.path), seconds),
                                        {run.change_of(i - 1)}});
            } catch (const std::exception& error) {
                ++errors;
                queue.post("wamo_update", WamoProgress{trf("[WAMO {}/{}] Error {}: {}", i, n, record.mpec,
                                                                   error.what()),
                                                       {run.change_of(i - 1)}});
            }
            // The cadence decides when to save the state so far; a failed save is only reported,
            // and the loop goes on.
            if (cadence.record_done()) {
                const auto failure = write_run_records(run, RunStatistics{});
                cadence.written();
                queue.post("wamo_update",
                           WamoProgress{failure ? trf("[WAMO] Could not save the state so far: {}",
                                                              *failure)
                                                : trf("[WAMO] State so far saved: {}/{}", i, n)});
            }
            // The pause comes after every record, failed ones included, and ends early once the
            // program is closing.
            pause_unless_closing(context.pause_seconds, *context.closing);
        }
        // An interrupt skips the closing write; states saved earlier by the cadence stay in the
        // cache.
        if (interrupted) {
            queue.post("wamo_done",
                       WamoProgress{trf_n("WAMO all-reports interrupted with {} error; MPEC cache not rewritten.",
                                                  "WAMO all-reports interrupted with {} errors; MPEC cache not rewritten.",
                                                  static_cast<unsigned long>(errors), errors)});
            return;
        }
        RunStatistics stats_updates;
        // The elapsed time is rounded to 3 decimals, for example 12.34567 s becomes 12.346.
        stats_updates.wamo_background_elapsed_seconds = round_to(seconds_since(started), 3);
        stats_updates.wamo_background_cache_hits = hits;
        stats_updates.wamo_background_generated = generated;
        // A failed closing write still posts the statistics, with the last field set as on the
        // other failure ends.
        if (const auto failure = write_run_records(run, stats_updates)) {
            queue.post("wamo_done", WamoProgress{trf_n("WAMO all-reports ended with {} error; could not save the cache: {}",
                                                               "WAMO all-reports ended with {} errors; could not save the cache: {}",
                                                               static_cast<unsigned long>(errors), errors, *failure),
                                                 {},
                                                 stats_updates,
                                                 true});
            return;
        }
        const std::string text =
            errors > 0 ? trf_n("WAMO all-reports done with {} error; cache saved. Cache hits: {}, new: {}.",
                                       "WAMO all-reports done with {} errors; cache saved. Cache hits: {}, new: {}.",
                                       static_cast<unsigned long>(errors), errors, hits, generated)
                       : trf("WAMO all-reports done; cache saved. Cache hits: {}, new: {}.", hits, generated);
        queue.post("wamo_done", WamoProgress{text, {}, stats_updates});
    } catch (const std::exception& error) {
        // Anything thrown outside the per-record catch ends the run here, but a closing
        // "wamo_done" is still posted.
        queue.post("wamo_done",
                   WamoProgress{trf("WAMO all-reports cancelled: {}", error.what()), {}, {}, true});
    } catch (...) {
        queue.post("wamo_done", WamoProgress{trf("WAMO all-reports cancelled: {}", orvanta::tr("unknown error")), {}, {}, true});
    }
}

namespace {

// Runs Find_Orb for a record from its cached page. Only when Find_Orb left its summary does the
// record take the run's status and values (as a refit from the table does); otherwise it throws.
void refit_from_cached_page(CacheRecord& record, const LogFn& log) {
    // Find_Orb needs the cached page; without it the record counts as an error for this repair
    // step.
    const auto page = read_cached_page(cached_mpec_path(record));
    if (!page) throw OrvantaError(trf("Cached MPEC missing for Find_Orb: {}", record.mpec));
    const FindOrbRun run = run_find_orbit(record.mpec, record.object_name, parse_observations(*page), log);
    // Success is judged by the summary on disk, not by run.status; the status only goes into the
    // error text.
    if (!findorb_summary_present(record)) {
        throw OrvantaError(trf("Find_Orb left no summary: {}", run.status));
    }
    take_find_orbit_run(record, run);
}

}  // namespace

void repair_missing_artifacts_worker(WorkerContext context, std::shared_ptr<WamoSignals> stop,
                                                  std::vector<CacheRecord> all_records,
                                                  std::vector<CacheRecord> pending) {
    MessageQueue& queue = *context.queue;
    const auto started = Clock::now();
    const size_t n = pending.size();
    long errors = 0;
    long hits = 0;
    long generated_wamo = 0;
    long generated_findorb = 0;
    try {
        const LogFn log = queue_log(context.queue);
        // The repair writes all of the window's records: the pending ones are worked on in place
        // among them.
        std::map<std::string, size_t> position;
        // Records are found by MPEC; on duplicate MPECs emplace keeps the first index.
        for (size_t index = 0; index < all_records.size(); ++index) position.emplace(all_records[index].mpec, index);
        for (const CacheRecord& record : pending) {
            // A pending record not among all records is appended, so it is written as well.
            if (!position.count(record.mpec)) {
                position.emplace(record.mpec, all_records.size());
                all_records.push_back(record);
            }
        }
        RunRecords run(std::move(all_records));
        CacheWriteCadence cadence;
        for (size_t i = 1; i <= n; ++i) {
            if (stop->cancel.load()) {
                queue.post("wamo_update",
                           WamoProgress{stop->interrupt_mode.load()
                                            ? trf("[Repair] Interruption after {}/{} matches.", i - 1, n)
                                            : trf("[Repair] Cancellation after {}/{} matches.", i - 1, n)});
                break;
            }
            const size_t index = position.at(pending[i - 1].mpec);
            CacheRecord& record = run.current()[index];
            try {
                // Both checks come before any work, so one record can get a new WAMO report and a
                // new Find_Orb run in the same step.
                const bool wamo_complete = wamo_artifacts_complete(record);
                const bool findorb_present = findorb_summary_present(record);
                const auto record_started = Clock::now();
                if (!wamo_complete) {
                    build_wamo_report(record, log);
                    ++generated_wamo;
                }
                if (!findorb_present) {
                    refit_from_cached_page(record, log);
                    ++generated_findorb;
                }
                // A hit means the record needed nothing; a record that needed anything counts
                // under generated instead.
                if (wamo_complete && findorb_present) ++hits;
                queue.post("wamo_update",
                           WamoProgress{trf("[Repair {}/{}] {}: WAMO {}, Find_Orb {}; {:.1f}s", i, n, record.mpec,
                                            // TRANSLATORS: a repair step made this artefact anew
                                            wamo_complete ? "OK" : tr_ctx("artefact", "new"),
                                            findorb_present ? "OK" : tr_ctx("artefact", "new"),
                                            seconds_since(record_started)),
                                        {run.change_of(index)}});
            } catch (const std::exception& error) {
                ++errors;
                queue.post("wamo_update",
                           WamoProgress{trf("[Repair {}/{}] Error {}: {}", i, n, record.mpec, error.what()),
                                        {run.change_of(index)}});
            }
            if (cadence.record_done()) {
                const auto failure = write_run_records(run, RunStatistics{});
                cadence.written();
                queue.post("wamo_update",
                           WamoProgress{failure ? trf("[Repair] Could not save the state so far: {}", *failure)
                                                : trf("[Repair] State so far saved: {}/{}", i, n)});
            }
            pause_unless_closing(context.pause_seconds, *context.closing);
        }
        // Unlike the WAMO run, the repair always writes at the end, after a cancel or an interrupt
        // too.
        RunStatistics stats_updates;
        stats_updates.repair_elapsed_seconds = round_to(seconds_since(started), 3);
        stats_updates.repair_generated_wamo = generated_wamo;
        stats_updates.repair_generated_findorb = generated_findorb;
        stats_updates.repair_cache_hits = hits;
        const std::string text = trf("Repair done: WAMO new {}, Find_Orb new {}, cache hits {}, errors {}.",
                                             generated_wamo, generated_findorb, hits, errors);
        if (const auto failure = write_run_records(run, stats_updates)) {
            queue.post("wamo_done",
                       WamoProgress{trf("{} Could not save the cache: {}", text, *failure), {},
                                    stats_updates, true});
            return;
        }
        queue.post("wamo_done", WamoProgress{text, {}, stats_updates});
    } catch (const std::exception& error) {
        queue.post("wamo_done", WamoProgress{trf("Repair cancelled: {}", error.what()), {}, {}, true});
    } catch (...) {
        queue.post("wamo_done", WamoProgress{trf("Repair cancelled: {}", orvanta::tr("unknown error")), {}, {}, true});
    }
}

void own_stations_worker(const std::shared_ptr<MessageQueue>& queue, std::vector<std::string> stations,
                         std::vector<CacheRecord> records, long request) {
    try {
        // The table is built here from the copied codes and records; the window gets it shared and
        // read-only.
        auto table = std::make_shared<const OwnStationTable>(std::move(stations), records);
        queue->post("own_stations", OwnStationsReady{request, std::move(table)});
    } catch (const std::exception& error) {
        // The table keeps the figures it had; the log says why they were not renewed.
        queue->post("log", trf("Could not evaluate the own stations: {}", error.what()));
    } catch (...) {
        queue->post("log", trf("Could not evaluate the own stations: {}", orvanta::tr("unknown error")));
    }
}

}  // namespace orvanta
