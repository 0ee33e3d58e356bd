#pragma once
// The one channel from background work into the window: an unbounded first-in-first-out queue of
// (kind, payload) messages. Any thread posts; only the window thread takes, a snapshot of all
// pending messages at a time.
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/json_io.hpp"
#include "mpec_analysis/own_stations.hpp"
#include "record_store/cache_store.hpp"

namespace orvanta {

// "scan": six values, or three (scanned, total, matches) when `bar` is absent.
struct ScanProgress {
    struct Bar {
        long done = 0;
        long total = 0;
        std::string label;
    };
    long scanned = 0;
    long total = 0;
    long matches = 0;
    std::optional<Bar> bar;
};

// "done" and "startup_done": what a refresh or the start-up load brings. `generation` is the
// number of record replacements the window had made when the work started (a start-up load that
// arrives after a newer result is dropped); `interrupted` marks a refresh stopped without writing.
struct LoadedRecords {
    CacheContents contents;
    long generation = 0;
    bool interrupted = false;
};

// "error", "startup_error", "website_error": the failure's text and its details for the log.
struct FailureReport {
    std::string message;
    std::string details;
};

// "startup_progress".
struct StartupProgress {
    double percent = 0;
    std::string text;
};

// "website_progress".
struct WebsiteProgress {
    long done = 0;
    long total = 0;
};

// "wamo_update" and "wamo_done": the line for the log, the records' changed fields, statistics
// values to take over, and whether the run's cache write failed.
struct WamoProgress {
    std::string text;
    std::vector<RecordFieldUpdate> updates;
    RunStatistics stats_updates;
    bool write_failed = false;

    WamoProgress() = default;
    explicit WamoProgress(std::string line, std::vector<RecordFieldUpdate> changes = {},
                          RunStatistics stats_keys = {}, bool failed = false)
        : text(std::move(line)), updates(std::move(changes)), stats_updates(std::move(stats_keys)), write_failed(failed) {}
};

// "own_stations": the own stations' figures worked out for the records of one request; only the
// newest request's figures are taken.
struct OwnStationsReady {
    long request = 0;
    std::shared_ptr<const OwnStationTable> table;
};

// "window_call": what a window action that ran on a worker does with its result on the window
// thread (a detail window's record update and window), after the log lines posted before it.
struct WindowCall {
    std::function<void()> apply;
};

using MessagePayload = std::variant<std::monostate, std::string, ScanProgress, LoadedRecords, FailureReport,
                                    StartupProgress, WebsiteProgress, WamoProgress, OwnStationsReady, WindowCall>;

struct DesktopMessage {
    std::string kind;
    MessagePayload payload;
};

class MessageQueue {
public:
    // Called on the posting thread before a message is queued; set before any worker starts (tests
    // use it to hold a worker at a chosen step).
    void set_on_post(std::function<void(const DesktopMessage&)> on_post) { on_post_ = std::move(on_post); }

    void post(std::string kind, MessagePayload payload = {});
    // Every message posted so far, in arrival order; the queue is empty afterwards.
    std::deque<DesktopMessage> take_all();

private:
    std::function<void(const DesktopMessage&)> on_post_;
    mutable std::mutex mutex_;
    std::deque<DesktopMessage> messages_;
};

}  // namespace orvanta
