// The window thread's side of the message queue: every kind a worker posts and what it does to
// the session, announced through its signals.
#include <QTimer>
#include <QUrl>
#include <fmt/format.h>

#include <algorithm>
#include <filesystem>

#include "core/constants.hpp"
#include "core/paths.hpp"
#include "desktop/session/session.hpp"
#include "presentation/desktop_texts.hpp"
#include "record_store/cache_stats.hpp"
#include "record_store/record_artifacts.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace {

QString qt_text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

void Session::start_polling(int first_delay_ms) {
    QTimer::singleShot(first_delay_ms, this, [this] { poll_queue(); });
}

void Session::poll_queue() {
    // One snapshot per tick: messages posted meanwhile wait for the next tick, so a busy worker
    // cannot keep the window thread in here.
    std::deque<DesktopMessage> messages = queue_->take_all();
    for (DesktopMessage& message : messages) {
        try {
            apply_message(message);
        } catch (const std::exception& error) {
            try {
                flush_log_lines();
                log(trf("Error in the message {}: {}", message.kind, error.what()));
                emit this->failure(qt_text(error.what()));
            } catch (...) {
            }
        } catch (...) {
        }
    }
    try {
        flush_log_lines();
    } catch (...) {
    }
    if (!shut_down_) QTimer::singleShot(100, this, [this] { poll_queue(); });
}

void Session::apply_message(DesktopMessage& message) {
    const std::string& kind = message.kind;
    MessagePayload& payload = message.payload;
    if (kind == "log") {
        // Log lines are gathered and appended once per tick (or before the next other message).
        if (const auto* text = std::get_if<std::string>(&payload)) append_log_line(*text);
        return;
    }
    flush_log_lines();
    if (kind == "scan") {
        if (const auto* scan = std::get_if<ScanProgress>(&payload)) on_scan(*scan);
    } else if (kind == "done") {
        if (auto* loaded = std::get_if<LoadedRecords>(&payload)) on_done(*loaded);
    } else if (kind == "error") {
        if (const auto* failure = std::get_if<FailureReport>(&payload)) on_error(*failure);
    } else if (kind == "startup_progress") {
        if (const auto* step = std::get_if<StartupProgress>(&payload)) {
            set_progress(std::trunc(step->percent), 100, trf("{:.1f} percent - {}", step->percent, step->text));
            emit status_text(qt_text(step->text));
        }
    } else if (kind == "startup_done") {
        if (auto* loaded = std::get_if<LoadedRecords>(&payload)) on_startup_done(*loaded);
    } else if (kind == "startup_error") {
        if (const auto* failure = std::get_if<FailureReport>(&payload)) on_startup_error(*failure);
    } else if (kind == "wamo_update") {
        if (auto* update = std::get_if<WamoProgress>(&payload)) on_wamo_update(*update);
    } else if (kind == "wamo_done") {
        if (auto* update = std::get_if<WamoProgress>(&payload)) on_wamo_done(*update);
    } else if (kind == "own_stations") {
        if (auto* ready = std::get_if<OwnStationsReady>(&payload)) on_own_stations(*ready);
    } else if (kind == "website_progress") {
        if (const auto* website = std::get_if<WebsiteProgress>(&payload)) on_website_progress(*website);
    } else if (kind == "website_done") {
        if (const auto* start_page = std::get_if<std::string>(&payload)) on_website_done(*start_page);
    } else if (kind == "website_error") {
        if (const auto* failure = std::get_if<FailureReport>(&payload)) on_website_error(*failure);
    } else if (kind == "window_call") {
        if (const auto* call = std::get_if<WindowCall>(&payload)) {
            if (call->apply) guarded(N_("Window action"), [call] { call->apply(); });
        }
    }
    flush_log_lines();
}

void Session::on_scan(const ScanProgress& scan) {
    const long bar_done = scan.bar ? scan.bar->done : scan.scanned;
    const long bar_total = scan.bar ? scan.bar->total : scan.total;
    const std::string label = scan.bar ? scan.bar->label : std::string(orvanta::tr("Scanned"));
    emit scan_counts(qt_text(fmt::format("{}: {}/{}", label, scan.scanned, scan.total)),
                     qt_text(trf("Matches: {}", scan.matches)));
    const double top = std::max(1.0, static_cast<double>(bar_total));
    const double value = std::min(static_cast<double>(bar_done), static_cast<double>(bar_total));
    set_progress(value, top,
                         scan_progress_text(static_cast<double>(bar_done), static_cast<double>(bar_total)));
}

void Session::on_done(LoadedRecords& loaded) {
    const bool interrupted = loaded.interrupted;
    replace_records(std::move(loaded.contents));
    // The run is over: the bar stands full, and its text says how many MPECs the scan read of those
    // asked for (a chain that ends early, or a date limit, reads fewer).
    const long scanned = stat_whole_number(stats_.recent_mpecs_scanned).value_or(0);
    std::optional<long> requested = stats_.requested_mpec_limit.present()
                                        ? stat_whole_number(stats_.requested_mpec_limit)
                                        : std::nullopt;
    if (requested && *requested < 1) requested.reset();  // an empty or unreadable limit asked for none
    set_progress(100, 100, finished_refresh_text(scanned, requested, stats_.cancelled.flag()));
    refresh_started_.reset();
    set_active(RunKind::refresh, false);
    log(stats_.cancelled.flag() ? orvanta::tr("Cancelled run fully evaluated.") : orvanta::tr("Done."));
    // An interrupted refresh promised to leave the cache as it was: no WAMO run writes after it.
    if (interrupted) {
        log(orvanta::tr("WAMO background reports not started: the refresh was interrupted, the cache stays unchanged."));
    } else {
        start_wamo_reports(*records_, true, options_.wamo_start_delay_seconds);
    }
}

