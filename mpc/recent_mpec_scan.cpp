#include "mpc/recent_mpec_scan.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <utility>

#include "core/error.hpp"
#include "core/folder_sync_batch.hpp"
#include "core/paths.hpp"
#include "core/settings.hpp"
#include "core/translate.hpp"
#include "formatting/value_format.hpp"
#include "mpc/mpec_identifiers.hpp"
#include "mpc/page_address.hpp"
#include "mpc/page_fetch.hpp"
#include "mpc/recent_mpecs.hpp"
#include "mpc/scan_reasons.hpp"
#include "mpc/scan_report.hpp"

namespace orvanta {

namespace {

constexpr size_t INDEX_LIMIT = 100;
constexpr std::string_view RECENT_MPECS_CACHE_FILE = "cache/raw/RecentMPECs.html";

// How many pages the walk tries at most to find one loadable predecessor: max(500, min(5000,
// 2 * limit)), written so that a huge limit cannot overflow.
long scan_try_budget(long limit) {
    return std::max(500L, 2 * std::min(2500L, limit));
}

std::string date_limit_reason(std::string_view mpec, Instant listed, Instant limit) {
    return fmt::format("Datumsgrenze erreicht bei {}: {} < {}.", mpec, format_datetime(iso_text(listed)),
                       format_datetime(iso_text(limit)));
}

// One run of the scan: the entries collected, the skipped items, the stop reason.
class Scan {
public:
    explicit Scan(const RecentMpecScanOptions& options)
        : options_(options),
          limit_(static_cast<size_t>(std::max(0L, options.limit))),
          resume_(options.limit, options.stop_before) {}

    RecentMpecScan run();

private:
    bool cancelled() const { return options_.cancel && options_.cancel->load(); }
    void log(const std::string& line) const { options_.log(line); }
    void report_progress() const {
        if (options_.progress) options_.progress(static_cast<long>(entries_.size()), options_.limit);
    }
    void save() { resume_.write(entries_, skipped_, stop_reason_); }
    void stop(std::string reason) {
        stop_reason_ = std::move(reason);
        log(shown_scan_reason(stop_reason_));
    }
    void stop_cancelled() {
        stop(fmt::format("Unterbrochen nach {}/{} geladenen MPECs.", entries_.size(), options_.limit));
    }
    // The page could not be loaded: listed, logged and saved.
    void skip_failed(const RecentMpec& entry, const OrvantaError& error) {
        skipped_.push_back({entry.mpec, entry.link, stored_scan_reason(error.what())});
        log(trf(SKIPPED_MPEC_LOG, entry.mpec, error.what()));
        save();
    }
    void keep(const RecentMpec& entry, const std::string& page) {
        result_.loaded_pages.insert(entry.mpec);
        if (!options_.keep_page || options_.keep_page(entry)) result_.pages[entry.mpec] = page;
    }
    bool apply_index_date_limit();
    bool take_up_resume(size_t index_count, const std::string& newest);
    void retry_failed_pages();
    std::optional<RecentMpec> cursor_predecessor(const RecentMpec& cursor);
    std::optional<std::pair<RecentMpec, std::string>> load_predecessor(RecentMpec predecessor);
    void walk();
    RecentMpecScan finish();

