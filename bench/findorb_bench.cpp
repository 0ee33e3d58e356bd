// Find_Orb runner: the cost of a call whose observations are cached (the common case of a refresh
// over many MPECs) against reading a run's outputs anew, and the output parsers on a real run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "core/file_io.hpp"
#include "findorb/findorb_outputs.hpp"
#include "findorb/findorb_runner.hpp"
#include "findorb/findorb_workdir.hpp"

namespace fs = std::filesystem;
using namespace orvanta;

namespace {

// BM_ReadOutputsAnew skips itself when this folder is absent, and CachedTarget then writes "{}" in
// place of each output file.
const fs::path REAL_RUN =
    fs::path(ORVANTA_SOURCE_DIR) / "../shared/fixtures/mpc-real/findorb/linux-runs/D_wrapper_x_O/outputs";

std::vector<ObservationRecord> make_observations(int count) {
    std::vector<ObservationRecord> records;
    for (int i = 0; i < count; ++i) {
        ObservationRecord record;
        const int day = 1 + i % 28;
        // The zero padding keeps the date field the same width for every day. For example, i = 0
        // gives day 1, which appears as "05 01.12345".
        record.line = "     K26K12A  C2026 05 " + std::string(day < 10 ? "0" : "") + std::to_string(day) +
                      ".12345 12 34 56.78 +12 34 56.7          19.5 V      X05";
        records.push_back(record);
    }
    return records;
}

// A program folder with one cached target of `count` observations and a Find_Orb on the search
// path that is never started.
struct CachedTarget {
    fs::path root;
    std::vector<ObservationRecord> observations;
    explicit CachedTarget(int count) : observations(make_observations(count)) {
        // The folder is named after the process id. Leftovers of an earlier process with the same
        // id are removed before use.
        root = fs::temp_directory_path() / ("orvanta-bench-" + std::to_string(::getpid()));
        fs::remove_all(root);
        ::setenv("ORVANTA_ROOT", root.c_str(), 1);
        // This stub exits with status 1, so a call that started it would not produce fresh
        // outputs.
        write_file_atomic(root / "bin" / "fo", "#!/bin/sh\nexit 1\n");
        fs::permissions(root / "bin" / "fo", fs::perms(0755));
        ::setenv("PATH", (root / "bin").c_str(), 1);
        const fs::path target = findorb_output_dir("2026-K12");
        for (const char* name : {"total.json", "elements.txt", "covar.txt"}) {
            fs::create_directories(target);
            if (fs::exists(REAL_RUN / name))
                fs::copy_file(REAL_RUN / name, target / name, fs::copy_options::overwrite_existing);
            else
                write_file_atomic(target / name, "{}");
        }
        // The input is written from the same name and observations that BM_CachedCall passes to
        // run_find_orbit.
        write_file_atomic(target / "zobs.txt", findorb_input_text("2026 KA12", observations));
        // The summary embeds the parsed outputs. It then sets their rms_residual to 0.44,
        // overriding any parsed value.
        Json summary = {{"status", "find_orbit fo exit=0 1.6s"},
                        {"returncode", 0},
                        {"elapsed_seconds", 1.6},
                        {"files", Json::array()},
                        {"find_orb_json", parse_findorb_outputs(target)}};
        summary["find_orb_json"]["rms_residual"] = 0.44;
        write_json_file(target / "findorb_summary.json", summary);
    }
    // Only the folder is removed. ORVANTA_ROOT and PATH stay set for the rest of the process.
    ~CachedTarget() { fs::remove_all(root); }
};

void BM_CachedCall(benchmark::State& state) {
    CachedTarget cached(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        FindOrbRun run = run_find_orbit("2026-K12", "2026 KA12", cached.observations);
        benchmark::DoNotOptimize(run);
    }
}
// The call is timed with 40 and with 400 cached observations.
BENCHMARK(BM_CachedCall)->Arg(40)->Arg(400)->Unit(benchmark::kMicrosecond);

void BM_ReadOutputsAnew(benchmark::State& state) {
    // The benchmark reports an error and returns before its timing loop when the real outputs are
    // missing.
    if (!fs::exists(REAL_RUN)) {
        state.SkipWithError("real Find_Orb outputs absent");
        return;
    }
    for (auto _ : state) {
        Json result = parse_findorb_outputs(REAL_RUN);
        benchmark::DoNotOptimize(result);
    }
}
BENCHMARK(BM_ReadOutputsAnew)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
