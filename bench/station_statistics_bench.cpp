// What the station statistics cost over 10,000 records (target: under 50 ms), against the
// baseline of only collecting and sorting the three delays of all records.
#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <chrono>

#include "core/timestamps.hpp"
#include "reporting/station_statistics.hpp"
#include "reporting/station_tables.hpp"

namespace {

using namespace orvanta;

constexpr std::array<const char*, 12> STATIONS{"G96", "703", "F51", "F52", "T08", "T05",
                                               "W68", "M22", "I52", "K88", "V00", "Q62"};

// Records over three years, each with a discovery block of two submissions of three to six
// observations (a few with a second station, some without rows), scattered delays with the
// timestamps they come from (a few with the day values only) and a few without a submission time.
std::vector<CacheRecord> make_records(int count) {
    std::vector<CacheRecord> records;
    records.reserve(static_cast<size_t>(count));
    const Instant start = *make_utc(2024, 1, 3);
    unsigned long state = 4242;
    const auto next = [&state](int modulo) {
        state = state * 6364136223846793005UL + 1442695040888963407UL;
        return static_cast<int>((state >> 33) % static_cast<unsigned long>(modulo));
    };
    for (int i = 0; i < count; ++i) {
        CacheRecord r;
        r.mpec = fmt::format("{}-{}{}", 2024 + i % 3, static_cast<char>('A' + i % 24), i % 500 + 1);
        r.source = i % 11 == 0 ? "PCCP" : "NEOCP";
        r.is_comet = i % 11 == 0;
        const Instant published = start + std::chrono::minutes(i * 157);
        r.publication_datetime = iso_text(published);
        const int delay_minutes = 300 + next(3000);
        r.days_pub_minus_first = delay_minutes / 1440.0;
        r.days_pub_minus_last = (delay_minutes - 90) / 1440.0;
        // The timestamps the delays are measured from; a few records carry only the day values.
        const bool timestamps = i % 31 != 0;
        if (timestamps) {
            r.first_observation = iso_text(published - std::chrono::minutes(delay_minutes));
            r.last_observation = iso_text(published - std::chrono::minutes(delay_minutes - 90));
        }
        if (i % 13 != 0) {
            const int submission_minutes = next(delay_minutes) - 60;
            r.days_pub_minus_last_submission = submission_minutes / 1440.0;
            if (timestamps) r.last_submission_datetime = iso_text(published - std::chrono::minutes(submission_minutes));
        }
        if (i % 17 != 0) {
            const std::string station = STATIONS[static_cast<size_t>(next(static_cast<int>(STATIONS.size())))];
            const Instant discovered = published - std::chrono::minutes(delay_minutes);
            Json rows = Json::array();
            for (int row_number = 0; row_number < 2; ++row_number) {
                Json row = Json::object();
                row["submitted_at"] = iso_text(discovered + std::chrono::minutes(60 + row_number * 30));
                row["observations"] = Json::array();
                const int observations = 3 + next(4);
                for (int k = 0; k < observations; ++k) {
                    Json observation = Json::object();
                    observation["obs80"] = std::string(80, ' ');
                    observation["station"] = i % 29 == 0 && k == 0 ? "J95" : station;
                    observation["observed_at"] = iso_text(discovered + std::chrono::minutes(k * 15 + row_number * 5));
                    observation["residual"] = 0.3;
                    observation["status"] = "Published";
                    row["observations"].push_back(std::move(observation));
                }
                rows.push_back(std::move(row));
            }
            r.discovery_residual_table = std::move(rows);
        }
        records.push_back(std::move(r));
    }
    return records;
}

const std::vector<CacheRecord>& records() {
    static const std::vector<CacheRecord> made = make_records(10000);
    return made;
}

void BM_CollectAndSortDelaysOnly(benchmark::State& state) {
    for (auto _ : state) {
        std::array<std::vector<double>, 3> values;
        for (const CacheRecord& r : records()) {
            if (r.days_pub_minus_first) values[0].push_back(*r.days_pub_minus_first);
            if (r.days_pub_minus_last) values[1].push_back(*r.days_pub_minus_last);
            if (r.days_pub_minus_last_submission) values[2].push_back(*r.days_pub_minus_last_submission);
        }
        for (auto& list : values) std::sort(list.begin(), list.end());
        benchmark::DoNotOptimize(values);
    }
}
BENCHMARK(BM_CollectAndSortDelaysOnly)->Unit(benchmark::kMillisecond);

void BM_StationStatistics(benchmark::State& state) {
    for (auto _ : state) {
        PublicationDelayStatistics statistics = publication_delay_statistics(records());
        benchmark::DoNotOptimize(statistics);
    }
}
BENCHMARK(BM_StationStatistics)->Unit(benchmark::kMillisecond);

// Statistics, both tables and the JSON form: everything the page and the report compute.
void BM_StationStatisticsTablesAndJson(benchmark::State& state) {
    for (auto _ : state) {
        const PublicationDelayStatistics statistics = publication_delay_statistics(records());
        StatisticsTable stations = station_table(statistics, {});
        StatisticsTable months = month_table(statistics);
        Json json = station_statistics_json(statistics, {}, "2026-05-25T14:03:00Z");
        benchmark::DoNotOptimize(stations);
        benchmark::DoNotOptimize(months);
        benchmark::DoNotOptimize(json);
    }
}
BENCHMARK(BM_StationStatisticsTablesAndJson)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