    const RecentMpecScanOptions& options_;
    const size_t limit_;
    ScanResumeWriter resume_;
    std::vector<RecentMpec> entries_;
    std::vector<ScanSkippedItem> skipped_;
    std::string stop_reason_;
    RecentMpecScan result_;
    // The pages the walk stores: their folder is flushed once per batch and when the scan ends.
    FolderSyncBatch new_pages_{{at_root(HTML_CACHE_DIR)}};
    // The page of the walk's cursor when the walk loaded it: always the last page loaded.
    std::optional<std::pair<std::string, std::string>> cursor_page_;
};

// Drops the index entries from the first one listed before the date limit on; true if one was.
bool Scan::apply_index_date_limit() {
    if (!options_.stop_before) return false;
    for (size_t i = 0; i < entries_.size(); ++i) {
        const auto listed = parse_listed_mpec_date(entries_[i].listed_date);
        if (listed && *listed < *options_.stop_before) {
            stop(date_limit_reason(entries_[i].mpec, *listed, *options_.stop_before));
            entries_.resize(i);
            return true;
        }
    }
    return false;
}

// True when the stored scan was taken up.
bool Scan::take_up_resume(size_t index_count, const std::string& newest) {
    ScanResume stored = load_scan_resume(options_.limit, options_.stop_before, newest);
    if (stored.entries.size() <= index_count) return false;
    log(trf("Resume scan state loaded: {} MPECs from {}.", stored.entries.size(),
                    relative_to_root(at_root(SCAN_RESUME_FILE))));
    entries_ = std::move(stored.entries);
    // Pages noted under another ORVANTA_BASE_URL are asked for, and reported, on today's server.
    for (ScanSkippedItem& item : stored.skipped) item.url = address_on_base(item.url);
    skipped_.insert(skipped_.end(), std::make_move_iterator(stored.skipped.begin()),
                    std::make_move_iterator(stored.skipped.end()));
    return true;
}

// Pages an earlier scan skipped because the server failed (an error answer, a broken connection,
// a time-out) are asked for again: each one that loads now takes its place in the chain, and its
// skipped items go. A page the server does not have (404, 410) is not asked for again, and
// neither is a computed predecessor. Pages beyond the last entry are left to the walk.
void Scan::retry_failed_pages() {
    const auto passing_failure = [](const ScanSkippedItem& item) {
        return !item.reason.starts_with(COMPUTED_PREDECESSOR_REASON) && item.reason.find("(HTTP 404") == std::string::npos &&
               item.reason.find("(HTTP 410") == std::string::npos;
    };
    std::vector<ScanSkippedItem> failed;
    std::set<std::string> seen;
    for (const ScanSkippedItem& item : skipped_) {
        if (passing_failure(item) && seen.insert(item.mpec).second) failed.push_back(item);
    }
    bool changed = false;
    for (const ScanSkippedItem& item : failed) {
        const auto key = mpec_sort_key(item.mpec);
        if (!key) continue;
        // Its place: its own entry (a cursor whose page failed stays in the list), else before the
        // first older entry; not before the newest and not after the last.
        const auto own = std::find_if(entries_.begin(), entries_.end(),
                                      [&](const RecentMpec& entry) { return entry.mpec == item.mpec; });
        const auto older = std::find_if(entries_.begin(), entries_.end(), [&](const RecentMpec& entry) {
            const auto entry_key = mpec_sort_key(entry.mpec);
            return entry_key && *entry_key < *key;
        });
        if (own == entries_.end() && (older == entries_.begin() || older == entries_.end())) continue;
        if (cancelled()) {
            stop_cancelled();
            break;
        }
        const RecentMpec requested{item.mpec, "", item.url, ""};
        std::string page;
        try {
            page = load_mpec_page(requested, options_.log);
        } catch (const OrvantaError& error) {
            log(trf(STILL_SKIPPED_MPEC_LOG, item.mpec, error.what()));
            continue;
        }
        RecentMpec summary = parse_mpec_summary_from_page(page, requested.link, requested.mpec);
        const auto named = parse_previous_mpec_link(page);
        const std::string computed_reason = fmt::format("Berechneter Vorgaenger nach Fehler bei {}", item.mpec);
        std::erase_if(skipped_, [&](const ScanSkippedItem& other) {
            if (other.mpec == item.mpec) return passing_failure(other);
            // The predecessor computed after the failure is the one the page names now.
            return other.reason == computed_reason && named && named->mpec == other.mpec;
        });
        log(trf("MPEC {} that could not be loaded before is now loaded.", item.mpec));
        keep(summary, page);
        if (own == entries_.end()) entries_.insert(older, std::move(summary));
        changed = true;
    }
    if (changed) {
        if (entries_.size() > limit_) entries_.resize(limit_);
        save();
    }
}

// The MPEC before the cursor: named by its page, else computed. No value ends the chain.
std::optional<RecentMpec> Scan::cursor_predecessor(const RecentMpec& cursor) {
    std::string page;
    if (cursor_page_ && cursor_page_->first == cursor.mpec) {
        page = std::move(cursor_page_->second);
        cursor_page_.reset();
    } else {
        try {
            page = load_mpec_page(cursor, options_.log);
        } catch (const OrvantaError& error) {
            skip_failed(cursor, error);
            auto computed = fallback_previous_mpec_link(cursor, options_.log);
            if (computed) {
                skipped_.push_back({computed->mpec, computed->link,
                                    fmt::format("Berechneter Vorgaenger nach Fehler bei {}", cursor.mpec)});
            }
            return computed;
        }
        keep(cursor, page);
    }
    if (auto named = parse_previous_mpec_link(page)) return named;
    auto computed = fallback_previous_mpec_link(cursor, options_.log);
    if (computed) {
        skipped_.push_back({computed->mpec, computed->link, fmt::format("Berechneter Vorgaenger von {}", cursor.mpec)});
    }
    return computed;
}

// The first loadable page from the predecessor back, within the try budget; none when the walk
// has to stop (cancelled, chain ended, budget spent).
std::optional<std::pair<RecentMpec, std::string>> Scan::load_predecessor(RecentMpec predecessor) {
    const long budget = scan_try_budget(options_.limit);
    for (long attempt = 0; attempt < budget; ++attempt) {
        if (cancelled()) {
            stop_cancelled();
            return std::nullopt;
        }
        try {
            std::string page = load_mpec_page(predecessor, options_.log);
            return std::make_pair(std::move(predecessor), std::move(page));
        } catch (const OrvantaError& error) {
            skip_failed(predecessor, error);
        }
        auto computed = fallback_previous_mpec_link(predecessor, options_.log);
        if (!computed) {
            stop(fmt::format("MPEC-Kette endet nach {}; kein weiterer berechenbarer Vorgaenger.", predecessor.mpec));
            return std::nullopt;
        }
        skipped_.push_back({computed->mpec, computed->link,
                            fmt::format("Berechneter Vorgaenger nach Fehler bei {}", predecessor.mpec)});
        predecessor = std::move(*computed);
    }
    return std::nullopt;
}

void Scan::walk() {
    while (entries_.size() < limit_) {
        if (cancelled()) {
            stop_cancelled();
            return;
        }
        const RecentMpec cursor = entries_.back();
        auto predecessor = cursor_predecessor(cursor);
        if (!predecessor) {
            stop(fmt::format("MPEC-Kette endet bei {}; kein Vorher-Link und kein berechenbarer Vorgaenger.",
                             cursor.mpec));
            return;
        }
        auto loaded = load_predecessor(std::move(*predecessor));
        if (!loaded) return;
        auto& [requested, page] = *loaded;
        RecentMpec summary = parse_mpec_summary_from_page(page, requested.link, requested.mpec);
        if (options_.stop_before) {
            const auto listed = parse_listed_mpec_date(summary.listed_date);
            if (listed && *listed < *options_.stop_before) {
                stop(date_limit_reason(summary.mpec, *listed, *options_.stop_before));
                return;
            }
        }
        keep(summary, page);
        cursor_page_.emplace(summary.mpec, std::move(page));
        entries_.push_back(std::move(summary));
        save();
        report_progress();
    }
}

RecentMpecScan Scan::finish() {
    new_pages_.flush();
    if (entries_.size() > limit_) entries_.resize(limit_);
    resume_.finish(entries_, skipped_, stop_reason_);
    write_scan_report(options_.limit, options_.stop_before, entries_, skipped_, stop_reason_);
    result_.entries = std::move(entries_);
    return std::move(result_);
}

RecentMpecScan Scan::run() {
    const std::string index =
        fetch_text_cached(recent_mpecs_url(), at_root(RECENT_MPECS_CACHE_FILE), false, options_.log);
    if (cancelled()) {
        log(tr("Download of the MPEC chain was stopped before the recent-MPEC evaluation."));
        return {};
    }
    entries_ = parse_recent_mpecs(index, std::min(limit_, INDEX_LIMIT));
    const std::string newest = entries_.empty() ? std::string() : entries_.front().mpec;
    apply_index_date_limit();
    if (entries_.empty()) {
        finish();
        return {};
    }
    if (stop_reason_.empty() && take_up_resume(entries_.size(), newest)) retry_failed_pages();
    report_progress();
    if (entries_.size() < limit_ && stop_reason_.empty()) walk();
    return finish();
}

}  // namespace

RecentMpecScan load_recent_mpecs(const RecentMpecScanOptions& options) {
    return Scan(options).run();
}

}  // namespace orvanta
