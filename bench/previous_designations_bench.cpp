// Reading the previous-designations table and the current NEOCP list.
//   build/bench/previous_designations_bench
// The baseline is strip_tags over the same page: one pass over the text, which the row reader
// should stay within a small factor of, whatever the number of rows.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <filesystem>

#include "core/file_io.hpp"
#include "mpc/html_table_rows.hpp"
#include "mpc/html_text.hpp"
#include "mpc/previous_designations.hpp"

namespace {

// A page in the previous-designations shape with `rows` rows; every third row is closed by a
// second "<tr>" as the MPC's lists do.
std::string previous_page(int rows) {
    std::string page =
        "<html><body><form><input type=\"hidden\" name=\"csrfmiddlewaretoken\" value=\"abc\"></form>"
        "<table><thead><tr><th>Temp Desig</th><th>Designation</th><th>Status</th><th>Reference</th>"
        "<th>Date/Time (UT)</th></tr></thead><tbody>\n";
    for (int i = 0; i < rows; ++i) {
        page += fmt::format(
            "<tr><td>C{:06d}</td><td>2026 K{}{}</td><td>Designated</td><td><a href=\"/mpec/K26/K26K{:02d}.html\">"
            "MPEC 2026-K{}</a></td><td>2026-05-{:02d} 14:03:00</td>{}\n",
            i, static_cast<char>('A' + i % 26), i % 100, i % 100, i % 100, 1 + i % 28, i % 3 == 0 ? "<tr>" : "</tr>");
    }
    page += "</tbody></table></body></html>";
    return page;
}

void BM_ParsePreviousDesignations(benchmark::State& state) {
    const std::string page = previous_page(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(orvanta::parse_previous_designations(page));
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_ParsePreviousDesignations)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMillisecond);

void BM_GroupPreviousDesignations(benchmark::State& state) {
    const auto rows = orvanta::parse_previous_designations(previous_page(static_cast<int>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(orvanta::group_previous_by_mpec(rows));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GroupPreviousDesignations)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_StripTagsBaseline(benchmark::State& state) {
    const std::string page = previous_page(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(orvanta::strip_tags(page));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_StripTagsBaseline)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_CountRealNeocpList(benchmark::State& state) {
    const auto file = std::filesystem::path(ORVANTA_SOURCE_DIR) /
                      "../shared/fixtures/mpc-real/neocp/toconfirm_tabular_2015-09-25.html";
    if (!std::filesystem::exists(file)) {
        state.SkipWithError("real NEOCP page absent");
        return;
    }
    const std::string page = orvanta::read_text_file(file);
    for (auto _ : state) benchmark::DoNotOptimize(orvanta::count_current_confirmation_objects(page));
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
}
BENCHMARK(BM_CountRealNeocpList)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
