#pragma once
// The workers of the session's background runs. Each runs on its own thread and never touches the
// window: it gets copies, reports through the queue and always posts its closing message
// ("startup_done"/"startup_error", "done"/"error", "wamo_done", "website_done"/"website_error";
// the own stations' worker "own_stations", or a log line when it failed).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/records.hpp"
#include "core/timestamps.hpp"
#include "desktop/session/message_queue.hpp"
#include "desktop/session/run_signals.hpp"

namespace orvanta {

// Reads the cache file for the start-up; `generation` is the session's when the load began.
void startup_worker(WorkerContext context, long generation);
// A refresh of `count` MPECs, back to `stop_before` at most.
void refresh_worker(WorkerContext context, std::shared_ptr<RefreshSignals> stop, long count,
                    std::optional<Instant> stop_before, long generation);
// The WAMO reports of the pending records, after `initial_delay` seconds.
void wamo_reports_worker(WorkerContext context, std::shared_ptr<WamoSignals> stop, std::vector<CacheRecord> pending,
                         double initial_delay);
// The missing WAMO reports and Find_Orb outputs of the pending records.
void repair_missing_artifacts_worker(WorkerContext context, std::shared_ptr<WamoSignals> stop,
                                     std::vector<CacheRecord> all_records, std::vector<CacheRecord> pending);
// The own stations' figures of the records, from their cached pages and WAMO answers.
void own_stations_worker(const std::shared_ptr<MessageQueue>& queue, std::vector<std::string> stations,
                         std::vector<CacheRecord> records, long request);
// The local website from the current cache.
void website_worker(const std::shared_ptr<MessageQueue>& queue);

}  // namespace orvanta
