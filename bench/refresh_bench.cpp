// The second, fully cached refresh of 1,000 MPECs of which 100 announce former NEOCP objects,
// against the fake MPC and WAMO server: wall time and peak memory. The first refresh (outside
// the measurement) fills the page, search, WAMO and residual caches.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <sys/resource.h>

#include "refresh/refresh.hpp"
#include "tests/support/fake_previous_designations.hpp"
#include "tests/support/fake_server.hpp"
#include "tests/support/fake_wamo.hpp"
#include "tests/support/synthetic_mpec_chain.hpp"
#include "tests/support/test_env.hpp"

namespace {

using namespace orvanta;
using namespace orvanta::testing;

std::string previous_designations_page(const std::vector<ChainMpec>& chain, size_t every) {
    std::string rows;
    for (size_t i = 0; i < chain.size(); i += every) {
        rows += fmt::format(
            "<tr><td>T{:06d}</td><td>{}</td><td>Designated</td><td><a href=\"{}\">MPEC {}</a></td>"
            "<td>2026-05-25 14:03:00</td></tr>\n",
            i, chain[i].title, chain_mpec_path(chain[i].mpec), chain[i].mpec);
    }
    return "<html><body><form><input type=\"hidden\" name=\"csrfmiddlewaretoken\" value=\"tok123\"></form>"
           "<table><tr><th>Temp Desig</th><th>Designation</th><th>Status</th><th>Reference</th><th>Date</th></tr>\n" +
           rows + "</table></body></html>";
}

void BM_SecondRefresh(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    TempProgramFolder folder;
    FakeServer server;
    ScopedEnv base("ORVANTA_BASE_URL", server.base_url());
    ScopedEnv wamo("ORVANTA_WAMO_API_URL", server.url("/api/wamo"));
    ScopedEnv path("PATH", (folder.path() / "no-programs").string());
    const auto chain = synthetic_mpec_chain(count);
    serve_mpec_chain(server, chain, 100, {}, 20);
    server.page("/iau/NEO/toconfirm_tabular.html", "<table><tr><th>Temp Desig</th><th>NObs</th></tr></table>");
    server.page("/iau/NEO/pccp_tabular.html", "<table><tr><th>Temp Desig</th><th>NObs</th></tr></table>");
    FakePreviousDesignations form;
    form.page = previous_designations_page(chain, 10);
    form.token = "tok123";
    serve_previous_designations(server, form);
    FakeWamoData answers;
    answers.synthesise = [](const std::string& line) {
        Json entries = Json::array();
        entries.push_back(wamo_entry(line, "2026-05-25T10:00:00.000_0000Abcd", "2026-05-25T10:00:00.000_0000Abcd"));
        return entries;
    };
    server.route("/api/wamo", fake_wamo(answers));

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
