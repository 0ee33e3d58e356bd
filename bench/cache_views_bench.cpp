// The cache inspector page, the WAMO reports overview and measuring the cache areas for the
// clearing dialog, over 10,000 records whose cached files all exist (MPEC page, WAMO answer, both
// WAMO reports, a Find_Orb folder of eight outputs), on a warm disk cache.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "findorb/findorb_workdir.hpp"
#include "mpec_page/cached_page.hpp"
#include "record_store/cache_clearing.hpp"
#include "reporting/cache_inspector.hpp"
#include "reporting/wamo_reports_overview.hpp"
#include "tests/support/test_env.hpp"
#include "wamo/wamo_query.hpp"
#include "wamo/wamo_report.hpp"

namespace {

using namespace orvanta;
namespace fs = std::filesystem;

constexpr int RECORD_COUNT = 10000;

CacheRecord record_for(int i) {
    CacheRecord r;
    r.mpec = fmt::format("20{:02d}-{}{:02d}", 10 + i / 2400, "ABCDEFGHJKLMNOPQRSTUVWXY"[(i / 100) % 24], i % 100);
    r.object_name = fmt::format("2026 A{} <&>", i);
    r.last_submission_datetime = "2026-05-25T06:24:00Z";
    r.wamo_status = "WAMO: 40 Zeilen gefunden";
    return r;
}

// One program folder for all benchmarks of the run.
struct CacheFolder {
    testing::TempProgramFolder folder;
    std::vector<CacheRecord> records;
    CacheFolder() {
        ensure_cache_dirs();
        const std::string page(12000, 'x');
        const std::string small(600, 'y');
        for (int i = 0; i < RECORD_COUNT; ++i) {
            records.push_back(record_for(i));
            const CacheRecord& r = records.back();
            write_file_atomic(cached_mpec_path(r), page);
            write_file_atomic(wamo_cache_path(r.mpec, WAMO_SCOPE_ALL), small);
            write_file_atomic(wamo_report_path(r.mpec), small);
            write_file_atomic(wamo_report_html_path(r.mpec), small);
            const fs::path findorb = findorb_output_dir(r.mpec);
            for (const char* name : {"covar.txt", "elements.txt", "ephemeri.txt", "mpec.htm", "residual.txt",
                                     "summary.json", "zobs.txt", "find_orb.log"}) {
                write_file_atomic(findorb / name, small);
            }
        }
    }
};

CacheFolder& cache_folder() {
    static CacheFolder folder;
    return folder;
}

void BM_CacheInspectorPage(benchmark::State& state) {
    const auto& records = cache_folder().records;
    for (auto _ : state) benchmark::DoNotOptimize(write_cache_inspector(records));
    state.counters["records"] = RECORD_COUNT;
}
BENCHMARK(BM_CacheInspectorPage)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WamoReportsOverviewPage(benchmark::State& state) {
    const auto& records = cache_folder().records;
    for (auto _ : state) benchmark::DoNotOptimize(write_wamo_reports_overview(records));
    state.counters["records"] = RECORD_COUNT;
}
BENCHMARK(BM_WamoReportsOverviewPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// What opening the clearing dialog does before it shows: list the areas and measure them.
void BM_ClearingDialogMeasure(benchmark::State& state) {
    cache_folder();
    long files = 0;
    for (auto _ : state) {
        const auto sizes = measure_cache_areas(cache_clear_options());
        files = sizes.everything.file_count;
        benchmark::DoNotOptimize(files);
    }
    state.counters["files"] = static_cast<double>(files);
}
BENCHMARK(BM_ClearingDialogMeasure)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
