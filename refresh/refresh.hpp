#pragma once
// The refresh: the one operation that fills the cache.
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <string_view>

#include "core/log.hpp"
#include "core/timestamps.hpp"
#include "core/translate.hpp"
#include "record_store/cache_store.hpp"

namespace orvanta {

// The phases of a run, in their order, as the progress names them.
enum class RefreshPhase { loaded, checking, scanned, cached, analysed };

// The phase's label in the language in use ("Scanned", "Analysed" ...): the progress's sixth value.
const char* refresh_phase_label(RefreshPhase phase);

// The log lines that tell of a problem the run went on from (the terminal's quiet mode keeps them);
// a page that could not be loaded is logged as mpc's SKIPPED_MPEC_LOG.
inline constexpr const char* REFRESH_SEARCH_INDEX_NOT_WRITTEN =
    N_("Warning: the index of the stored search answers was not written: {}");
inline constexpr const char* REFRESH_FEWER_MPECS = N_("Warning: {} MPECs were asked for, only {} were loaded.");

// Progress in six values: scanned, total, matches, bar_done, bar_total, label.
using RefreshProgressFn =
    std::function<void(long scanned, long total, long matches, long bar_done, long bar_total, std::string_view label)>;

struct RefreshOptions {
    LogFn log = log_noop;
    long mpec_count = 200;
    // Set by another thread to stop at the next check point.
    const std::atomic<bool>* cancel = nullptr;
    // Read once the stop is acted on: true (or none given) writes the partial result, false keeps
    // the cache file untouched.
    const std::atomic<bool>* commit_on_cancel = nullptr;
    // Set to true when the run was stopped and, by the decision it read, left the cache file as it
    // was. Callers use this rather than reading the flags again: they may change after the read.
    bool* kept_cache_untouched = nullptr;
    RefreshProgressFn progress;
    std::optional<Instant> stop_before;  // MPECs listed before this are not wanted
    // The pause after each search of the previous designations that reached the MPC, to spare
    // its server; a benchmark against a local fake server leaves it out.
    std::chrono::milliseconds search_pause{50};
};

// Returns the records and statistics the caller shall show: normally the merged cache content.
CacheContents refresh_cache(const RefreshOptions& options = {});

}  // namespace orvanta
