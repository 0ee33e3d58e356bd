// What the three plot panels cost for 10,000 records without a window: their points with the
// shared detail rows (against building the rows per panel), the drawing list of one plot, its SVG
// text, and the heap the three point lists hold.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include "bench/bench_records.hpp"
#include "plots/panel_points.hpp"
#include "plots/scatter_geometry.hpp"
#include "plots/scatter_svg.hpp"
#include "plots/color_modes.hpp"
#include "plots/plot_metrics.hpp"

namespace {

using namespace orvanta;

// Also the item count per iteration that every benchmark here reports.
constexpr int RECORDS = 10000;

// The first two panels resolve from the initial choices and the third from the fixed triple given
// here, so every benchmark sees the same three setups.
std::array<PanelSetup, PLOT_PANEL_COUNT> initial_setups() {
    const PanelChoices choices = initial_panel_choices();
    return {resolve_panel_choice(choices[0]), resolve_panel_choice(choices[1]),
            resolve_panel_choice({"Anz.", "UncM", "WAMO"})};
}

// The three panels' points: detail rows and WAMO status once per record, shared by the panels.
void BM_PanelPointsShared(benchmark::State& state) {
    use_empty_bench_program_folder();
    const auto records = make_bench_records(RECORDS);
    const auto setups = initial_setups();
    for (auto _ : state) {
        // The shared rows are built inside the timed loop, once per iteration, so their cost is
        // counted once against three panels' use of them.
        const std::vector<RecordPlotBase> bases = record_plot_bases(records);
        for (const PanelSetup& setup : setups) benchmark::DoNotOptimize(panel_points(records, bases, setup));
    }
    state.SetItemsProcessed(state.iterations() * RECORDS);
}

// Baseline: every panel builds every record's rows and asks its WAMO status itself.
void BM_PanelPointsPerPanel(benchmark::State& state) {
    use_empty_bench_program_folder();
    const auto records = make_bench_records(RECORDS);
    const auto setups = initial_setups();
    for (auto _ : state) {
        // Everything below is repeated for each of the three setups, so every record's rows and
        // colour are worked out three times per iteration.
        for (const PanelSetup& setup : setups) {
            std::vector<PlotPoint> points;
            points.reserve(records.size());
            for (const CacheRecord& record : records) {
                PlotPoint point;
                point.x = plot_metric_value(record, setup.x_metric);
                point.y = plot_metric_value(record, setup.y_metric);
                point.label = record.mpec;
                point.color = plot_color_for_record(record, setup.color_mode);
                // Details are built from the record itself each time, with the two axis values and
                // the colour mode, instead of being taken from shared bases.
                point.details =
                    point_details_for_record(record, {{setup.x_metric, plot_metric_display(record, setup.x_metric)},
                                                      {setup.y_metric, plot_metric_display(record, setup.y_metric)},
                                                      {"Farbe", setup.color_mode}});
                points.push_back(std::move(point));
            }
            benchmark::DoNotOptimize(points);
        }
    }
    state.SetItemsProcessed(state.iterations() * RECORDS);
}

// Builds the bases just for this one panel, outside any timed loop.
std::vector<PlotPoint> one_panel(const std::vector<CacheRecord>& records) {
    return panel_points(records, record_plot_bases(records), initial_setups()[0]);
}

ScatterSettings settings_of(const PanelSetup& setup) {
    ScatterSettings settings;
    settings.title = setup.title;
    settings.x_label = setup.x_metric;
    settings.y_label = setup.y_metric;
    settings.x_kind = std::string(setup.x_kind);
    settings.y_kind = std::string(setup.y_kind);
    return settings;
}

void BM_ScatterDrawing(benchmark::State& state) {
    use_empty_bench_program_folder();
    const auto points = one_panel(make_bench_records(RECORDS));
    const ScatterSettings settings = settings_of(initial_setups()[0]);
    // A small drawing of 420 by 220, the size the memory benchmark also uses; the SVG benchmark
    // below draws 900 by 600.
    for (auto _ : state) benchmark::DoNotOptimize(scatter_drawing(settings, points, 420, 220));
    state.SetItemsProcessed(state.iterations() * RECORDS);
}

void BM_ScatterSvg(benchmark::State& state) {
    use_empty_bench_program_folder();
    const auto points = one_panel(make_bench_records(RECORDS));
    const ScatterSettings settings = settings_of(initial_setups()[0]);
    for (auto _ : state) benchmark::DoNotOptimize(scatter_svg(settings, points, 900, 600));
    state.SetItemsProcessed(state.iterations() * RECORDS);
}

// Heap held by the three panels' points and one drawing list each, in MB.
void BM_PanelPointsMemory(benchmark::State& state) {
    use_empty_bench_program_folder();
    const auto records = make_bench_records(RECORDS);
    const auto setups = initial_setups();
    double megabytes = 0;
    for (auto _ : state) {
        // uordblks of glibc's mallinfo2 is the heap in use, so the difference across the block is
        // what the lists built here still hold.
        const size_t before = mallinfo2().uordblks;
        std::vector<std::vector<PlotPoint>> panels;
        std::vector<ScatterDrawing> drawings;
        {
            // The bases live only in this inner block and are freed before the second reading, so
            // they do not count in the figure, while the points and drawings do.
            const std::vector<RecordPlotBase> bases = record_plot_bases(records);
            for (const PanelSetup& setup : setups) {
                panels.push_back(panel_points(records, bases, setup));
                drawings.push_back(scatter_drawing(settings_of(setup), panels.back(), 420, 220));
            }
        }
        megabytes = static_cast<double>(mallinfo2().uordblks - before) / (1024.0 * 1024.0);
        benchmark::DoNotOptimize(panels);
    }
    // The counter shows the last iteration's figure; each of the three fixed iterations builds the
    // same lists.
    state.counters["heap_MB"] = megabytes;
}

BENCHMARK(BM_PanelPointsShared)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanelPointsPerPanel)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScatterDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScatterSvg)->Unit(benchmark::kMillisecond);
// A fixed count of three, since each iteration builds and keeps every list anew.
BENCHMARK(BM_PanelPointsMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
