// The archive at scale: synthetic chains of 1,000 and 10,000 MPECs on the fake MPC and WAMO
// server, one in ten announcing a former NEOCP object.
//   - FirstRefresh: the first refresh into an empty program folder, as `--fetch-once` makes it,
//     with the pause between previous-designation searches left out (it is there for the real
//     MPC and would make 10,000 MPECs wait eight minutes): wall time per MPEC, the bytes the
//     process wrote (write() calls, and what reached the disk) and the size of the folder.
//   - FirstScan: the scan alone (pages, resume file, scan report) into an empty folder.
//   - SecondRefresh: the refresh after that, with every page and answer cached.
//   Each run also counts the steps that made its writes durable: file_flushes, renames (files
//   written anew) and folder_flushes.
//   - KilledScanResumes: a `--fetch-once` of 10,000 MPECs killed with SIGKILL half-way through
//     its scan, then a scan in the same folder; it must reach the entries of a scan that was
//     never interrupted and ask for no page twice. Needs build/orvanta_gui.
// Peak memory (peak_rss_MB) is the whole process's, fake server included; run one case per
// process to read it for that case:
//   build/bench/archive_scan_bench --benchmark_filter='FirstRefresh/10000'
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "mpc/recent_mpec_scan.hpp"
#include "mpc/scan_resume.hpp"
#include "refresh/refresh.hpp"
#include "tests/support/background_program.hpp"
#include "tests/support/fake_server.hpp"
#include "tests/support/synthetic_mpc.hpp"
#include "tests/support/test_env.hpp"

namespace {

namespace fs = std::filesystem;
using namespace orvanta;
using namespace orvanta::testing;

constexpr size_t PADDING_LINES = 20;
constexpr double MB = 1024.0 * 1024.0;

// The counters of /proc/self/io: "wchar" (bytes handed to write()) and "write_bytes" (bytes
// sent towards the disk).
std::map<std::string, double> io_counters() {
    std::map<std::string, double> counters;
    std::ifstream in("/proc/self/io");
    std::string key;
    double value = 0;
    while (in >> key >> value) counters[key.substr(0, key.size() - 1)] = value;
    return counters;
}

double peak_rss_mb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double folder_mb(const fs::path& folder) {
    double bytes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) bytes += static_cast<double>(entry.file_size());
    }
    return bytes / MB;
}

// The MPC and WAMO of a chain of `count` MPECs, and an empty program folder.
struct Archive {
    TempProgramFolder folder;
    FakeServer server;
    ScopedEnv base{"ORVANTA_BASE_URL", server.base_url()};
    ScopedEnv wamo{"ORVANTA_WAMO_API_URL", server.url("/api/wamo")};
    ScopedEnv path{"PATH", (folder.path() / "no-programs").string()};
    std::vector<ChainMpec> chain;

    explicit Archive(size_t count) : chain(synthetic_mpec_chain(count)) {
        serve_synthetic_mpc(server, chain, PADDING_LINES);
    }

    RefreshOptions refresh_options() const {
        RefreshOptions options;
        options.mpec_count = static_cast<long>(chain.size());
        options.search_pause = std::chrono::milliseconds(0);
        return options;
    }
};

// The steps that made the run's writes durable, counted while it lives: the flushes of files' data,
// the renames of new files over their targets, and the flushes of folders' entries.
struct DiskStepCount {
    std::atomic<long> file_flushes{0};
    std::atomic<long> renames{0};
    std::atomic<long> folder_flushes{0};
    DiskStepObserver replaced = set_disk_step_observer([this](DiskStep step, const fs::path&) {
        switch (step) {
            case DiskStep::sync_file: ++file_flushes; break;
            case DiskStep::rename: ++renames; break;
            case DiskStep::sync_folder: ++folder_flushes; break;
        }
    });
    ~DiskStepCount() { set_disk_step_observer(std::move(replaced)); }
};

void report_run(benchmark::State& state, double seconds, const std::map<std::string, double>& before,
                const fs::path& folder, const DiskStepCount& steps) {
    state.counters["file_flushes"] = static_cast<double>(steps.file_flushes.load());
    state.counters["renames"] = static_cast<double>(steps.renames.load());
    state.counters["folder_flushes"] = static_cast<double>(steps.folder_flushes.load());
    const auto after = io_counters();
    const double count = static_cast<double>(state.range(0));
    state.counters["ms_per_mpec"] = seconds * 1000.0 / count;
    state.counters["written_MB"] = (after.at("wchar") - before.at("wchar")) / MB;
    state.counters["disk_written_MB"] = (after.at("write_bytes") - before.at("write_bytes")) / MB;
    state.counters["folder_MB"] = folder_mb(folder);
    state.counters["peak_rss_MB"] = peak_rss_mb();
}

