// What the table and the plots cost per rebuild: every shown value, plot value and hover text of
// a few thousand records.
#include <benchmark/benchmark.h>

#include "bench/bench_records.hpp"
#include "formatting/value_format.hpp"
#include "plots/color_modes.hpp"
#include "plots/plot_metrics.hpp"
#include "plots/point_details.hpp"
#include "presentation/record_values.hpp"
#include "wamo/wamo_status.hpp"

namespace {

using namespace orvanta;

// Baseline: copying the records, as the table's rebuild does anyway.
void BM_CopyRecords(benchmark::State& state) {
    // The records are built once, outside the timed loop; state.range(0) gives their count, 5,000
    // below.
    const auto records = make_bench_records(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A full copy of the vector is made per iteration; passing its data pointer to
        // DoNotOptimize keeps the copy from being dropped.
        auto copy = records;
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The seventeen shown texts of a table row.
void BM_TableRowTexts(benchmark::State& state) {
    use_empty_bench_program_folder();
    const auto records = make_bench_records(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // Every formatted text is handed to DoNotOptimize and discarded, so only formatting is
        // timed, not storing rows.
        for (const auto& r : records) {
            benchmark::DoNotOptimize(format_datetime_compact(r.first_observation));
            benchmark::DoNotOptimize(format_datetime_compact(r.last_observation));
            benchmark::DoNotOptimize(format_datetime_compact(r.last_submission_datetime));
            benchmark::DoNotOptimize(format_datetime_compact(r.publication_datetime));
            benchmark::DoNotOptimize(format_datetime(r.publication_datetime));
            // This value and the uncertainty difference below are derived from the record before
            // formatting, so that work is timed as well.
            benchmark::DoNotOptimize(format_hours_from_days(submission_span_days(r)));
            benchmark::DoNotOptimize(format_hours_from_days(r.days_pub_minus_first));
            benchmark::DoNotOptimize(format_diff_full(r.days_pub_minus_last_submission));
            benchmark::DoNotOptimize(format_ephemeris_uncertainty(r.ephemeris_uncertainty));
            benchmark::DoNotOptimize(format_ephemeris_uncertainty(r.mpec_uncertainty));
            benchmark::DoNotOptimize(format_signed_number(uncertainty_delta(r)));
            benchmark::DoNotOptimize(format_residual_rms(r.residual_rms));
            benchmark::DoNotOptimize(wamo_status_label(r));
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Both axes of the three plots with every metric, and the colour of every point.
void BM_PlotValuesAndColours(benchmark::State& state) {
    use_empty_bench_program_folder();
    const auto records = make_bench_records(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const auto& r : records) {
            // Every metric name is evaluated for each record, covering whatever any axis of the
            // three plots could show.
            for (auto name : plot_metric_names()) benchmark::DoNotOptimize(plot_metric_value(r, name));
            // Colour is timed for the WAMO mode only.
            benchmark::DoNotOptimize(plot_color_for_record(r, "WAMO"));
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The hover text of a point: its details and their aligned text.
void BM_PointDetailsText(benchmark::State& state) {
    use_empty_bench_program_folder();
    const auto records = make_bench_records(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const auto& r : records) {
            PlotPoint point;
            point.label = r.mpec;
            // The details get three named entries, two metric displays and the colour mode, before
            // being formatted as aligned text.
            point.details = point_details_for_record(r, {{"Zeit", plot_metric_display(r, "Zeit")},
                                                         {"UncM", plot_metric_display(r, "UncM")},
                                                         {"Farbe", "WAMO"}});
            benchmark::DoNotOptimize(format_point_details(point));
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_FormatHours(benchmark::State& state) {
    // The argument sweeps upward from −3 in steps of 0.37 and starts over after passing 500, so
    // 1,360 different values, negatives among them, recur in turn.
    double hours = -3.0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(format_hours(hours));
        hours += 0.37;
        if (hours > 500.0) hours = -3.0;
    }
    // One item per call, so the rate is formats per second.
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_CopyRecords)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TableRowTexts)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotValuesAndColours)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PointDetailsText)->Arg(5000)->Unit(benchmark::kMillisecond);
// Without a unit this one is reported in the library's default of nanoseconds, which fits a single
// call.
BENCHMARK(BM_FormatHours);

}  // namespace

BENCHMARK_MAIN();
