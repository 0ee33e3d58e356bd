// What building the website costs: the whole site (table, snapshot, five fixed and three preset
// plots, the station page with its trend plot and the station report) from 10,000 records, against
// writing the snapshot alone as the baseline; in the language ORVANTA_LANGUAGE (or the locale) chooses.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <sstream>

#include "build_website/public_snapshot.hpp"
#include "build_website/website_build.hpp"
#include "core/file_io.hpp"
#include "core/language.hpp"
#include "core/paths.hpp"
#include "core/timestamps.hpp"

namespace {

using namespace orvanta;

// Records spread over two years with scattered delays, counts and uncertainties; a few comets,
// a few beyond the three-day limit, a few without values.
std::vector<CacheRecord> make_records(int count) {
    std::vector<CacheRecord> records;
    records.reserve(static_cast<size_t>(count));
    const Instant start = *make_utc(2025, 1, 3);
    unsigned long state = 12345;
    const auto next = [&state](int modulo) {
        state = state * 6364136223846793005UL + 1442695040888963407UL;
        return static_cast<int>((state >> 33) % static_cast<unsigned long>(modulo));
    };
    for (int i = 0; i < count; ++i) {
        CacheRecord r;
        r.mpec = fmt::format("{}-{}{}", 2025 + i % 2, static_cast<char>('A' + i % 24), i % 500 + 1);
        r.object_name = fmt::format("{} {}{}{}", 2025 + i % 2, static_cast<char>('A' + i % 24),
                                    static_cast<char>('A' + i % 25), i % 300);
        r.source = i % 11 == 0 ? "PCCP" : "NEOCP";
        r.is_comet = i % 11 == 0;
        r.temp_designations = {fmt::format("C{:06d}", i)};
        const Instant published = start + std::chrono::minutes(i * 104);
        const int delay_minutes = 300 + next(3000);
        const int submission_minutes = next(delay_minutes + 120);
        r.publication_datetime = iso_text(published);
        r.first_observation = iso_text(published - std::chrono::minutes(delay_minutes));
        r.last_observation = iso_text(published - std::chrono::minutes(delay_minutes - 90));
        r.last_submission_datetime = iso_text(published - std::chrono::minutes(submission_minutes));
        r.observation_count = 6 + next(120);
        r.days_pub_minus_first = delay_minutes / 1440.0 + (i % 37 == 0 ? 3.0 : 0.0);
        r.days_pub_minus_last_submission = (submission_minutes - 60) / 1440.0;
        r.ephemeris_uncertainty = i % 5 == 0 ? std::optional<double>() : 1.0 + next(80) / 10.0;
        r.mpec_uncertainty = i % 9 == 0 ? 0.0 : 0.5 + next(85) / 10.0;
        r.residual_rms = 0.1 + next(60) / 100.0;
        // The discovery block: one submission of four observations at one of twelve stations.
        Json observations = Json::array();
        for (int k = 0; k < 4; ++k) {
            observations.push_back(Json{{"obs80", ""},
                                        {"station", fmt::format("{}{:02d}", static_cast<char>('A' + i % 12), i % 12)},
                                        {"observed_at", *r.first_observation},
                                        {"residual", nullptr},
                                        {"status", ""}});
        }
        r.discovery_residual_table = Json::array({Json{{"submitted_at", *r.last_submission_datetime},
                                                       {"observations", std::move(observations)}}});
        records.push_back(std::move(r));
    }
    return records;
}

// A program folder of its own (ORVANTA_ROOT when it is set, so the result can be looked at) with a
// preset of three plots.
std::filesystem::path use_program_folder() {
    static const std::filesystem::path folder = [] {
        if (const char* root = ::getenv("ORVANTA_ROOT"); root && *root) return std::filesystem::path(root);
        auto path = std::filesystem::temp_directory_path() / fmt::format("orvanta-bench-website-{}", ::getpid());
        std::filesystem::create_directories(path);
        ::setenv("ORVANTA_ROOT", path.c_str(), 1);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(program_root(), ignored);
        });
        return path;
    }();
    write_file_atomic(at_root(PLOT_PRESET_FILE), R"({"plots": [{"x": "Publ.-Eins.", "y": "UncM", "color": "Standard"},
        {"x": "Publ.", "y": "RMS", "color": "WAMO"}, {"x": "Anz.", "y": "dUnc.", "color": "Quelle"}],
        "log_time": false, "log_obs": false, "log_unc": false})");
    return folder;
}

void BM_WriteSnapshotOnly(benchmark::State& state) {
    use_program_folder();
    const auto records = make_records(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        write_json_file(at_root("website/data/orvanta.json"), website_data(records, RunStatistics{}));
    }
}
BENCHMARK(BM_WriteSnapshotOnly)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_BuildWebsite(benchmark::State& state) {
    use_program_folder();
    use_chosen_language();  // ORVANTA_LANGUAGE=de or en measures the pages of that language
    WebsiteBuildOptions options;
    options.records = make_records(static_cast<int>(state.range(0)));
    options.stats = RunStatistics{};
    options.stats->recent_mpecs_scanned = 25000;
    long rows = 0;
    for (auto _ : state) {
        std::streambuf* old = std::cout.rdbuf(nullptr);  // the build's three lines
        build([&rows](long, long) { ++rows; }, options);
        std::cout.rdbuf(old);
    }
    state.counters["progress_calls"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BuildWebsite)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
