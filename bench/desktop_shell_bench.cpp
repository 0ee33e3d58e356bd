// The window's message handling and start-up, offscreen: one poll tick that drains 1,000 log
// messages, and the start-up load of 10,000 cached records (on its worker) against loading the same
// cache file headless. While the start-up load runs, the longest stretch the event loop went
// without turning is reported as max_event_gap_ms (the window's responsiveness).
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "desktop/session/background_threads.hpp"
#include "desktop/main_window/main_window.hpp"
#include "desktop/session/session.hpp"
#include "desktop/widgets/object_names.hpp"
#include "record_store/cache_store.hpp"
#include "tests/support/synthetic_mpec_page.hpp"
#include "tests/support/test_env.hpp"

namespace {

using namespace orvanta;
using Clock = std::chrono::steady_clock;

CacheRecord listed_record(int i) {
    CacheRecord record;
    record.mpec = fmt::format("20{:02d}-{}{:02d}", 10 + i / 2400, "ABCDEFGHJKLMNOPQRSTUVWXY"[(i / 100) % 24], i % 100);
    record.object_name = fmt::format("2026 B{}", i);
    record.source = i % 7 == 0 ? "PCCP" : "NEOCP";
    record.publication_datetime = fmt::format("2026-04-{:02d}T10:00:00Z", 1 + i % 28);
    record.first_observation = "2026-03-30T01:00:00Z";
    record.last_observation = "2026-03-31T02:00:00Z";
    record.observation_count = 12;
    record.title = "MPEC " + record.mpec;
    return record;
}

}  // namespace

namespace orvanta::testing {

// The session's queue and poll, which are its private side.
class SessionProbe {
public:
    static void post(Session& session, std::string kind, MessagePayload payload) {
        session.post(std::move(kind), std::move(payload));
    }
    static void poll(Session& session) { session.poll_queue(); }
};

}  // namespace orvanta::testing

namespace {

using orvanta::testing::SessionProbe;

std::unique_ptr<MainWindow> quiet_app() {
    AppOptions options;
    options.start_timers = false;
    return std::make_unique<MainWindow>(options);
}

void BM_PollTickDrainsThousandLogMessages(benchmark::State& state) {
    testing::TempProgramFolder folder;
    const auto app = quiet_app();
    auto* clear_log = app->findChild<QPushButton*>(QString::fromUtf8(object_names::CLEAR_LOG_BUTTON));
    for (auto _ : state) {
        state.PauseTiming();
        clear_log->click();
        for (int i = 0; i < 1000; ++i) {
            SessionProbe::post(app->session(), "log", fmt::format("[{}/1000] Analysiere 2026-K{:02d}: Zeile", i, i % 100));
        }
        state.ResumeTiming();
        SessionProbe::poll(app->session());
        QCoreApplication::processEvents();  // the log area lays out what it got
    }
}

// A program folder holding the cache file of `count` records; with `pages`, also each record's
// cached MPEC page, as a real cache has them (the load then completes every record from it).
struct FilledCache {
    testing::TempProgramFolder folder;
    FilledCache(int count, bool pages) {
        std::vector<CacheRecord> records;
        const std::string page = pages ? testing::synthetic_mpec_page(8000).html : std::string();
        for (int i = 0; i < count; ++i) {
            records.push_back(listed_record(i));
            if (pages) write_file_atomic(cache_path_for_mpec(records.back().mpec), page);
        }
        write_cache(records, RunStatistics{});
    }
};

void BM_HeadlessCacheLoad(benchmark::State& state) {
    const FilledCache cache(static_cast<int>(state.range(0)), state.range(1) != 0);
    for (auto _ : state) benchmark::DoNotOptimize(load_cache_records_with_stats());
}

void BM_StartupShowsCachedRecords(benchmark::State& state) {
    const FilledCache cache(static_cast<int>(state.range(0)), state.range(1) != 0);
    const auto expected = static_cast<size_t>(state.range(0));
    double max_gap_ms = 0;
    for (auto _ : state) {
        // From the start of the load to the records in the table and the plots; making the window
        // itself is not part of it.
        state.PauseTiming();
        const auto app = quiet_app();
        state.ResumeTiming();
        SessionProbe::poll(app->session());
        app->session().start_startup_load();
        // The event loop waits as the program's does; a 10 ms tick notes how late it comes.
        QEventLoop loop;
        QTimer tick;
        tick.setInterval(10);
        auto last_turn = Clock::now();
        QObject::connect(&tick, &QTimer::timeout, [&] {
            const auto now = Clock::now();
            max_gap_ms = std::max(max_gap_ms, std::chrono::duration<double, std::milli>(now - last_turn).count());
            last_turn = now;
            if (app->session().records().size() == expected) loop.quit();
        });
        tick.start();
        loop.exec();
        state.PauseTiming();
        wait_for_background_threads(std::chrono::seconds(60));
        state.ResumeTiming();
    }
    state.counters["max_event_gap_ms"] = max_gap_ms;
}

BENCHMARK(BM_PollTickDrainsThousandLogMessages)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();
BENCHMARK(BM_HeadlessCacheLoad)->ArgNames({"records", "pages"})->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_StartupShowsCachedRecords)->ArgNames({"records", "pages"})->Args({10000, 0})->Args({10000, 1})->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
