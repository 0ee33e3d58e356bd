// Parsing MPEC pages against merely reading them: every real circular beside the project and a
// synthetic 5 MB circular, each read from its file and parsed once into a ParsedMpecPage.
//   build/bench/mpec_parse_bench
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "core/file_io.hpp"
#include "mpec_page/mpec_page_parser.hpp"
#include "tests/support/synthetic_mpec_page.hpp"

namespace {

namespace fs = std::filesystem;
using namespace orvanta;

// Everything the analysis reads from one circular, the way record building and the residual
// analysis take it: the page parsed once, then the residual RMS of all observations and of the
// discovery block.
void parse_everything(const std::string& page) {
    const ParsedMpecPage parsed(page);
    benchmark::DoNotOptimize(residual_rms(parsed.observations()));
    const auto block = discovery_block(parsed.observations());
    benchmark::DoNotOptimize(residual_rms(block));
    benchmark::DoNotOptimize(parsed.uncertainty());
    benchmark::DoNotOptimize(parsed.comet_mean_residual());
}

long minor_page_faults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Mean seconds of reading the file raw, measured over at least 50 ms just before the parse runs.
double raw_read_seconds(const fs::path& file) {
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    long reads = 0;
    do {
        benchmark::DoNotOptimize(read_file_bytes(file));
        ++reads;
    } while (Clock::now() - start < std::chrono::milliseconds(50));
    return std::chrono::duration<double>(Clock::now() - start).count() / static_cast<double>(reads);
}

void read_bytes(benchmark::State& state, const fs::path& file) {
    const auto size = static_cast<int64_t>(fs::file_size(file));
    for (auto _ : state) benchmark::DoNotOptimize(read_file_bytes(file));
    state.SetBytesProcessed(state.iterations() * size);
}

void read_text(benchmark::State& state, const fs::path& file) {
    const auto size = static_cast<int64_t>(fs::file_size(file));
    for (auto _ : state) benchmark::DoNotOptimize(read_text_file(file));
    state.SetBytesProcessed(state.iterations() * size);
}

// The parse of the page in memory; "x_raw_read" is its time over that of a raw read of the same
// file, both measured in this run.
void parse(benchmark::State& state, const fs::path& file) {
    const std::string page = read_text_file(file);
    const double raw = raw_read_seconds(file);
    const long faults_before = minor_page_faults();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) parse_everything(page);
    const double parse_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                                 static_cast<double>(state.iterations());
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
    state.counters["x_raw_read"] = parse_seconds / raw;
    // Memory the allocator gave back and takes anew costs a page fault per 4 KiB; on some virtual
    // machines that is most of the time of a large page.
    state.counters["page_faults"] =
        static_cast<double>(minor_page_faults() - faults_before) / static_cast<double>(state.iterations());
}

void register_page(const std::string& name, const fs::path& file) {
    benchmark::RegisterBenchmark(("read_bytes/" + name).c_str(), read_bytes, file)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("read_text/" + name).c_str(), read_text, file)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("parse_all/" + name).c_str(), parse, file)->Unit(benchmark::kMicrosecond);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    const fs::path real_dir = fs::path(ORVANTA_SOURCE_DIR) / ".." / "shared" / "fixtures" / "mpc-real" / "mpec";
    if (fs::is_directory(real_dir)) {
        std::vector<fs::path> pages;
        for (const auto& item : fs::directory_iterator(real_dir)) {
            if (item.path().extension() == ".html") pages.push_back(item.path());
        }
        std::sort(pages.begin(), pages.end());
        for (const auto& page : pages) register_page(page.stem().string(), page);
    } else {
        std::fprintf(stderr, "Real MPC pages (%s) are absent: only the synthetic page is measured.\n",
                     real_dir.string().c_str());
    }
    const fs::path synthetic = fs::temp_directory_path() / "orvanta-bench-synthetic-mpec.html";
    write_file_atomic(synthetic, testing::synthetic_mpec_page(5 * 1024 * 1024).html);
    register_page("synthetic_5MB", synthetic);

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    fs::remove(synthetic);
    return 0;
}
