/*
 * Lists the cache areas a user may clear, measures them and deletes a selection.
 * cache_clear_options builds the five areas and takes the report entries from a listing of
 * reports/ made at that moment. cache_clear_selection and all_cache_area_paths flatten the areas
 * into one path list. measure_cache_areas sizes each distinct path once. clear_cache_paths deletes
 * a list while holding the cache write lock, and cache_clear_log_line words the outcome.
 */
#include "record_store/cache_clearing.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <optional>
#include <system_error>

#include "core/error.hpp"
#include "core/log.hpp"
#include "core/paths.hpp"
#include "core/translate.hpp"
#include "mpc/scan_resume.hpp"
#include "record_store/cache_lock.hpp"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

// The entries of reports/ by name: those that begin with the WAMO report prefix (any kind), and
// the plain files that do not.
struct ReportEntries {
    std::vector<fs::path> wamo;
    std::vector<fs::path> other_files;
};

ReportEntries list_report_entries() {
    ReportEntries entries;
    const fs::path folder = at_root(REPORT_DIR);
    std::error_code error;
    std::vector<std::pair<std::string, fs::directory_entry>> listing;
    // A folder that cannot be read, or an error part way through, leaves the listing empty or
    // partial, with no message.
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        listing.emplace_back(it->path().filename().string(), *it);
    }
    // The order of a directory listing is unspecified, so sorting by name gives the same entries
    // in the same order on every call.
    std::sort(listing.begin(), listing.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [name, entry] : listing) {
        std::error_code type_error;
        // Entries with the WAMO prefix join the WAMO area whatever their kind, folders and links
        // included. The others count only as regular files that are not links.
        if (name.starts_with(WAMO_REPORT_PREFIX)) {
            entries.wamo.push_back(entry.path());
        } else if (entry.is_regular_file(type_error) && !entry.is_symlink(type_error)) {
            entries.other_files.push_back(entry.path());
        }
    }
    return entries;
}

void append_all(std::vector<fs::path>& into, const std::vector<fs::path>& paths) {
    into.insert(into.end(), paths.begin(), paths.end());
}

}  // namespace

std::vector<CacheArea> cache_clear_options() {
    ReportEntries reports = list_report_entries();
    // The WAMO cache folder comes first, then the WAMO reports in name order.
    std::vector<fs::path> wamo_paths{at_root(WAMO_CACHE_DIR)};
    wamo_paths.insert(wamo_paths.end(), reports.wamo.begin(), reports.wamo.end());
    return {
        {"index",
         tr("Main cache and scan state"),
         {at_root(CACHE_FILE), at_root(SCAN_RESUME_FILE), at_root(PLOT_PRESET_FILE)}},
        {"raw", tr("MPEC and raw data"), {at_root(RAW_CACHE_DIR), at_root(HTML_CACHE_DIR)}},
        {"wamo", tr("WAMO cache and WAMO reports"), std::move(wamo_paths)},
        {"findorb", tr("Find_Orb cache"), {at_root(FINDORB_CACHE_DIR)}},
        {"reports", tr("Other reports"), std::move(reports.other_files)},
    };
}

std::vector<fs::path> all_cache_area_paths(const std::vector<CacheArea>& areas) {
    return cache_clear_selection(areas, std::vector<bool>(areas.size(), true));
}

std::vector<fs::path> cache_clear_selection(const std::vector<CacheArea>& areas, const std::vector<bool>& ticked) {
    std::vector<fs::path> selected;
    // Stops at the shorter vector, so an area without a tick counts as not ticked. Example: three
    // areas and ticks {true} select only the first area's paths.
    for (size_t i = 0; i < areas.size() && i < ticked.size(); ++i) {
        if (ticked[i]) append_all(selected, areas[i].paths);
    }
    return unique_existing_paths(selected);
}

std::string cache_clear_backups_text(const BackupFolderSummary& backups) {
    return trf("Backups of the cache file (cache/backups, kept): {}.", backup_summary_text(backups));
}

