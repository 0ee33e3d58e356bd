/*
 * Builds one fully filled CacheRecord for the website tests and adds two small helpers: reading a
 * whole file as text, and counting how often a substring occurs. Every field that differs between
 * records is derived from the last two characters of the mpec argument, so records built from
 * different numbers stay distinct.
 */
#pragma once
// Records and file helpers shared by the website builder's tests.
#include <fmt/format.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/file_io.hpp"
#include "core/records.hpp"

namespace orvanta::testing {

// An analysed match as the refresh leaves it, published 2026-05-{day} 12:00 UT.
inline CacheRecord web_record(const std::string& mpec, int day = 20) {
    // The mpec argument needs at least two characters, because each derived field takes its last
    // two: "2026-K12" gives object "2026 12" and temp "C012X1". Observation and submission times
    // fall on the day before day, so with the default 20 they fall on the 19th.
    CacheRecord record;
    record.mpec = mpec;
    record.object_name = "2026 " + mpec.substr(mpec.size() - 2);
    record.source = "NEOCP";
    record.temp_designations = {"C0" + mpec.substr(mpec.size() - 2) + "X1", "ZTF0ABC"};
    record.link = "https://minorplanetcenter.net/mpec/K26/K26" + mpec.substr(mpec.size() - 2) + ".html";
    record.first_observation = fmt::format("2026-05-{:02d}T01:00:00Z", day - 1);
    record.last_observation = fmt::format("2026-05-{:02d}T03:00:00Z", day - 1);
    record.last_submission_datetime = fmt::format("2026-05-{:02d}T06:00:00Z", day - 1);
    record.publication_datetime = fmt::format("2026-05-{:02d}T12:00:00Z", day);
    record.observation_count = 24;
    record.days_pub_minus_first = 1.458;
    record.days_pub_minus_last = 1.375;
    record.days_pub_minus_last_submission = 1.25;
    record.listed_date = "2026 May 20";
    record.title = "MPEC " + mpec;
    record.residual_rms = 0.42;
    record.ephemeris_uncertainty = 3.1;
    record.mpec_uncertainty = 2.0;
    record.wamo_status = "ok";
    return record;
}

inline std::string file_text(const std::filesystem::path& path) { return read_file_bytes(path); }

// How often `needle` occurs in `text`.
inline size_t count_of(const std::string& text, const std::string& needle) {
    size_t count = 0;
    // The search resumes after the end of each match, so matches never overlap: "aa" counts twice
    // in "aaaa", not three times.
    for (size_t at = text.find(needle); at != std::string::npos; at = text.find(needle, at + needle.size())) ++count;
    return count;
}

}  // namespace orvanta::testing
