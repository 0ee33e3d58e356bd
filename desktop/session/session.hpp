#pragma once
// The window's session: the records and statistics the window shows, the background runs
// (start-up load, refresh, WAMO reports, repair, website build) with their stop requests, and the
// log. It has no widgets: every change is announced through its signals, and the main window's
// parts listen. Background work reports through a private message queue that the session takes
// on the window thread every 100 ms, applying a worker's messages in the order they were posted.
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/json_io.hpp"
#include "core/log.hpp"
#include "core/records.hpp"
#include "core/run_statistics.hpp"
#include "core/settings.hpp"
#include "core/timestamps.hpp"
#include "desktop/session/message_queue.hpp"
#include "desktop/session/run_signals.hpp"
#include "desktop/widgets/seams.hpp"
#include "mpec_analysis/own_stations.hpp"
#include "record_store/cache_store.hpp"

namespace orvanta {

namespace testing {
class SessionProbe;
}

// The runs a session may have active; several at once (a website build beside a refresh). A WAMO
// reports run and a repair run share one slot: only one of them runs at a time.
enum class RunKind { startup, refresh, wamo, repair, website };

struct SessionOptions {
    // The clocks (log stamps, remaining time) and the browser launcher (the built website).
    DesktopSeams seams = real_desktop_seams();
    double wamo_start_delay_seconds = 2.0;  // before the WAMO run that follows a refresh
    double background_pause_seconds = 0.2;  // after each record of a WAMO or repair run
    // "Website bauen" is offered (a local developer installation, see website_build_unlocked).
    bool website_build_unlocked = false;
    // The observer's own stations (ORVANTA_STATIONS), read once when the window opens.
    OwnStationsSetting own_stations = own_stations_setting();
};

// What a window action's background part hands back: run on the window thread after the log
// lines it posted.
using WindowContinuation = std::function<void()>;

// Whether this installation offers "Website bauen" (a local developer installation).
bool website_build_unlocked();

class Session : public QObject {
    Q_OBJECT

public:
    explicit Session(SessionOptions options, QObject* parent = nullptr);
    ~Session() override;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // ---- State (window thread only) ----------------------------------------------------------
    // As last loaded or returned by a run, with the statistics that came with them.
    const std::vector<CacheRecord>& records() const { return *records_; }
    // The same records for a view that keeps them (the table's rows): the session never changes
    // records it has handed out, it changes a copy and the view takes that when it is told.
    std::shared_ptr<const std::vector<CacheRecord>> shared_records() const { return records_; }
    const RunStatistics& stats() const { return stats_; }
    // The own stations' figures of the records, worked out on a worker after every load, refresh
    // and WAMO run; inactive without own stations set.
    const std::shared_ptr<const OwnStationTable>& own_stations() const { return own_stations_; }
    // The session's current state of the record with the given record's MPEC (the given one when
    // it holds none).
    CacheRecord current_record(const CacheRecord& given) const;
    bool is_active(RunKind kind) const;
    // A WAMO reports or repair run is active.
    bool background_run_active() const { return is_active(RunKind::wamo) || is_active(RunKind::repair); }
    // Something may write into the cache: a refresh, a WAMO or repair run, the start-up load or a
    // website build.
    bool cache_in_use() const;
    const DesktopSeams& seams() const { return options_.seams; }
    bool website_build_offered() const { return options_.website_build_unlocked; }

    // ---- Records ------------------------------------------------------------------------------
    // Takes a new set of records and statistics (a load or a run's result); a start-up load begun
    // before it is then out of date.
    void replace_records(CacheContents contents);
    // "Cache laden": reads the cache file on the window thread; a failure keeps the records.
    void load_cache();
    // Takes the fields that changed between the two states of a record into every record with its
    // MPEC. `rebuild`: the views rebuild (sort and filters anew) instead of updating those rows.
    void apply_record_change(const CacheRecord& before, const CacheRecord& after, bool rebuild = false);

    // ---- Runs ---------------------------------------------------------------------------------
    // Takes the queue every 100 ms from `first_delay_ms` on, until shutdown.
    void start_polling(int first_delay_ms = 100);
    // The start-up load of the cache on a worker.
    void start_startup_load();
    void start_refresh(long count, std::optional<Instant> stop_before);
    // "Abbrechen": the refresh finishes as a complete intermediate state, a WAMO run stops after
    // its current report. "Unterbr.": the refresh stops leaving the cache as it was.
    void cancel();
    void interrupt();
    void start_wamo_reports(const std::vector<CacheRecord>& run_records, bool only_missing = true,
                            double initial_delay = 0);
    void start_repair();
    // "Website bauen": the website builder on a worker; only in a local developer installation.
    void build_website();
    // Runs `work` on a worker with a log that posts to the session's log; what it hands back runs
    // on the window thread after its log lines. Anything `work` throws is logged and announced as
    // a failure under the action's name.
    void run_in_background(std::string action_name, std::function<WindowContinuation(const LogFn& log)> work);
    // The close request: runs stop at their next step, the cache write in progress may finish,
    // Find_Orb processes are ended and the poll stops.
    void shutdown();

