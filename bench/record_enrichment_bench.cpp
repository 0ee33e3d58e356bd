// Completing records from their cached files, as every cache load does for every record: 5000
// records, each with its cached MPEC page, its "all" WAMO answer and the outputs of its Find_Orb
// run, against reading the same files raw in the same run.
//
//   build/bench/record_enrichment_bench --benchmark_min_time=2
//
// RawRead reads every file a completion may read (page, WAMO answer, the Find_Orb outputs present);
// Enrich completes records as a fresh analysis leaves them; EnrichComet completes records without
// an MPEC uncertainty (as comets have), whose page is read and searched at every load.
#include <benchmark/benchmark.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>

#include "core/file_io.hpp"
#include "core/json_io.hpp"
#include "core/paths.hpp"
#include "core/records.hpp"
#include "findorb/findorb_workdir.hpp"
#include "findorb/orbit_texts.hpp"
#include "record_store/record_enrichment.hpp"
#include "record_store/record_repair.hpp"
#include "tests/support/synthetic_mpec_page.hpp"
#include "wamo/wamo_query.hpp"

namespace fs = std::filesystem;
using namespace orvanta;

namespace {

// Every benchmark multiplies its iteration count by this value for items processed, and the corpus
// writes this many record folders, so each reported rate is per record.
constexpr int RECORDS = 5000;

// Written as elements.txt into every record's Find_Orb folder, so each completion that reads the
// Find_Orb outputs parses identical text and timings differ only by record path.
const char* const ELEMENTS =
    "Orbital elements:  2026 KA\n"
    "   Perihelion 2026 Jun 9.02233 +/- 0.0665 TT =  0:32:09 (JD 2461200.52233)\n"
    "Epoch 2026 May 25.0 TT = JDT 2461185.5   Earth MOID: 0.0612   Ma: 0.0049\n"
    "M 330.80554309 +/- 0.028            (J2000 ecliptic)             Find_Orb\n"
    "n   0.25604156 +/- 0.000107         Peri.   72.43784 +/- 0.053\n"
    "a   2.45619250 +/- 0.000684         Node    47.77754 +/- 0.036\n"
    "e   0.5744773 +/- 8.8e-5            Incl.    0.14295 +/- 0.00017\n"
    "P   3.84940                H 16.41  G  0.15   U  6.6\n"
    "q 1.04516564 +/- 9.27e-5    Q 3.86721936 +/- 0.00129\n"
    "From 60 observations 2026 May 20-25; mean residual 0\".44\n"
    "# State vector (heliocentric equatorial J2000):\n"
    "#   +1.483775768600  +0.726704145567  +0.313523098696 AU\n"
    "# Elements written: 25 May 2026 14:03:00 (JD 2461186.085417)\n"
    "# Full range of obs: 2026 May 20-25 (60 observations)\n"
    "# Find_Orb ver: 2026 Jul 22\n"
    "# Score: 0.864658\n"
    "# Sigmas avail: 1\n";

// Written as covar.txt beside the elements for every record; identical for all 5000 records.
const char* const COVARIANCE =
    "Orbit: 1.8744589 0.4990649 -0.0026266 -0.0101070 0.0090815 0.0000339\n"
    "Covariance:\n"
    "   1.36e-7   2.62e-8 -3.96e-10  8.36e-10 -8.59e-10   3.3e-12\n"
    "\n"
    "Sigmas:\n"
    "sigma_Tp       0.0665 days\n"
    "sigma_e        8.8e-5 \n"
    "sigma_q       9.27e-5 AU (13874 km)\n"
    "sigma_a:     0.000684 AU (102377 km)\n"
    "U=6.6\n";

// Plain writes: the corpus is made once, and the atomic writer's flush to disk would dominate.
void put_file(const fs::path& path, std::string_view content) {
    // Each record's MPEC cache, WAMO cache and Find_Orb folder is new, so parents must exist
    // before the stream opens; the temporary ofstream is flushed and closed at the end of the
    // statement.
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << content;
}

std::vector<std::string> observation_lines(const std::string& page) {
    std::vector<std::string> lines;
    // 14 is the length of "Observations:\n", so reading starts on the first observation line; the
    // page must contain that heading.
    size_t begin = page.find("Observations:\n") + 14;
    while (true) {
        const size_t end = page.find('\n', begin);
        // A blank line ends the block: for "Observations:\nA\nB\n\nrest" the lines are A and B,
        // and the loop stops when the next newline sits right at begin.
        if (end == begin) break;
        lines.push_back(page.substr(begin, end - begin));
        begin = end + 1;
    }
    return lines;
}

// WAMO's answer about all lines, each in one submission, with the keys the real service sends.
std::string wamo_all_answer(const std::vector<std::string>& lines) {
    Json found = Json::array();
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string submission =
            fmt::format("2026-05-2{}T0{}:14:{:02d}.123_0000Fz{:04d}", i % 5, i % 9, i % 60, i);
        Json entry = {{"iau_desig", "2026 KA"},
                      {"input_type", "obs80"},
                      {"obs80", lines[i]},
                      {"obsid", fmt::format("Lfj0Gk000000{:04d}", i)},
                      {"obssubid", nullptr},
                      {"ref", "MPEC 2026-K12"},
                      {"status", "P"},
                      {"status_decoded", lines[i] + " has been published."},
                      {"submission_block_id", submission + "_01"},
                      {"submission_id", submission}};
        // Each element of "found" is an object keyed by the observation line itself, mapping to a
        // one-entry array.
        found.push_back(Json{{lines[i], Json::array({entry})}});
    }
    return dump_pretty(Json{{"found", found}, {"malformed", Json::array()}, {"not_found", Json::array()}});
}

