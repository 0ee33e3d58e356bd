// A fully cached refresh of 1,000 and 10,000 MPECs of which every tenth announces a former NEOCP
// object, against the fake MPC and WAMO server: wall time, peak memory and the bytes it writes
// into the program folder. The first two refreshes (outside the measurement) fill the page, search,
// WAMO and residual caches and the backups.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include "bench/bytes_written.hpp"
#include "core/paths.hpp"
#include "refresh/refresh.hpp"
#include "tests/support/fake_server.hpp"
#include "tests/support/synthetic_mpc.hpp"
#include "tests/support/test_env.hpp"

namespace {

using namespace orvanta;
using namespace orvanta::testing;

void BM_SecondRefresh(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    TempProgramFolder folder;
    FakeServer server;
    ScopedEnv base("ORVANTA_BASE_URL", server.base_url());
    ScopedEnv wamo("ORVANTA_WAMO_API_URL", server.url("/api/wamo"));
    ScopedEnv path("PATH", (folder.path() / "no-programs").string());
    const auto chain = synthetic_mpec_chain(count);
    serve_synthetic_mpc(server, chain, 20);

    RefreshOptions options;
    options.mpec_count = static_cast<long>(count);
    refresh_cache(options);  // fills every cache
    refresh_cache(options);  // a second one, so that the backups are there as every later hour finds them
    size_t records = 0;
    long scanned = 0;
    std::uintmax_t written = 0;
    for (auto _ : state) {
        const FolderSnapshot before(folder.path());
        const CacheContents result = refresh_cache(options);
        written = FolderSnapshot(folder.path()).bytes_written_since(before);
        records = result.records.size();
        scanned = result.stats.last_run_recent_mpecs_scanned.whole().value_or(0);
    }
    state.counters["records"] = static_cast<double>(records);
    state.counters["scanned"] = static_cast<double>(scanned);
    state.counters["written_MB"] = static_cast<double>(written) / 1e6;
    state.counters["cache_file_MB"] = static_cast<double>(std::filesystem::file_size(at_root(CACHE_FILE))) / 1e6;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

BENCHMARK(BM_SecondRefresh)->Arg(1000)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