void Session::on_error(const FailureReport& failure) {
    set_progress(0, 100, "");
    refresh_started_.reset();
    set_active(RunKind::refresh, false);
    log(trf("Error: {}", failure.message));
    emit this->failure(qt_text(failure.message + "\n\n" + orvanta::tr("Details are in the log window.")));
    log(failure.details);
}

void Session::on_startup_done(LoadedRecords& loaded) {
    set_active(RunKind::startup, false);
    // A load that began before a newer result (a refresh, "Cache laden") would put old records over it.
    if (loaded.generation != generation_) return;
    set_progress(70, 100, trf("{:.1f} percent - {}", 70.0, orvanta::tr("Table")));
    if (!loaded.contents.records.empty()) {
        emit status_text(qt_text(orvanta::tr("Start: building the table")));
        replace_records(std::move(loaded.contents));
        set_progress(100, 100, trf("{:.1f} percent - {}", 100.0, orvanta::tr("Cache loaded")));
        log(trf_n("Cache read: {} match from {}.", "Cache read: {} matches from {}.", records_->size(), records_->size(),
                  at_root(CACHE_FILE).string()));
        log_cache_audit();
        schedule_progress_reset(1200);
        log(orvanta::tr("WAMO background reports are not started automatically at start; existing cache reports are only "
               "read."));
        return;
    }
    set_progress(0, 100, "");
    emit status_text(qt_text(orvanta::tr("Start: no cache, refreshing")));
    emit refresh_wanted();
}

void Session::on_startup_error(const FailureReport& failure) {
    set_active(RunKind::startup, false);
    set_progress(0, 100, "");
    log(trf("Start error while reading the cache: {}", failure.message));
    log(failure.details);
    std::error_code error;
    if (std::filesystem::exists(at_root(CACHE_FILE), error) || error) {
        // A refresh would replace the unreadable file and leave the user's records only in a
        // backup: the file stays as it is until the user decides.
        log(orvanta::tr("No automatic refresh: the existing cache file stays unchanged."));
        emit this->failure(qt_text(trf("Could not read the cache file:\n{}\n\nIt stays unchanged; no automatic refresh is "
                                       "started.",
                                       failure.message)));
        return;
    }
    emit refresh_wanted();
}

void Session::apply_record_updates(const WamoProgress& update) {
    for (const RecordFieldUpdate& change : update.updates) {
        if (change.fields.empty()) continue;
        for (CacheRecord& record : records_for_change()) {
            if (record.mpec == change.record.mpec) apply_record_fields(record, change.record, change.fields);
        }
    }
    take_present(stats_, update.stats_updates);
}

void Session::on_wamo_update(WamoProgress& update) {
    apply_record_updates(update);
    ++wamo_update_count_;
    // The table follows every fifth report (and the last), not every one.
    if (wamo_update_count_ % 5 == 0) emit records_replaced();
    log(update.text);
}

void Session::on_wamo_done(WamoProgress& update) {
    apply_record_updates(update);
    set_active(RunKind::wamo, false);
    set_active(RunKind::repair, false);
    emit records_replaced();
    log(update.text);
    if (update.write_failed) emit this->failure(qt_text(update.text));
    // The run cached WAMO answers, which may name the own observations' submissions.
    renew_own_stations();
}

void Session::on_own_stations(OwnStationsReady& ready) {
    if (ready.request != own_stations_request_ || ready.table == nullptr) return;
    own_stations_ = std::move(ready.table);
    emit own_stations_changed();
}

void Session::on_website_progress(const WebsiteProgress& website) {
    const double percent =
        website.total <= 0
            ? 100.0
            : std::clamp(static_cast<double>(website.done) * 100.0 / static_cast<double>(website.total), 0.0, 100.0);
    set_progress(percent, 100, trf("{:.1f} percent", percent));
    emit status_text(
        qt_text(trf("Build website: {}/{} MPECs ({:.1f} percent)", website.done, website.total, percent)));
}

void Session::on_website_done(const std::string& start_page) {
    set_active(RunKind::website, false);
    set_progress(100, 100, trf("{:.1f} percent - {}", 100.0, orvanta::tr("Website done")));
    std::error_code error;
    if (std::filesystem::exists(start_page, error)) {
        options_.seams.open_url(QUrl::fromLocalFile(qt_text(start_page)));
        log(trf("Local website opened: {}", start_page));
    }
    schedule_progress_reset(1200);
}

void Session::on_website_error(const FailureReport& failure) {
    set_active(RunKind::website, false);
    set_progress(0, 100, "");
    log(trf("Website build failed: {}", failure.message));
    log(failure.details);
}

}  // namespace orvanta