std::string total_json(const std::vector<std::string>& lines) {
    Json residuals = Json::array();
    for (const std::string& line : lines) {
        // Characters 78 to 80 of an MPC 80-column line hold the observatory code, so every line
        // must be at least 77 characters long.
        residuals.push_back({{"JD", 2461180.5}, {"obscode", line.substr(77, 3)}, {"dRA", 0.262}, {"dDec", 0.068}});
    }
    Json object = {{"object", "2026 KA"},
                   {"Find_Orb_version_iso", "2026-07-22T00:00:00Z"},
                   {"elements", {{"rms_residual", 0.43993}, {"weighted_rms_residual", 1.1548}}},
                   {"observations", {{"count", lines.size()}, {"used", lines.size()}, {"residuals", residuals}}}};
    return dump_pretty(Json{{"num", 1}, {"ids", Json::array({"2026 KA"})}, {"objects", {{"2026 KA", object}}}});
}

struct Corpus {
    fs::path root;
    std::vector<CacheRecord> records;
    std::vector<fs::path> files;  // every file a completion may read

    Corpus() {
        // The process id keeps simultaneous runs in separate folders; remove_all clears anything
        // an earlier run with the same id left behind.
        root = fs::temp_directory_path() / ("orvanta-enrich-bench-" + std::to_string(::getpid()));
        fs::remove_all(root);
        ::setenv("ORVANTA_ROOT", root.c_str(), 1);
        // 60 observation lines; observer details bring the page to the size of a real circular.
        auto page = testing::synthetic_mpec_page(6500);
        std::string observers;
        // Appends two-line blocks until the text reaches at least 14000 bytes, so the count of
        // blocks follows from the block length, not a fixed number.
        for (int i = 0; observers.size() < 14000; ++i) {
            observers += fmt::format(
                "G{:02d} Mt. Lemmon Survey.  Observers J. B. Fazekas, D. C. Fuls, R. A. Kowalski.\n"
                "    Measurers T. Beuden, V. F. Carvajal, D. Fay.  1.5-m reflector + 10K CCD.\n",
                i);
        }
        // 18 is the length of "Observer details:\n", so the observer text goes right after that
        // heading and before whatever followed it.
        page.html.insert(page.html.find("Observer details:\n") + 18, observers);
        // Taken after the insertion so the lines come from the finished page that every record
        // caches.
        const std::vector<std::string> lines = observation_lines(page.html);
        const std::string wamo = wamo_all_answer(lines);
        const std::string total = total_json(lines);
        std::string zobs;
        // Replaces the first 12 columns of each line with "     2026 KA", exactly 12 characters,
        // and keeps column 13 onward.
        for (const std::string& line : lines) zobs += "     2026 KA" + line.substr(12) + "\n";
        // The summary embeds the parsed total.json under find_orb_json, so the same residual data
        // appears both in total.json and in the summary.
        const std::string summary =
            dump_pretty(Json{{"status", "find_orbit /usr/local/bin/fo exit=0 1.6s"},
                             {"returncode", 0},
                             {"elapsed_seconds", 1.6},
                             {"files", Json::array({"elements.txt", "mpc_fmt.txt", "covar.txt", "total.json"})},
                             {"find_orb_json", parse_json(total)}});
        // One discovery residual row shared by all records, so the submission step has a
        // submission time to work from.
        const Json rows = Json::parse(R"([{"submitted_at": "2026-05-20T01:14:00Z", "submission_id": "x",
            "observation_count": 4, "residual_rms": 0.44, "observations": []}])");

        for (int i = 0; i < RECORDS; ++i) {
            // Distinct names "2026-K0" to "2026-K4999" give every record its own paths while all
            // file contents are shared.
            const std::string mpec = fmt::format("2026-K{}", i);
            const fs::path page_path = mpec_cache_path(mpec);
            put_file(page_path, page.html);
            const fs::path wamo_path = wamo_cache_path(mpec, WAMO_SCOPE_ALL);
            put_file(wamo_path, wamo);
            const fs::path target = findorb_output_dir(mpec);
            put_file(target / "elements.txt", ELEMENTS);
            put_file(target / "covar.txt", COVARIANCE);
            put_file(target / "total.json", total);
            put_file(target / "mpc_fmt.txt", "2026 KA 16.41  0.15 K265P 330.80554   72.43785\n");
            put_file(target / "findorb_summary.json", summary);
            put_file(target / "zobs.txt", zobs);
            // Seven paths per record, 35000 in all, are what RawRead reads each iteration;
            // zobs.txt is written but not listed.
            for (const fs::path& path :
                 {page_path, wamo_path, target / "elements.txt", target / "covar.txt", target / "total.json",
                  target / "mpc_fmt.txt", target / "findorb_summary.json"}) {
                files.push_back(path);
            }

            CacheRecord record;
            record.mpec = mpec;
            record.object_name = "2026 KA";
            record.source = "NEOCP";
            record.first_observation = "2000-01-01T02:24:00Z";
            record.last_observation = "2001-03-16T03:07:12Z";
            record.observation_count = static_cast<long>(lines.size());
            record.publication_datetime = "2026-05-25T14:03:00Z";
            record.last_submission_datetime = "2026-05-24T08:14:59Z";
            // A set uncertainty is what separates Enrich from EnrichComet, which clears it before
            // each call.
            record.mpec_uncertainty = 5.0;
            record.discovery_residual_table = rows;
            // Stored relative to the root that ORVANTA_ROOT points at, so the record finds its
            // page inside this corpus.
            record.cached_html = relative_to_root(page_path);
            records.push_back(std::move(record));
        }
    }
    ~Corpus() { fs::remove_all(root); }
};

