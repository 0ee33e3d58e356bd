// What an export of a large table costs: the export rows of a few thousand records and each
// format's text, against copying the rows as the baseline. File writing is left out (it is the
// same atomic write for every format).
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <map>

#include "core/timestamps.hpp"
#include "presentation/export_html.hpp"
#include "presentation/export_json.hpp"
#include "presentation/export_rows.hpp"
#include "presentation/export_spreadsheet.hpp"
#include "presentation/export_text_formats.hpp"

namespace {

using namespace orvanta;

std::vector<CacheRecord> make_records(int count) {
    std::vector<CacheRecord> records;
    records.reserve(static_cast<size_t>(count));
    const Instant start = *make_utc(2020, 1, 1);
    for (int i = 0; i < count; ++i) {
        CacheRecord r;
        r.mpec = fmt::format("{}-{}{}", 2020 + i % 7, static_cast<char>('A' + i % 24), i % 300 + 1);
        r.object_name = i % 10 == 0 ? fmt::format("C/{} K{} (Größe, \"A&B\")", 2020 + i % 7, i)
                                    : fmt::format("{} K{}", 2020 + i % 7, i);
        r.source = i % 9 == 0 ? "PCCP" : "NEOCP";
        r.temp_designations = {fmt::format("C{:06d}", i), fmt::format("P{:06d}", i)};
        const Instant first = start + std::chrono::hours(i * 7);
        r.first_observation = iso_text(first);
        r.last_observation = iso_text(first + std::chrono::minutes(90 + i % 500));
        r.last_submission_datetime = iso_text(first + std::chrono::minutes(200 + i % 900));
        r.publication_datetime = iso_text(first + std::chrono::hours(20 + i % 40));
        r.observation_count = 5 + i % 80;
        r.days_pub_minus_first = (20 + i % 40) / 24.0;
        r.days_pub_minus_last_submission = (20 + i % 40) / 24.0 - (200 + i % 900) / 1440.0;
        r.ephemeris_uncertainty = i % 5 == 0 ? std::optional<double>() : 3.0 + i % 7;
        r.mpec_uncertainty = i % 4 == 0 ? 0.0 : 2.0 + i % 8;
        r.residual_rms = 0.1 + (i % 50) / 100.0;
        r.wamo_status = i % 13 == 0 ? "WAMO-Abfrage fehlgeschlagen: HTTP 500" : "WAMO: 4 Obs in 1 Block(s)";
        records.push_back(std::move(r));
    }
    return records;
}

// An empty program folder, so the WAMO status looks for cache files that are not there.
void use_empty_program_folder() {
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / "orvanta-bench-exports";
        std::filesystem::create_directories(path);
        return path;
    }();
    ::setenv("ORVANTA_ROOT", folder.c_str(), 1);
}

const std::vector<ExportRow>& rows_of(int count) {
    static std::map<int, std::vector<ExportRow>> cache;
    auto& rows = cache[count];
    if (rows.empty()) {
        use_empty_program_folder();
        rows = export_rows_for_records(make_records(count));
    }
    return rows;
}

// Baseline: copying the rows.
void BM_CopyRows(benchmark::State& state) {
    const auto& rows = rows_of(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto copy = rows;
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ExportRows(benchmark::State& state) {
    use_empty_program_folder();
    const auto records = make_records(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(export_rows_for_records(records));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void run_format(benchmark::State& state, const std::function<std::string(const std::vector<ExportRow>&)>& format) {
    const auto& rows = rows_of(static_cast<int>(state.range(0)));
    size_t bytes = 0;
    for (auto _ : state) {
        const std::string text = format(rows);
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["KiB"] = static_cast<double>(bytes) / 1024.0;
}

void BM_Csv(benchmark::State& state) {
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

BENCHMARK(BM_CopyRows)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ExportRows)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Csv)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainText)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Html)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Xss)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Ods)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Json)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
