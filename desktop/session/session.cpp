/*
 * Keeps the window's records behind a shared pointer that views may also hold; records_for_change
 * copies the vector before any change while another holder exists. Active runs are one bit each in
 * active_runs_. Log lines gather until flush_log_lines emits them, with the last one as status.
 * Shutdown and the destructor raise the closing flag and the stop requests; shutdown alone waits
 * for a cache write, ends child processes and stops polling.
 */
#include "desktop/session/session.hpp"

#include <QTimer>
#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "core/child_process.hpp"
#include "core/constants.hpp"
#include "core/paths.hpp"
#include "core/timestamps.hpp"
#include "desktop/session/background_threads.hpp"
#include "presentation/desktop_texts.hpp"
#include "presentation/local_dev_installation.hpp"
#include "record_store/cache_stats.hpp"
#include "record_store/record_artifacts.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace {

QString qt_text(const std::string& text) { return QString::fromStdString(text); }

// One bit per run kind by its enumerator position: refresh is 1U << 1, 2; website is 1U << 4, 16.
unsigned run_bit(RunKind kind) { return 1U << static_cast<unsigned>(kind); }

#ifdef ORVANTA_PACKAGED_BUILD
constexpr bool PACKAGED_BUILD = true;
#else
constexpr bool PACKAGED_BUILD = false;
#endif

}  // namespace

bool website_build_unlocked() { return is_local_dev_installation(current_local_dev_facts(PACKAGED_BUILD)); }

Session::Session(SessionOptions options, QObject* parent) : QObject(parent), options_(std::move(options)) {}

Session::~Session() {
    // Whatever still runs stops at its next step and finds the program closing.
    closing_->store(true);
    // Cleared before cancel is set, so a refresh that sees the stop already reads that nothing is
    // to be committed.
    refresh_signals_->commit_on_cancel.store(false);
    refresh_signals_->cancel.store(true);
    wamo_signals_->cancel.store(true);
}

// ---- State ---------------------------------------------------------------------------------

CacheRecord Session::current_record(const CacheRecord& given) const {
    for (const CacheRecord& record : *records_) {
        if (record.mpec == given.mpec) return record;
    }
    // No record with that MPEC: the caller's own copy comes back unchanged.
    return given;
}

std::vector<CacheRecord>& Session::records_for_change() {
    // Only the window thread holds these pointers, so the count is exact.
    if (records_.use_count() > 1) records_ = std::make_shared<std::vector<CacheRecord>>(*records_);
    return *records_;
}

bool Session::is_active(RunKind kind) const { return (active_runs_ & run_bit(kind)) != 0; }

bool Session::cache_in_use() const { return active_runs_ != 0; }

void Session::set_active(RunKind kind, bool active) {
    // Setting a state it already has emits nothing, so listeners see each start and stop once.
    if (is_active(kind) == active) return;
    active_runs_ = active ? (active_runs_ | run_bit(kind)) : (active_runs_ & ~run_bit(kind));
    emit run_state_changed(kind, active);
}

// ---- Records -------------------------------------------------------------------------------

void Session::replace_records(CacheContents contents) {
    records_ = std::make_shared<std::vector<CacheRecord>>(std::move(contents.records));
    stats_ = std::move(contents.stats);
    // A start-up load carrying the older generation number is now dropped by on_startup_done.
    ++generation_;
    emit records_replaced();
    renew_own_stations();
}

void Session::log_cache_audit() {
    for (const std::string& line : cache_audit_lines(*records_, stats_)) log(line);
}

void Session::load_cache() {
    CacheContents loaded;
    try {
        loaded = load_cache_records_with_stats();
    } catch (const std::exception& error) {
        // The records shown stay as they were.
        log(trf("Could not read the cache: {}", error.what()));
        emit failure(qt_text(trf("Could not read the cache:\n{}", error.what())));
        return;
    }
    replace_records(std::move(loaded));
    log(trf_n("Cache read: {} match from {}.", "Cache read: {} matches from {}.", records_->size(), records_->size(),
              at_root(CACHE_FILE).string()));
    log_cache_audit();
    log(orvanta::tr("WAMO background reports are not started automatically when the cache is loaded; missing reports "
           "arise after refreshes or by double click."));
}

