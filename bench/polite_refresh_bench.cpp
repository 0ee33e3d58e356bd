// An unchanged hourly refresh against the offline replay: what it receives from the server and
// how many requests it makes, with a server that answers every page whole and uncompressed
// ("plain", as before), one that compresses ("gzip"), and one that also answers conditional
// requests with "304 Not Modified" ("gzip+304"). The first refresh (outside the measurement)
// fills the caches and the validators beside the raw copies.
//     build/bench/polite_refresh_bench
#include <benchmark/benchmark.h>

#include <chrono>

#include "refresh/refresh.hpp"
#include "tests/support/fake_server.hpp"
#include "tests/support/replayed_mpc.hpp"
#include "tests/support/test_env.hpp"

namespace {

using namespace orvanta;
using namespace orvanta::testing;

void BM_UnchangedHourlyRefresh(benchmark::State& state) {
    const long manners = state.range(0);
    ReplayedMpc mpc;
    mpc.server.set_gzip(manners >= 1);
    mpc.server.set_conditional(manners >= 2);
    RefreshOptions options;
    options.mpec_count = 25;  // the replay's index
    refresh_cache(options);

    const long long bytes_before = mpc.server.bytes_sent();
    const int requests_before = mpc.server.request_count();
    long iterations = 0;
    for (auto _ : state) {
        refresh_cache(options);
        ++iterations;
    }
    const double runs = static_cast<double>(iterations);
    state.counters["bytes_received"] = static_cast<double>(mpc.server.bytes_sent() - bytes_before) / runs;
    state.counters["requests"] = static_cast<double>(mpc.server.request_count() - requests_before) / runs;
    state.SetLabel(manners == 0 ? "plain" : manners == 1 ? "gzip" : "gzip+304");
}

BENCHMARK(BM_UnchangedHourlyRefresh)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
