#include "record_store/cache_stats.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "core/json_numbers.hpp"
#include "core/paths.hpp"
#include "core/storage_stats.hpp"
#include "core/text.hpp"
#include "mpc/scan_resume.hpp"

namespace orvanta {

std::optional<long> stat_whole_number(const Json& stats, const std::string& key) {
    if (!stats.is_object()) return 0;
    const auto it = stats.find(key);
    if (it == stats.end() || it->is_null()) return 0;
    if (it->is_boolean()) return it->get<bool>() ? 1 : 0;
    if (it->is_string() && trim(it->get_ref<const std::string&>()).empty()) return 0;
    return json_whole(*it);
}

namespace {

bool is_zero_like(const Json& value) {
    if (value.is_null()) return true;
    if (value.is_boolean()) return !value.get<bool>();
    if (value.is_number()) return value.get<double>() == 0.0;
    if (value.is_string()) return value.get_ref<const std::string&>().empty();
    return false;
}

// The first non-zero, non-empty value among the keys, read as a whole number (0 if none, or if it
// is not a number).
long first_count(const Json& stats, std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        const auto it = stats.find(key);
        if (it == stats.end() || is_zero_like(*it)) continue;
        return stat_whole_number(stats, key).value_or(0);
    }
    return 0;
}

}  // namespace

Json normalize_cache_stats(const std::vector<CacheRecord>& records, const Json& stats) {
    Json result = stats.is_object() ? stats : Json::object();
    const long pages = count_files(at_root(HTML_CACHE_DIR), "*.html");
    const long wamo = count_files(at_root(WAMO_CACHE_DIR), "*.json");
    const long findorb = count_dirs(at_root(FINDORB_CACHE_DIR));
    const ScanResumeSummary resume = scan_resume_summary();
    const long count = static_cast<long>(records.size());

    result["cache_total_records"] = count;
    result["matched_mpecs_cached"] = count;
    result["cached_mpec_pages"] = pages;
    result["cached_wamo_files"] = wamo;
    result["cached_findorb_objects"] = findorb;
    result["scan_skipped_count"] =
        std::max(stat_whole_number(result, "scan_skipped_count").value_or(0), resume.skipped_count);
    result["scan_resume_loaded_count"] = resume.loaded_count;
    const auto stored_pages = result.find("all_mpec_pages_cached");
    const long stored_all =
        stored_pages != result.end() && stored_pages->is_number() ? json_whole(*stored_pages).value_or(0) : 0;
    result["all_mpec_pages_cached"] = std::max(stored_all, pages);
    const auto scanned = result.find("recent_mpecs_scanned");
    const bool scanned_usable = scanned != result.end() && scanned->is_number() && scanned->get<double>() > 0;
    if (!scanned_usable && pages > 0) {
        result["recent_mpecs_scanned"] = pages;
        result["scan_count_repaired_from_cache"] = true;
    }
    return result;
}

