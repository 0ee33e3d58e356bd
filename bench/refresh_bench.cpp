// The second, fully cached refresh of 1,000 MPECs of which 100 announce former NEOCP objects,
// against the fake MPC and WAMO server: wall time and peak memory. The first refresh (outside
// the measurement) fills the page, search, WAMO and residual caches.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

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
    size_t records = 0;
    long scanned = 0;
    for (auto _ : state) {
        const CacheContents result = refresh_cache(options);
        records = result.records.size();
        scanned = result.stats.last_run_recent_mpecs_scanned.whole().value_or(0);
    }
    state.counters["records"] = static_cast<double>(records);
    state.counters["scanned"] = static_cast<double>(scanned);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
}

BENCHMARK(BM_SecondRefresh)->Arg(1000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
