// The results table with 10,000 records, offscreen: a rebuild without the plots (WAMO status from
// one listing of the WAMO folder, filters, stable sort, model reset), a hover over the same cell,
// and exporting the shown rows to files. The WAMO status worked out per record with one file
// look-up each, as before, is measured beside the listing as the baseline.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTableView>

#include <filesystem>
#include <memory>
#include <utility>

#include "bench/bench_records.hpp"
#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "core/timestamps.hpp"
#include "desktop/main_window/main_window.hpp"
#include "desktop/main_window/results_panel.hpp"
#include "desktop/plots/plot_panels.hpp"
#include "desktop/plots/scatter_plot.hpp"
#include "desktop/widgets/object_names.hpp"
#include "presentation/export_formats.hpp"
#include "presentation/table_columns.hpp"
#include "wamo/wamo_query.hpp"
#include "wamo/wamo_status.hpp"

namespace {

using namespace orvanta;
namespace fs = std::filesystem;

constexpr int RECORDS = 10000;

// The shared benchmark records, with distinct MPECs sorted by number, comet names, a discovery
// row each, and many equal publication times so that the stable sort has ties to keep.
std::vector<CacheRecord> make_records(int count) {
    std::vector<CacheRecord> records = make_bench_records(count);
    const Instant start = *make_utc(2020, 1, 1);
    for (int i = 0; i < count; ++i) {
        CacheRecord& r = records[static_cast<size_t>(i)];
        r.mpec = fmt::format("{}-{}{:02d}", 2026 - i / 2000, static_cast<char>('A' + i / 100 % 20), i % 100);
        if (i % 10 == 0) r.object_name = fmt::format("C/{} K{} (Name)", 2020 + i % 7, i);
        const Instant first = start + std::chrono::hours(i * 7);
        r.publication_datetime = iso_text(first + std::chrono::hours(20 + i % 40) - std::chrono::hours(i % 3));
        r.discovery_residual_table = Json::array({Json{{"station", "G96"}, {"submitted_at", "2026-05-24T02:00:00Z"}}});
    }
    return records;
}

// One program folder for the whole run: every second record has its WAMO "all" answer.
struct Surroundings {
    fs::path folder;
    std::vector<CacheRecord> records;
    std::unique_ptr<MainWindow> app;
    ResultsPanel* results = nullptr;
    PlotPanels* plots = nullptr;

    Surroundings() {
        folder = fs::temp_directory_path() / "orvanta-bench-results-table";
        fs::remove_all(folder);
        fs::create_directories(folder);
        ::setenv("ORVANTA_ROOT", folder.c_str(), 1);
        ensure_cache_dirs();
        records = make_records(RECORDS);
        for (size_t i = 0; i < records.size(); i += 2) write_file_atomic(wamo_cache_path(records[i].mpec, "all"), "{}");
        AppOptions options;
        options.start_timers = false;
        app = std::make_unique<MainWindow>(std::move(options));
        app->resize(1240, 820);
        app->show();
        QApplication::processEvents();
        results = app->findChild<ResultsPanel*>();
        plots = app->findChild<PlotPanels*>(QString::fromUtf8(object_names::PLOT_PANELS));
        // The table rebuilds once here; the benchmarks rebuild it themselves.
        app->session().replace_records(
            CacheContents{records, read_run_statistics(Json{{"recent_mpecs_scanned", RECORDS}, {"scan_skipped_count", 0}})});
    }