Json merge_cache_stats(const Json& stored, const Json& run, long incoming_count, long merged_count) {
    static constexpr std::array<const char*, 7> largest_ever{
        "scan_skipped_count",         "recent_mpecs_scanned",         "requested_mpec_limit",
        "all_mpec_pages_cached",      "previous_designation_rows",    "previous_designation_queries",
        "previous_designation_query_hits",
    };
    Json merged = stored.is_object() ? stored : Json::object();
    const Json run_stats = run.is_object() ? run : Json::object();
    const auto run_cancelled = run_stats.find("cancelled");
    const bool cancelled = run_cancelled != run_stats.end() && run_cancelled->is_boolean() && run_cancelled->get<bool>();
    const bool cancelled_and_empty = cancelled && incoming_count == 0;

    for (auto it = run_stats.begin(); it != run_stats.end(); ++it) {
        const std::string& key = it.key();
        const bool counter = std::find_if(largest_ever.begin(), largest_ever.end(),
                                          [&](const char* name) { return key == name; }) != largest_ever.end();
        if (counter) {
            const auto old_value = stat_whole_number(merged, key);
            const auto new_value = stat_whole_number(run_stats, key);
            if (old_value && new_value) {
                merged[key] = std::max(*old_value, *new_value);
            } else if (!cancelled_and_empty) {
                merged[key] = it.value();
            }
        } else if (!(cancelled_and_empty && is_zero_like(it.value()))) {
            merged[key] = it.value();
        }
    }

    const auto run_value = [&](const char* key) -> const Json* {
        const auto found = run_stats.find(key);
        return found == run_stats.end() ? nullptr : &*found;
    };
    if (const Json* limit = run_value("requested_mpec_limit")) {
        merged["last_run_requested_mpec_limit"] = *limit;
    } else if (merged.contains("requested_mpec_limit")) {
        merged["last_run_requested_mpec_limit"] = merged["requested_mpec_limit"];
    } else {
        merged["last_run_requested_mpec_limit"] = "";
    }
    const Json* scanned = run_value("recent_mpecs_scanned");
    merged["last_run_recent_mpecs_scanned"] = scanned ? *scanned : Json("");
    merged["last_run_matched_mpecs"] = incoming_count;
    const Json* matched = run_value("matched_mpecs_cached");
    merged["last_run_matched_mpecs_cached"] = matched ? *matched : Json(incoming_count);
    merged["last_run_cancelled"] = cancelled;
    merged["cache_total_records"] = merged_count;
    merged["matched_mpecs_cached"] = merged_count;
    merged["cache_preserved_records"] = std::max(0L, merged_count - incoming_count);
    return merged;
}

std::string cache_status_label(const std::optional<Json>& stats) {
    const auto value = [&](const char* key, const auto& count_now) -> std::string {
        if (stats && stats->is_object()) {
            const auto it = stats->find(key);
            if (it != stats->end()) return it->is_string() ? it->get<std::string>() : it->dump();
        }
        return std::to_string(count_now());
    };
    return fmt::format("Cache: MPEC-Seiten {}, WAMO {}, Find_Orb {}",
                       value("cached_mpec_pages", [] { return count_files(at_root(HTML_CACHE_DIR), "*.html"); }),
                       value("cached_wamo_files", [] { return count_files(at_root(WAMO_CACHE_DIR), "*.json"); }),
                       value("cached_findorb_objects", [] { return count_dirs(at_root(FINDORB_CACHE_DIR)); }));
}

std::string hit_rate_label(const std::optional<Json>& stats) {
    if (!stats || !stats->is_object()) return "Trefferquote: -";
    const long pages = first_count(*stats, {"cached_mpec_pages", "all_mpec_pages_cached", "recent_mpecs_scanned"});
    const long hits = first_count(*stats, {"matched_mpecs_cached", "cache_total_records"});
    if (pages <= 0) return "Trefferquote: -";
    return fmt::format("Trefferquote: {}/{} ({:.1f} Prozent)", hits, pages,
                       static_cast<double>(hits) * 100.0 / static_cast<double>(pages));
}

std::vector<std::string> cache_audit_lines(const std::vector<CacheRecord>& records, const Json& stats) {
    const Json normalized = normalize_cache_stats(records, stats);
    const long record_count = static_cast<long>(records.size());
    const auto pages_value = stat_whole_number(normalized, "cached_mpec_pages");
    std::vector<std::string> lines;
    lines.push_back(fmt::format("Cache-Audit: {} Treffer-Datensaetze, {} gecachte MPEC-Seiten.", record_count,
                                normalized.value("cached_mpec_pages", Json(0)).dump()));
    lines.push_back(hit_rate_label(normalized));
    // The counter note stands exactly when normalising had to repair the scan counter from the
    // cached pages (it was missing or not above 0).
    const auto repaired = normalized.find("scan_count_repaired_from_cache");
    if (repaired != normalized.end() && repaired->is_boolean() && repaired->get<bool>()) {
        lines.emplace_back(
            "Cache-Audit: Scan-Zaehler war kleiner als die vorhandenen MPEC-Seiten und wurde aus dem Cache repariert.");
    }
    const long pages = pages_value.value_or(0);
    if (record_count > 0 && pages > 2 * record_count) {
        lines.emplace_back(
            "Cache-Audit: Das ist normal: Die Tabelle enthaelt nur NEOCP/PCCP-Treffer, nicht jede geladene MPEC-Seite.");
    }
    return lines;
}

}  // namespace orvanta