CacheAreaSizes measure_cache_areas(const std::vector<CacheArea>& areas) {
    // Every distinct path is measured once; areas that share a path share its figures.
    std::map<fs::path, StorageStats> measured;
    // References into a std::map stay valid when other elements are inserted, so the returned
    // reference survives later calls.
    const auto measure = [&](const fs::path& path) -> const StorageStats& {
        auto found = measured.find(path);
        if (found == measured.end()) found = measured.emplace(path, folder_storage_stats({path})).first;
        return found->second;
    };
    const auto add = [](StorageStats& total, const StorageStats& part) {
        total.total_bytes += part.total_bytes;
        total.file_count += part.file_count;
        total.existing.insert(total.existing.end(), part.existing.begin(), part.existing.end());
    };
    CacheAreaSizes sizes;
    for (const auto& area : areas) {
        StorageStats area_stats;
        for (const auto& path : unique_existing_paths(area.paths)) add(area_stats, measure(path));
        sizes.areas.push_back(std::move(area_stats));
    }
    // The total is taken over the paths of all areas without repetitions. A 5 MB folder shared by
    // two areas adds 5 MB to each area but only 5 MB to everything.
    for (const auto& path : all_cache_area_paths(areas)) add(sizes.everything, measure(path));
    sizes.backups = backup_folder_summary();
    return sizes;
}

CacheClearResult clear_cache_paths(const std::vector<fs::path>& selection, std::chrono::milliseconds lock_wait) {
    CacheClearResult result;
    // Kept in an optional so that a constructor throwing after the wait can be caught and turned
    // into a refusal. The lock is released when the function returns, after the folders are
    // created again.
    std::optional<CacheWriteLock> lock;
    try {
        lock.emplace(log_noop, lock_wait);
    } catch (const OrvantaError& error) {
        result.refusals.emplace_back(error.what());
        return result;
    }
    // Catching per path lets the remaining paths still be deleted after one is refused.
    const auto remove = [&](const fs::path& path) {
        try {
            const CacheRemoval removal = safe_remove_cache_path(path);
            result.removal.removed += removal.removed;
            result.removal.failed += removal.failed;
        } catch (const OrvantaError& error) {
            result.refusals.emplace_back(error.what());
        }
    };
    for (const auto& path : selection) {
        remove(path);
        // The resume file's journal only means something beside it, and goes with it.
        std::error_code error;
        // The error_code form of exists does not throw; when the check fails, the journal is
        // treated as absent.
        if (path == at_root(SCAN_RESUME_FILE) && fs::exists(at_root(SCAN_RESUME_JOURNAL_FILE), error)) {
            remove(at_root(SCAN_RESUME_JOURNAL_FILE));
        }
    }
    // Runs before the lock is released.
    ensure_cache_dirs();
    return result;
}

std::string cache_clear_log_line(const std::vector<fs::path>& selection, long failed) {
    constexpr size_t SHOWN = 8;
    std::string names;
    for (size_t i = 0; i < selection.size() && i < SHOWN; ++i) {
        if (i > 0) names += ", ";
        fs::path path = selection[i];
        // A path that ends in a separator has an empty filename, so the name of its parent folder
        // is shown instead.
        if (!path.has_filename()) path = path.parent_path();
        names += path.filename().string();
    }
    std::string more;
    // TRANSLATORS: follows the names of the first eight cleared paths.
    if (selection.size() > SHOWN) more = trf(" and {} more", selection.size() - SHOWN);
    // TRANSLATORS: the names of the cleared paths, then " and {} more" or nothing.
    if (failed <= 0) return trf("Cache areas cleared: {}{}.", names, more);
    // `failed` chooses the plural form and also fills the count.
    return trf_n("Cache areas only partly cleared: {}{}; {} entry could not be deleted.",
                 "Cache areas only partly cleared: {}{}; {} entries could not be deleted.",
                 static_cast<unsigned long>(failed), names, more, failed);
}

}  // namespace orvanta
