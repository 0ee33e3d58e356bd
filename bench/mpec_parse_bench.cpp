// Parsing MPEC pages against merely reading them: every real circular beside the project and a
// synthetic 5 MB circular, each read from its file and parsed with every page parser.
//   build/bench/mpec_parse_bench
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/file_io.hpp"
#include "mpec_page/mpec_page_parser.hpp"
#include "tests/support/synthetic_mpec_page.hpp"

namespace {

namespace fs = std::filesystem;
using namespace orvanta;

// Everything the page parsers read from one circular, the way record building and the residual
// analysis call them: each function on the page text.
void parse_everything(const std::string& page) {
    benchmark::DoNotOptimize(parse_publication_datetime(page));
    const std::string pre_text = extract_pre_text(page);
    benchmark::DoNotOptimize(observation_section(pre_text));
    benchmark::DoNotOptimize(residual_section(pre_text));
    benchmark::DoNotOptimize(parse_observation_datetimes(page));
    auto observations = parse_observations(page);
    assign_residuals(observations, parse_residual_entries(page));
    benchmark::DoNotOptimize(residual_rms(observations));
    benchmark::DoNotOptimize(parse_comet_mean_residual(page));
    benchmark::DoNotOptimize(parse_mpec_uncertainty(page));
    const auto block = discovery_block(observations);
    benchmark::DoNotOptimize(residual_rms(block));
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

void parse(benchmark::State& state, const fs::path& file) {
    const std::string page = read_text_file(file);
    for (auto _ : state) parse_everything(page);
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(page.size()));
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
