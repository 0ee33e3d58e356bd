// Loading (with every record completed from its cached files) and writing the cache file of
// 1,000 and 10,000 records, against reading the same files raw; the cache writes of a long WAMO
// run.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sys/resource.h>

#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "bench/bytes_written.hpp"
#include "record_store/cache_store.hpp"
#include "record_store/write_cadence.hpp"
#include "tests/support/synthetic_mpec_page.hpp"
#include "tests/support/test_env.hpp"

namespace {

using namespace orvanta;
namespace fs = std::filesystem;

CacheRecord synthetic_record(int i) {
    CacheRecord r;
    r.mpec = fmt::format("20{:02d}-{}{:02d}", 10 + i / 2400, "ABCDEFGHJKLMNOPQRSTUVWXY"[(i / 100) % 24], i % 100);
    r.object_name = fmt::format("2026 A{}", i);
    r.source = i % 10 == 0 ? "PCCP" : "NEOCP";
    r.is_comet = r.source == "PCCP";
    r.temp_designations = {fmt::format("A{:06d}", i)};
    r.link = "https://minorplanetcenter.net/mpec/" + r.mpec;
    r.first_observation = "2026-05-20T03:04:05Z";
    r.last_observation = "2026-05-24T06:07:08Z";
    r.observation_count = 40;
    r.publication_datetime = fmt::format("2026-05-{:02d}T14:03:00Z", 1 + i % 28);
    r.days_pub_minus_first = 5.458;
    r.days_pub_minus_last = 1.332;
    r.listed_date = "2026 May 25";
    r.title = r.object_name;
    r.residual_rms = 0.452;
    r.residual_count = 40;
    r.find_orbit_status = "ok";
    r.wamo_status = "WAMO: 40 Zeilen gefunden";
    r.mpec_uncertainty = 5;
    r.cached_html = relative_to_root(cache_path_for_mpec(r.mpec));
    return r;
}

// A program folder with the cache file of `count` records and a cached page and WAMO answer each.
struct CacheFolder {
    testing::TempProgramFolder folder;
    std::vector<CacheRecord> records;
    explicit CacheFolder(int count) {
        ensure_cache_dirs();
        const std::string page = testing::synthetic_mpec_page(8000).html;
        for (int i = 0; i < count; ++i) {
            records.push_back(synthetic_record(i));
            write_file_atomic(cache_path_for_mpec(records.back().mpec), page);
        }
        write_cache(records, RunStatistics{});
    }
};

long peak_rss_kb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

void BM_LoadCache(benchmark::State& state) {
    CacheFolder cache(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(load_cache_records_with_stats());
    state.counters["peak_rss_MB"] = static_cast<double>(peak_rss_kb()) / 1024.0;
}

void BM_ReadSameFilesRaw(benchmark::State& state) {
    CacheFolder cache(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        size_t bytes = read_file_bytes(at_root(CACHE_FILE)).size();
        for (const auto& record : cache.records) bytes += read_file_bytes(cache_path_for_mpec(record.mpec)).size();
        benchmark::DoNotOptimize(bytes);
    }
}

void BM_WriteCache(benchmark::State& state) {
    CacheFolder cache(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(write_cache(cache.records, RunStatistics{}));
    state.counters["peak_rss_MB"] = static_cast<double>(peak_rss_kb()) / 1024.0;
}

// The cache writes of a WAMO run over all records, without the WAMO queries: each record takes
// 0.25 s of a simulated clock (the run's pause of 0.2 s and a stored answer), each intermediate
// write of the changed records (update_cache_fields, as the run makes it) takes its real time.
// Second argument: the share of the run's time that writing may take, in percent; 100 keeps only
// the floor of ten records and 30 s (the cadence before writes were spaced by their duration).
void BM_WamoRunWrites(benchmark::State& state) {
    CacheFolder cache(static_cast<int>(state.range(0)));
    const double share = static_cast<double>(state.range(1)) / 100.0;
    using Clock = CacheWriteCadence::Clock;
    long writes = 0;
    double write_seconds = 0.0;
    double run_seconds = 0.0;
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        bytes = 0;
        // Each write on its own: a file written and replaced later counts at every write.
        const auto write = [&](const std::vector<RecordFieldUpdate>& changes) {
            const FolderSnapshot before(at_root(CACHE_DIR));
            const auto started = Clock::now();
            update_cache_fields(changes, RunStatistics{});
            const auto took = Clock::now() - started;
            bytes += FolderSnapshot(at_root(CACHE_DIR)).bytes_written_since(before);
            return took;
        };
        Clock::time_point now{};
        CacheWriteCadence cadence([&] { return now; }, 10, std::chrono::seconds(30), share);
        std::vector<RecordFieldUpdate> changes;
        writes = 0;
        write_seconds = 0.0;
        for (CacheRecord& record : cache.records) {
            now += std::chrono::milliseconds(250);
            record.wamo_status = "WAMO: 41 Zeilen gefunden";
            changes.push_back({record, {"wamo_status"}});
            if (!cadence.record_done()) continue;
            const auto took = write(changes);
            now += took;
            write_seconds += std::chrono::duration<double>(took).count();
            ++writes;
            cadence.written();
        }
        write(changes);  // the run's last write
        ++writes;
        run_seconds = std::chrono::duration<double>(now.time_since_epoch()).count();
    }
    state.counters["writes"] = static_cast<double>(writes);
    state.counters["written_MB"] = static_cast<double>(bytes) / 1e6;
    state.counters["cache_file_MB"] = static_cast<double>(fs::file_size(at_root(CACHE_FILE))) / 1e6;
    state.counters["write_share_pct"] = 100.0 * write_seconds / run_seconds;
    state.counters["simulated_run_s"] = run_seconds;
}

BENCHMARK(BM_LoadCache)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ReadSameFilesRaw)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_WriteCache)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_WamoRunWrites)->Args({10000, 100})->Args({10000, 5})->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