    // ---- Log, status and progress -------------------------------------------------------------
    // "[HH:MM:SS] message" for the log; the message for the status line.
    void log(const std::string& message);
    void set_progress(double value, double maximum = 100, std::optional<std::string> text = std::nullopt);
    void set_scan_counts(const QString& scanned, const QString& matches) { emit scan_counts(scanned, matches); }
    // Runs something on the window thread so that no exception leaves it: a failure is logged and
    // announced.
    void guarded(const char* what, const std::function<void()>& action);

signals:
    // The records were replaced or changed too widely for row updates: views rebuild.
    void records_replaced();
    // Fields of the records with these MPECs changed: views update those rows.
    void records_changed(const QStringList& mpecs);
    // Stamped log lines, each ending in a line break (the lines of one poll tick together).
    void log_appended(const QString& lines);
    void status_text(const QString& text);
    // The bar's position (clamped to 0 ... maximum, maximum at least 1) and its text.
    void progress(double value, double maximum, const QString& text);
    void scan_counts(const QString& scanned, const QString& matches);
    void run_state_changed(orvanta::RunKind kind, bool active);
    // The start-up found no cache: a refresh with the controls' count and date limit is wanted.
    void refresh_wanted();
    // New own-station figures arrived: the column "Eigene" and the filter "nur eigene" follow them.
    void own_stations_changed();
    // A website build is about to start (the plot choices are saved for its plots).
    void website_build_starting();
    // Something failed that the user must see in an "Orvanta" error box.
    void failure(const QString& text);

private:
    friend class testing::SessionProbe;

    void post(std::string kind, MessagePayload payload = {}) { queue_->post(std::move(kind), std::move(payload)); }
    // Applies every pending message, then polls again 100 ms later.
    void poll_queue();
    void apply_message(DesktopMessage& message);
    void append_log_line(const std::string& message);
    void flush_log_lines();
    void set_active(RunKind kind, bool active);
    void log_cache_audit();
    void schedule_progress_reset(int delay_ms);
    std::string scan_progress_text(double done, double total) const;
    void apply_record_updates(const WamoProgress& update);
    WorkerContext worker_context() const;

    void on_scan(const ScanProgress& scan);
    void on_done(LoadedRecords& loaded);
    void on_error(const FailureReport& failure);
    void on_startup_done(LoadedRecords& loaded);
    void on_startup_error(const FailureReport& failure);
    void on_wamo_update(WamoProgress& update);
    void on_wamo_done(WamoProgress& update);
    void on_own_stations(OwnStationsReady& ready);
    // Works the own stations' figures out anew for the current records (only with stations set).
    void renew_own_stations();
    void on_website_progress(const WebsiteProgress& website);
    void on_website_done(const std::string& start_page);
    void on_website_error(const FailureReport& failure);

    SessionOptions options_;
    // The records to change: a copy first while a view still holds the current ones.
    std::vector<CacheRecord>& records_for_change();

    std::shared_ptr<std::vector<CacheRecord>> records_ = std::make_shared<std::vector<CacheRecord>>();
    RunStatistics stats_;
    std::shared_ptr<const OwnStationTable> own_stations_ = std::make_shared<const OwnStationTable>();
    long own_stations_request_ = 0;  // the newest request; older answers are dropped
    // Number of record replacements so far; a start-up load that began before a newer result is
    // dropped when it arrives.
    long generation_ = 0;
    unsigned active_runs_ = 0;  // one bit per RunKind
    long wamo_update_count_ = 0;  // "wamo_update" messages since the run started
    std::optional<double> refresh_started_;  // monotonic start of the current refresh
    // Stop requests of the current runs (replaced when a run of their kind starts).
    std::shared_ptr<RefreshSignals> refresh_signals_ = std::make_shared<RefreshSignals>();
    std::shared_ptr<WamoSignals> wamo_signals_ = std::make_shared<WamoSignals>();
    std::shared_ptr<MessageQueue> queue_ = std::make_shared<MessageQueue>();
    std::shared_ptr<std::atomic<bool>> closing_ = std::make_shared<std::atomic<bool>>(false);
    // Log lines gathered during one poll tick, appended in one go.
    std::string pending_log_text_;
    std::string pending_status_;
    bool shut_down_ = false;
};

}  // namespace orvanta

Q_DECLARE_METATYPE(orvanta::RunKind)