void BM_FirstRefresh(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    std::unique_ptr<Archive> archive;
    for (auto _ : state) {
        state.PauseTiming();
        archive = std::make_unique<Archive>(count);
        const RefreshOptions options = archive->refresh_options();
        const auto before = io_counters();
        auto steps = std::make_unique<DiskStepCount>();
        const auto started = std::chrono::steady_clock::now();
        state.ResumeTiming();
        const CacheContents result = refresh_cache(options);
        state.PauseTiming();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        report_run(state, seconds, before, archive->folder.path(), *steps);
        steps.reset();
        state.counters["records"] = static_cast<double>(result.records.size());
        state.counters["scanned"] = result.stats.recent_mpecs_scanned.real().value_or(0.0);
        archive.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstRefresh)->Arg(1000)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_FirstScan(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    std::unique_ptr<Archive> archive;
    for (auto _ : state) {
        state.PauseTiming();
        archive = std::make_unique<Archive>(count);
        RecentMpecScanOptions options;
        options.limit = static_cast<long>(count);
        options.keep_page = [](const RecentMpec&) { return false; };
        const auto before = io_counters();
        auto steps = std::make_unique<DiskStepCount>();
        const auto started = std::chrono::steady_clock::now();
        state.ResumeTiming();
        const RecentMpecScan scan = load_recent_mpecs(options);
        state.PauseTiming();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        report_run(state, seconds, before, archive->folder.path(), *steps);
        steps.reset();
        state.counters["entries"] = static_cast<double>(scan.entries.size());
        state.counters["resume_file_MB"] = static_cast<double>(fs::file_size(at_root(SCAN_RESUME_FILE))) / MB;
        archive.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstScan)->Arg(1000)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_SecondRefresh(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    Archive archive(count);
    const RefreshOptions options = archive.refresh_options();
    refresh_cache(options);  // fills every cache
    const int requests_before = archive.server.request_count();
    const auto before = io_counters();
    const DiskStepCount steps;
    const auto started = std::chrono::steady_clock::now();
    size_t records = 0;
    for (auto _ : state) records = refresh_cache(options).records.size();
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    report_run(state, seconds, before, archive.folder.path(), steps);
    state.counters["records"] = static_cast<double>(records);
    state.counters["requests"] = archive.server.request_count() - requests_before;
}
BENCHMARK(BM_SecondRefresh)->Arg(1000)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void BM_KilledScanResumes(benchmark::State& state) {
    const auto count = static_cast<size_t>(state.range(0));
    RecentMpecScanOptions options;
    options.limit = static_cast<long>(count);
    options.keep_page = [](const RecentMpec&) { return false; };
    for (auto _ : state) {
        state.PauseTiming();
        Archive archive(count + 20);
        // The scan that was never interrupted, in a program folder of its own on the same server.
        std::vector<RecentMpec> uninterrupted;
        {
            TempProgramFolder reference;
            uninterrupted = load_recent_mpecs(options).entries;
        }
        std::vector<int> asked_before;
        for (const ChainMpec& mpec : archive.chain) asked_before.push_back(archive.server.request_count(chain_mpec_path(mpec.mpec)));
        size_t pages = 0;
        {
            BackgroundProgram program({std::string(ORVANTA_BINARY_DIR) + "/orvanta_gui", "--fetch-once",
                                       "--mpec-count", std::to_string(count)});
            while (pages < count / 2) {
                const auto line = program.read_line();
                if (!line) break;
                if (line->starts_with("Cache geschrieben: cache/mpec_html/")) ++pages;
            }
            state.counters["killed_status"] = program.kill();
        }
        const auto stored = read_scan_resume();
        state.counters["entries_after_kill"] = stored ? static_cast<double>((*stored)["recent_mpecs"].size()) : 0.0;
        state.counters["pages_before_kill"] = static_cast<double>(pages);
        const int requests_before = archive.server.request_count();
        state.ResumeTiming();
        const RecentMpecScan resumed = load_recent_mpecs(options);
        state.PauseTiming();
        state.counters["same_entries"] = resumed.entries == uninterrupted ? 1 : 0;
        state.counters["entries"] = static_cast<double>(resumed.entries.size());
        state.counters["requests_of_resumed_scan"] = archive.server.request_count() - requests_before;
        int asked_twice = 0;
        for (size_t i = 0; i < archive.chain.size(); ++i) {
            asked_twice += archive.server.request_count(chain_mpec_path(archive.chain[i].mpec)) - asked_before[i] > 1;
        }
        state.counters["pages_asked_twice"] = asked_twice;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KilledScanResumes)->Arg(10000)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