void Session::apply_record_change(const CacheRecord& before, const CacheRecord& after, bool rebuild) {
    const std::vector<std::string> fields = changed_record_fields(before, after);
    if (!fields.empty()) {
        for (CacheRecord& record : records_for_change()) {
            if (record.mpec == after.mpec) apply_record_fields(record, after, fields);
        }
    }
    // A rebuild is announced even when no field differed; otherwise only rows whose fields changed
    // are reported.
    if (rebuild) {
        emit records_replaced();
    } else if (!fields.empty()) {
        emit records_changed(QStringList{qt_text(after.mpec)});
    }
    // A WAMO report opened from the table may have cached the answers the own figures read.
    if (rebuild || !fields.empty()) renew_own_stations();
}

// ---- Log and progress ------------------------------------------------------------------------

void Session::append_log_line(const std::string& message) {
    const std::string stamp = local_time_text(options_.seams.now(), "%H:%M:%S");
    pending_log_text_ += fmt::format("[{}] {}\n", stamp, message);
    // The status line shows only the last message of the lines gathered so far.
    pending_status_ = message;
}

void Session::flush_log_lines() {
    if (pending_log_text_.empty()) return;
    const QString text = qt_text(pending_log_text_);
    pending_log_text_.clear();
    emit log_appended(text);
    emit status_text(qt_text(pending_status_));
}

void Session::log(const std::string& message) {
    append_log_line(message);
    flush_log_lines();
}

void Session::set_progress(double value, double maximum, std::optional<std::string> text) {
    if (!std::isfinite(maximum)) maximum = 1;
    if (!std::isfinite(value)) value = 0;
    // Example: 150 of maximum 100 shows 100 of 100; maximum 0 becomes 1; a NaN value shows 0.
    const double top = std::max(1.0, maximum);
    const double shown = std::clamp(value, 0.0, top);
    emit progress(shown, top, qt_text(text ? *text : progress_percent_text(shown, top)));
}

std::string Session::scan_progress_text(double done, double total) const {
    std::optional<double> elapsed;
    if (refresh_started_) elapsed = options_.seams.monotonic_seconds() - *refresh_started_;
    return orvanta::scan_progress_text(done, total, elapsed);
}

void Session::schedule_progress_reset(int delay_ms) {
    // The reset itself runs guarded, since it fires later outside any caller's handler.
    QTimer::singleShot(delay_ms, this, [this] { guarded(N_("Progress"), [this] { set_progress(0, 100, ""); }); });
}

void Session::guarded(const char* what, const std::function<void()>& action) {
    try {
        action();
    } catch (const std::exception& error) {
        // Logging is wrapped too, so nothing escapes even when it throws; an unknown exception
        // below is only logged, not announced.
        try {
            log(trf("Error in {}: {}", orvanta::tr(what), error.what()));
            emit failure(qt_text(error.what()));
        } catch (...) {
        }
    } catch (...) {
        try {
            log(trf("Error in {}: {}", orvanta::tr(what), orvanta::tr("unknown error")));
        } catch (...) {
        }
    }
}

// ---- Closing ---------------------------------------------------------------------------------

void Session::shutdown() {
    // A second call returns at once: the wait and the ending of processes happen only once.
    if (shut_down_) return;
    shut_down_ = true;
    // Runs stop at their next step; a cache write in progress may finish (it replaces the file in
    // one step anyway); Find_Orb processes are ended so they leave nothing half-written behind.
    closing_->store(true);
    refresh_signals_->commit_on_cancel.store(false);
    refresh_signals_->cancel.store(true);
    // Set before cancel, so a WAMO or repair worker that sees the stop takes it as an interrupt.
    wamo_signals_->interrupt_mode.store(true);
    wamo_signals_->cancel.store(true);
    wait_for_cache_write(std::chrono::seconds(5));
    kill_running_child_processes();
}

WorkerContext Session::worker_context() const {
    // The worker gets the same queue and closing flag by shared ownership, so both stay alive
    // after the session is gone.
    return WorkerContext{queue_, closing_, options_.background_pause_seconds};
}

}  // namespace orvanta