Corpus& corpus() {
    // Built on the first call, which each benchmark makes before its timing loop, so writing the
    // corpus is never measured; the static is destroyed at exit, removing the folder.
    static Corpus instance;
    return instance;
}

void RawRead(benchmark::State& state) {
    Corpus& data = corpus();
    for (auto _ : state) {
        size_t bytes = 0;
        // Summing the sizes makes the value passed to DoNotOptimize depend on every read, so no
        // read can be dropped.
        for (const fs::path& path : data.files) bytes += read_file_bytes(path).size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetItemsProcessed(state.iterations() * RECORDS);
}

void Enrich(benchmark::State& state) {
    Corpus& data = corpus();
    // Works on a copy so that changes made through the reference never reach the corpus records
    // the later benchmarks copy.
    std::vector<CacheRecord> records = data.records;
    for (auto _ : state) {
        for (CacheRecord& record : records) benchmark::DoNotOptimize(enrich_record_with_findorb_outputs(record));
    }
    state.SetItemsProcessed(state.iterations() * RECORDS);
}

void EnrichComet(benchmark::State& state) {
    Corpus& data = corpus();
    std::vector<CacheRecord> records = data.records;
    for (auto _ : state) {
        for (CacheRecord& record : records) {
            // Cleared before each call, so every pass, not only the first, completes a record that
            // has no uncertainty.
            record.mpec_uncertainty.reset();
            benchmark::DoNotOptimize(enrich_record_with_findorb_outputs(record));
        }
    }
    state.SetItemsProcessed(state.iterations() * RECORDS);
}

// The three steps of a completion on their own.
template <typename Step>
void each_record(benchmark::State& state, Step step) {
    Corpus& data = corpus();
    // Each step benchmark gets its own copy of the records, as Enrich does, and the same
    // per-record item count.
    std::vector<CacheRecord> records = data.records;
    for (auto _ : state) {
        for (CacheRecord& record : records) step(record);
    }
    state.SetItemsProcessed(state.iterations() * RECORDS);
}

void StepPage(benchmark::State& state) {
    // The repair is called for its effect on the record; nothing is returned to keep.
    each_record(state, [](CacheRecord& record) { repair_record_from_cached_mpec(record); });
}
void StepSubmission(benchmark::State& state) {
    each_record(state, [](CacheRecord& record) { repair_record_submission_fields(record); });
}
void StepFindOrb(benchmark::State& state) {
    each_record(state, [](CacheRecord& record) {
        // The summary is not stored on the record, so DoNotOptimize is needed to keep the call
        // from being removed.
        benchmark::DoNotOptimize(findorb_ephemeris_summary(record.mpec, record.publication_datetime));
    });
}

}  // namespace

// Benchmarks run in registration order, the three single steps first, and all report milliseconds.
BENCHMARK(StepPage)->Unit(benchmark::kMillisecond);
BENCHMARK(StepSubmission)->Unit(benchmark::kMillisecond);
BENCHMARK(StepFindOrb)->Unit(benchmark::kMillisecond);
BENCHMARK(RawRead)->Unit(benchmark::kMillisecond);
BENCHMARK(Enrich)->Unit(benchmark::kMillisecond);
BENCHMARK(EnrichComet)->Unit(benchmark::kMillisecond);

// Supplies main, which reads the --benchmark flags such as the minimum time shown at the top.
BENCHMARK_MAIN();
