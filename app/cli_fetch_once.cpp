/*
 * Runs one cache refresh from the command line and prints a summary of it. The refresh's log and
 * progress callbacks are wired either to a TerminalScreen, when output is a terminal, or to plain
 * lines on the stream. Informational lines are dropped under quiet. After the refresh it prints
 * the scanned count, the cached count, the cache path and at most ten records.
 */
#include "app/cli_fetch_once.hpp"

#include <fmt/format.h>
#include <fmt/ostream.h>

#include <algorithm>
#include <optional>

#include "app/cli_log_kind.hpp"
#include "app/cli_terminal_screen.hpp"
#include "refresh/refresh.hpp"
#include "core/paths.hpp"
#include "core/translate.hpp"
#include "formatting/value_format.hpp"

namespace orvanta {

int cli_fetch_once(long mpec_count, std::ostream& out, const FetchOnceOutput& how) {
    RefreshOptions options;
    options.mpec_count = mpec_count;
    // Optional, so a screen exists only for terminals; if refresh_cache throws, its destructor
    // still erases the progress line.
    std::optional<TerminalScreen> screen;
    if (how.terminal) screen.emplace(out, how.terminal_width);
    options.log = [&](std::string_view line) {
        if (how.quiet && log_line_kind(line) == LogLineKind::info) return;
        if (screen) {
            screen->log_line(line);
        } else {
            out << line << '\n' << std::flush;
        }
    };
    if (screen && !how.quiet) {
        // Without a screen, or under quiet, no progress callback is set; the fourth and fifth
        // report values are ignored.
        options.progress = [&](long scanned, long total, long matches, long, long, std::string_view label) {
            screen->progress(scanned, total, matches, label);
        };
    }
    const CacheContents result = refresh_cache(options);
    // The progress line is erased before the summary, so the summary does not start on its row.
    if (screen) screen->clear();

    const FieldValue& scanned = result.stats.recent_mpecs_scanned;
    // Uses the field's text when it has one, otherwise its JSON form; empty when the field is
    // absent.
    const std::string examined = scanned.present() ? scanned.text().value_or(scanned.json().dump()) : "";
    out << '\n';
    // TRANSLATORS: the summary after --fetch-once: three lines whose values stand in one column.
    out << trf("Scanned: {} MPECs", examined) << '\n';
    const size_t cached = result.records.size();
    out << trf_n("Cached:  {} MPEC", "Cached:  {} MPECs", cached, cached) << '\n';
    out << trf("Cache:   {}", at_root(CACHE_FILE).string()) << '\n';
    const size_t shown = std::min<size_t>(10, result.records.size());
    for (size_t i = 0; i < shown; ++i) {
        const CacheRecord& record = result.records[i];
        fmt::print(out, "{:<10} {:<16} Obs={:>3} PD-EB={:>8} PD-LB={:>8}\n", record.mpec, record.object_name,
                   record.observation_count, format_number(record.days_pub_minus_first),
                   format_number(record.days_pub_minus_last));
    }
    out.flush();
    return 0;
}

}  // namespace orvanta
