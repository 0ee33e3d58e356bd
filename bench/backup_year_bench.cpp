// A year of hourly refreshes that find nothing new, as the cache file sees them: 8,760 writes of
// the same records one hour apart on the cache's clock (cache/backups' names and their retention),
// each making a backup and letting old ones go by the standard rule. Reports how many backups stay
// and the backup folder's size against the cache file's, so that the size for any archive follows
// (backups times the size of its cache file).
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <chrono>

#include "core/paths.hpp"
#include "record_store/cache_backups.hpp"
#include "record_store/cache_store.hpp"
#include "tests/support/record_builder.hpp"
#include "tests/support/test_env.hpp"

namespace {

using namespace orvanta;

void BM_YearOfHourlyWrites(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    const auto hours = static_cast<int>(state.range(1));
    BackupFolderSummary backups;
    long most_backups = 0;
    double cache_file_bytes = 0.0;
    for (auto _ : state) {
        testing::TempProgramFolder folder;
        std::vector<CacheRecord> records;
        for (int i = 0; i < count; ++i) {
            records.push_back(testing::RecordBuilder(fmt::format("2026-A{:04d}", i))
                                  .with_listing()
                                  .with_page_link()
                                  .published(fmt::format("2026-05-{:02d}T14:03:00Z", 1 + i % 28))
                                  .title(fmt::format("2026 AB{} mit einem Titel", i)));
        }
        std::chrono::system_clock::time_point now = std::chrono::sys_days(std::chrono::year(2026) / 1 / 1);
        const CacheClock replaced = set_cache_clock([&] { return now; });
        for (int hour = 0; hour < hours; ++hour) {
            now += std::chrono::hours(1);
            write_cache(records, RunStatistics{});
            if (hour % 24 == 0) most_backups = std::max(most_backups, backup_folder_summary().count);
        }
        set_cache_clock(replaced);
        backups = backup_folder_summary();
        cache_file_bytes = static_cast<double>(std::filesystem::file_size(at_root(CACHE_FILE)));
    }
    state.counters["backups"] = static_cast<double>(backups.count);
    state.counters["most_backups"] = static_cast<double>(most_backups);
    state.counters["folder_MB"] = static_cast<double>(backups.bytes) / 1e6;
    state.counters["cache_file_MB"] = cache_file_bytes / 1e6;
    state.counters["folder_per_file"] = static_cast<double>(backups.bytes) / cache_file_bytes;
}

BENCHMARK(BM_YearOfHourlyWrites)->Args({200, 8760})->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