    // The table's sort as a heading click leaves it.
    void sort(const std::string& column, bool descending) {
        while (results->sort_column() != column || results->sort_descending() != descending) results->sort_by(column);
    }
};

Surroundings& surroundings() {
    static Surroundings instance;
    return instance;
}

// The table alone: filters, stable sort and model reset, with the plots' redraw switched off.
void BM_PopulateRecords(benchmark::State& state) {
    auto& s = surroundings();
    s.sort("pd", true);
    // The table alone: what listens to its shown rows (status line, plots) is cut off meanwhile.
    const QSignalBlocker quiet(s.results);
    for (auto _ : state) {
        s.results->rebuild();
        benchmark::DoNotOptimize(&s.results->shown_records()[0]);
    }
    state.counters["shown"] = static_cast<double>(s.results->shown_records().size());
}
BENCHMARK(BM_PopulateRecords)->Unit(benchmark::kMillisecond);

// What a user waits for: the table and the three plot panels of the chart row redrawn from it.
void BM_PopulateRecordsWithPlots(benchmark::State& state) {
    auto& s = surroundings();
    s.sort("pd", true);
    for (auto _ : state) {
        s.results->rebuild();
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PopulateRecordsWithPlots)->Unit(benchmark::kMillisecond);

// The three panels of the chart row given the shown records (points, detail rows, widget state),
// without painting.
void BM_UpdatePlotsInTheWindow(benchmark::State& state) {
    auto& s = surroundings();
    s.results->rebuild();
    for (auto _ : state) s.plots->update_plots(s.results->shown_records());
    state.counters["points"] = static_cast<double>(s.plots->plot(0)->points()->size());
}
BENCHMARK(BM_UpdatePlotsInTheWindow)->Unit(benchmark::kMillisecond);

// Painting one plot of the chart row with all shown records into an image of its size.
void BM_PaintOnePlot(benchmark::State& state) {
    auto& s = surroundings();
    s.results->rebuild();
    ScatterPlot* plot = s.plots->plot(0);
    QImage image(plot->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) plot->render(&image);
    state.counters["points"] = static_cast<double>(plot->points()->size());
}
BENCHMARK(BM_PaintOnePlot)->Unit(benchmark::kMillisecond);

void BM_PopulateRecordsSortedByUncertaintyAscending(benchmark::State& state) {
    auto& s = surroundings();
    s.sort("ephem_unc", false);
    {
        const QSignalBlocker quiet(s.results);
        for (auto _ : state) s.results->rebuild();
    }
    s.sort("pd", true);
}
BENCHMARK(BM_PopulateRecordsSortedByUncertaintyAscending)->Unit(benchmark::kMillisecond);

void BM_WamoKindsOneListing(benchmark::State& state) {
    auto& s = surroundings();
    for (auto _ : state) benchmark::DoNotOptimize(wamo_status_kinds(s.records));
}
BENCHMARK(BM_WamoKindsOneListing)->Unit(benchmark::kMillisecond);

// Baseline: one file look-up per record.
void BM_WamoKindsLookupPerRecord(benchmark::State& state) {
    auto& s = surroundings();
    for (auto _ : state)
        for (const auto& record : s.records) benchmark::DoNotOptimize(wamo_status_kind_for_record(record));
}
BENCHMARK(BM_WamoKindsLookupPerRecord)->Unit(benchmark::kMillisecond);

void BM_HoverSameCell(benchmark::State& state) {
    auto& s = surroundings();
    s.results->rebuild();
    auto* view = s.app->findChild<QTableView*>(QString::fromUtf8(object_names::RESULTS_VIEW));
    const int column = static_cast<int>(*table_column_index("object"));
    const QPoint at = view->visualRect(view->model()->index(0, column)).center();
    QWidget* viewport = view->viewport();
    int step = 0;
    for (auto _ : state) {
        const QPoint point = at + QPoint(step++ % 3, 0);
        QMouseEvent move(QEvent::MouseMove, QPointF(point), QPointF(point), QPointF(viewport->mapToGlobal(point)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(viewport, &move);
    }
    // Away from the table: the hover window goes.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(viewport, &leave);
}
BENCHMARK(BM_HoverSameCell)->Unit(benchmark::kMicrosecond);

void BM_ExportShownRows(benchmark::State& state, const char* format) {
    auto& s = surroundings();
    s.results->rebuild();
    const fs::path path = s.folder / (std::string("export.") + std::string(export_file_extension(format)));
    for (auto _ : state) write_table_export(path, s.results->export_rows(), format);
    state.counters["rows"] = static_cast<double>(s.results->shown_records().size());
}
BENCHMARK_CAPTURE(BM_ExportShownRows, csv, "csv")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportShownRows, tab, "tab")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportShownRows, text, "text")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportShownRows, json, "json")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportShownRows, html, "html")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportShownRows, xss, "xss")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportShownRows, ods, "ods")->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    surroundings().app.reset();
    fs::remove_all(surroundings().folder);
    return 0;
}
