// What an export of a large table costs: the export rows of a few thousand records and each
// format's text, against copying the rows as the baseline. File writing is left out (it is the
// same atomic write for every format).
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <map>

#include "bench/bench_records.hpp"
#include "core/timestamps.hpp"
#include "presentation/export_html.hpp"
#include "presentation/export_json.hpp"
#include "presentation/export_rows.hpp"
#include "presentation/export_spreadsheet.hpp"
#include "presentation/export_text_formats.hpp"

namespace {

using namespace orvanta;

// The shared benchmark records, with names the formats must escape and two temporary designations.
std::vector<CacheRecord> make_records(int count) {
    // Indexing up to count below relies on make_bench_records returning at least count records.
    std::vector<CacheRecord> records = make_bench_records(count);
    for (int i = 0; i < count; ++i) {
        CacheRecord& r = records[static_cast<size_t>(i)];
        // Every tenth record (i = 0, 10, 20, …) gets a name with a slash, quotes, an ampersand and
        // non-ASCII letters; for i = 10 the year is 2020 + 10 % 7 = 2023, giving C/2023 K10
        // (Größe, "A&B").
        if (i % 10 == 0) r.object_name = fmt::format("C/{} K{} (Größe, \"A&B\")", 2020 + i % 7, i);
        // The designation is zero-padded to six digits: i = 42 gives P000042.
        r.temp_designations.push_back(fmt::format("P{:06d}", i));
    }
    return records;
}

const std::vector<ExportRow>& rows_of(int count) {
    // The rows are built once per count and kept for the whole process, so their setup stays out
    // of every timed loop; references into the map stay valid when more counts are added.
    static std::map<int, std::vector<ExportRow>> cache;
    auto& rows = cache[count];
    // An empty vector marks a count not yet built, so a count whose rows come out empty is rebuilt
    // on every call.
    if (rows.empty()) {
        // Called before the rows are made, as BM_ExportRows also does, so the cached rows and the
        // timed ones are made under the same conditions.
        use_empty_bench_program_folder();
        rows = export_rows_for_records(make_records(count));
    }
    return rows;
}

// Baseline: copying the rows.
void BM_CopyRows(benchmark::State& state) {
    // Taking the cached rows here keeps their construction out of the timing; only the copy in the
    // loop is measured.
    const auto& rows = rows_of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto copy = rows;
        // DoNotOptimize on the copy's data keeps the compiler from dropping the unused copy.
        benchmark::DoNotOptimize(copy.data());
    }
    // Items are records: with Arg(5000) each iteration counts 5000, so the reported rate is
    // records per second.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ExportRows(benchmark::State& state) {
    use_empty_bench_program_folder();
    // The records are made once outside the loop; each iteration times a full
    // export_rows_for_records over them and discards the result.
    const auto records = make_records(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(export_rows_for_records(records));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Every format benchmark shares this loop, so the formats differ only in the function passed in.
void run_format(benchmark::State& state, const std::function<std::string(const std::vector<ExportRow>&)>& format) {
    const auto& rows = rows_of(static_cast<int>(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = format(rows);
        // Only the size of the last iteration's text survives the loop to be reported.
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    // For example, 2,097,152 bytes report as 2048 KiB.
    state.counters["KiB"] = static_cast<double>(bytes) / 1024.0;
}

void BM_Csv(benchmark::State& state) {
    // The format function is wrapped in std::function, so every format pays the same indirect
    // call.
    run_format(state, table_to_csv);
}
void BM_PlainText(benchmark::State& state) {
    run_format(state, table_to_plain_text);
}
void BM_Html(benchmark::State& state) {
    run_format(state, table_to_html);
}
void BM_Xss(benchmark::State& state) {
    run_format(state, table_to_xss);
}
void BM_Ods(benchmark::State& state) {
    run_format(state, table_to_ods);
}
void BM_Json(benchmark::State& state) {
    run_format(state, table_to_json);
}

// Each benchmark runs once with 5000 records and reports its times in milliseconds.
BENCHMARK(BM_CopyRows)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportRows)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Csv)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainText)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Html)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Xss)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ods)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Json)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

// Expands to a main that runs all benchmarks registered above.
BENCHMARK_MAIN();
