/*
 * Builds a vector of cache records whose fields repeat with the index through several periods, and
 * points ORVANTA_ROOT at one temporary folder that is created once per process.
 */
#pragma once
// Records for benchmarks: a spread of sources, times, counts, uncertainties and WAMO states, and an
// empty program folder so the WAMO status looks for cache files that are not there.
#include <fmt/format.h>
#include <stdlib.h>

#include <filesystem>
#include <vector>

#include "core/records.hpp"
#include "core/timestamps.hpp"

namespace orvanta {

// The MPEC name repeats every 4,200 records, the least common multiple of its periods 7, 24 and
// 300. For example, i = 25 gives "2024-B26", and so does i = 4225.
inline std::vector<CacheRecord> make_bench_records(int count) {
    std::vector<CacheRecord> records;
    records.reserve(static_cast<size_t>(count));
    const Instant start = *make_utc(2020, 1, 1);
    for (int i = 0; i < count; ++i) {
        CacheRecord r;
        r.mpec = fmt::format("{}-{}{}", 2020 + i % 7, static_cast<char>('A' + i % 24), i % 300 + 1);
        r.object_name = fmt::format("{} K{}", 2020 + i % 7, i);
        r.source = i % 9 == 0 ? "PCCP" : "NEOCP";
        r.temp_designations = {fmt::format("C{:06d}", i)};
        // Each record starts seven hours after the previous one. Its other times are offsets from
        // that start.
        const Instant first = start + std::chrono::hours(i * 7);
        r.first_observation = iso_text(first);
        r.last_observation = iso_text(first + std::chrono::minutes(90 + i % 500));
        r.last_submission_datetime = iso_text(first + std::chrono::minutes(200 + i % 900));
        r.publication_datetime = iso_text(first + std::chrono::hours(20 + i % 40));
        r.observation_count = 5 + i % 80;
        r.days_pub_minus_first = (20 + i % 40) / 24.0;
        // Both spans use the same offsets, in days. For i = 0, the publication is 20 h after the
        // start (0.833 days) and the submission is 200 min after it (0.139 days), so the span
        // between them is 0.694 days.
        r.days_pub_minus_last_submission = (20 + i % 40) / 24.0 - (200 + i % 900) / 1440.0;
        // Every fifth record has no ephemeris uncertainty, and every fourth has an MPEC
        // uncertainty of 0.0.
        r.ephemeris_uncertainty = i % 5 == 0 ? std::optional<double>() : 3.0 + i % 7;
        r.mpec_uncertainty = i % 4 == 0 ? 0.0 : 2.0 + i % 8;
        r.residual_rms = 0.1 + (i % 50) / 100.0;
        r.wamo_status = i % 13 == 0 ? "WAMO-Abfrage fehlgeschlagen: HTTP 500" : "WAMO: 4 Obs in 1 Block(s)";
        records.push_back(std::move(r));
    }
    return records;
}

inline void use_empty_bench_program_folder() {
    // The folder is created only on the first call. Every call sets ORVANTA_ROOT again and
    // replaces any earlier value.
    static const std::filesystem::path folder = [] {
        auto path = std::filesystem::temp_directory_path() / "orvanta-bench-presentation";
        std::filesystem::create_directories(path);
        return path;
    }();
    ::setenv("ORVANTA_ROOT", folder.c_str(), 1);
}

}  // namespace orvanta
