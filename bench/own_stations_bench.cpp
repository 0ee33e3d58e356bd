// Working out the own stations' figures of 2,000 cached circulars (each of about 80 observation
// lines, one in ten with lines of the own station and then its WAMO answer read too), against the
// baseline of only reading every cached page; on a warm disk cache. The window, the exports, the
// report and the website do this once per loaded cache when ORVANTA_STATIONS is set.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <fstream>

#include "core/json_io.hpp"
#include "core/paths.hpp"
#include "mpec_analysis/own_stations.hpp"
#include "mpec_page/cached_page.hpp"
#include "mpec_page/mpec_observations.hpp"
#include "tests/support/synthetic_mpec_page.hpp"
#include "tests/support/test_env.hpp"
#include "wamo/wamo_query.hpp"

namespace {

using namespace orvanta;
namespace fs = std::filesystem;

constexpr int RECORD_COUNT = 2000;

void put(const fs::path& path, const std::string& content) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

std::string replaced(std::string text, std::string_view from, std::string_view to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

struct CacheFolder {
    testing::TempProgramFolder folder;
    std::vector<CacheRecord> records;
    CacheFolder() {
        ensure_cache_dirs();
        const std::string page = testing::synthetic_mpec_page(8600).html;
        // Nine in ten circulars without the own station G96: its lines are Q63's there.
        const std::string foreign = replaced(page, "G96", "Q63");
        Json answer = Json::object();
        answer["found"] = Json::array();
        for (const ObservationRecord& line : parse_observations(page)) {
            Json entry = Json::object();
            entry["submission_id"] = "2026-05-25T06:24:00.125_0000Ab";
            Json group = Json::object();
            group[line.line] = Json::array({entry});
            answer["found"].push_back(std::move(group));
        }
        const std::string answer_text = dump_pretty(answer);
        for (int i = 0; i < RECORD_COUNT; ++i) {
            CacheRecord r;
            r.mpec = fmt::format("2026-{}{}", "ABCDEFGHJKLMNOPQRSTUVWXY"[i % 24], i / 24 + 1);
            r.publication_datetime = "2026-05-25T14:03:00Z";
            const bool own = i % 10 == 0;
            put(cached_mpec_path(r), own ? page : foreign);
            put(wamo_cache_path(r.mpec, WAMO_SCOPE_ALL), answer_text);
            records.push_back(std::move(r));
        }
    }
};

CacheFolder& cache_folder() {
    static CacheFolder folder;
    return folder;
}

void BM_BaselineReadEveryCachedPage(benchmark::State& state) {
    const auto& records = cache_folder().records;
    for (auto _ : state) {
        size_t bytes = 0;
        for (const CacheRecord& record : records) bytes += read_cached_page(cached_mpec_path(record)).value_or("").size();
        benchmark::DoNotOptimize(bytes);
    }
}
BENCHMARK(BM_BaselineReadEveryCachedPage)->Unit(benchmark::kMillisecond);

void BM_OwnStationTable(benchmark::State& state) {
    const auto& records = cache_folder().records;
    for (auto _ : state) {
        OwnStationTable table({"G96"}, records);
        if (table.records_with_observations() != RECORD_COUNT / 10) state.SkipWithError("falsche Zahl");
        benchmark::DoNotOptimize(table);
    }
}
BENCHMARK(BM_OwnStationTable)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
