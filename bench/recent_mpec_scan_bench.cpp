// Rescanning a fully cached chain of 1,000 and 10,000 MPECs: the index comes from the fake MPC
// server over a real socket, every page from cache/mpec_html/, and the resume file is kept up to
// date after each page. The baseline is what the walk cannot avoid: reading the same cached pages
// and finding each one's predecessor and summary.
//   build/bench/recent_mpec_scan_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "mpc/recent_mpec_scan.hpp"
#include "mpc/recent_mpecs.hpp"
#include "mpc/scan_resume.hpp"
#include "tests/support/fake_server.hpp"
#include "tests/support/synthetic_mpec_chain.hpp"
#include "tests/support/test_env.hpp"

namespace {

namespace fs = std::filesystem;
using namespace orvanta;

constexpr size_t PADDING_LINES = 250;  // pages of about 22 kB, like a typical circular

// A program folder whose page cache holds the whole chain, served by a fake server.
struct CachedChain {
    testing::TempProgramFolder folder;
    testing::FakeServer server;
    testing::ScopedEnv base{"ORVANTA_BASE_URL", server.base_url()};
    std::vector<testing::ChainMpec> chain;

    explicit CachedChain(size_t count) : chain(testing::synthetic_mpec_chain(count)) {
        testing::serve_mpec_chain(server, chain, 100, {}, PADDING_LINES);
        RecentMpecScanOptions options;
        options.limit = static_cast<long>(count);
        options.keep_page = [](const RecentMpec&) { return false; };
        load_recent_mpecs(options);  // fills the page cache
    }
};

// One cached chain at a time (each lives in its own program folder).
CachedChain& cached_chain(size_t count) {
    static std::unique_ptr<CachedChain> chain;
    if (!chain || chain->chain.size() != count) {
        chain.reset();
        chain = std::make_unique<CachedChain>(count);
    }
    return *chain;
}

void rescan(benchmark::State& state, bool keep_pages) {
    const auto count = static_cast<size_t>(state.range(0));
    CachedChain& cached = cached_chain(count);
    RecentMpecScanOptions options;
    options.limit = static_cast<long>(count);
    if (!keep_pages) options.keep_page = [](const RecentMpec&) { return false; };
    size_t kept = 0;
    size_t entries = 0;
    const int requests_before = cached.server.request_count();
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove(at_root(SCAN_RESUME_FILE));  // no resume: the walk goes through every page
        state.ResumeTiming();
        const RecentMpecScan scan = load_recent_mpecs(options);
        kept = scan.pages.size();
        entries = scan.entries.size();
    }
    state.counters["entries"] = static_cast<double>(entries);
    state.counters["pages_kept"] = static_cast<double>(kept);
    state.counters["requests_per_scan"] =
        static_cast<double>(cached.server.request_count() - requests_before) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count));
}

void BM_CachedRescan_KeepNoPage(benchmark::State& state) {
    rescan(state, false);
}
BENCHMARK(BM_CachedRescan_KeepNoPage)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

void BM_CachedRescan_KeepAllPages(benchmark::State& state) {
    rescan(state, true);
}
BENCHMARK(BM_CachedRescan_KeepAllPages)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

// Baseline: the cached pages read and parsed as the walk parses them, nothing written.
void BM_ReadAndParseCachedPages(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    CachedChain& cached = cached_chain(count);
    for (auto _ : state) {
        for (size_t i = 100; i < count; ++i) {
            const std::string page = read_text_file(mpec_cache_path(cached.chain[i].mpec));
            benchmark::DoNotOptimize(parse_previous_mpec_link(page));
            benchmark::DoNotOptimize(parse_mpec_summary_from_page(page, "https://x", cached.chain[i].mpec));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(count - 100));
}
BENCHMARK(BM_ReadAndParseCachedPages)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same at 10,000 MPECs, registered after all cases of 1,000 so that each chain is cached once.
BENCHMARK(BM_CachedRescan_KeepNoPage)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_ReadAndParseCachedPages)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The resume file after each of N steps: through the writer (a journal line per step, the file
// written whole only now and then) against the whole list written each time.
void resume_every_step(benchmark::State& state, bool incremental) {
    testing::TempProgramFolder folder;
    const auto chain = testing::synthetic_mpec_chain(static_cast<size_t>(state.range(0)));
    std::vector<RecentMpec> all;
    for (const auto& mpec : chain)
        all.push_back({mpec.mpec, mpec.title, "https://mpc.example" + testing::chain_mpec_path(mpec.mpec),
                       testing::chain_listed_date(mpec)});
    for (auto _ : state) {
        ScanResumeWriter writer(state.range(0), std::nullopt);
        std::vector<RecentMpec> entries;
        for (const RecentMpec& entry : all) {
            entries.push_back(entry);
            if (incremental) {
                writer.write(entries, {});
            } else {
                write_scan_resume(state.range(0), std::nullopt, entries, {});
            }
        }
        if (incremental) writer.finish(entries, {});
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
void BM_ResumeEveryStep_Writer(benchmark::State& state) {
    resume_every_step(state, true);
}
BENCHMARK(BM_ResumeEveryStep_Writer)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
void BM_ResumeEveryStep_WholeList(benchmark::State& state) {
    resume_every_step(state, false);
}
BENCHMARK(BM_ResumeEveryStep_WholeList)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
