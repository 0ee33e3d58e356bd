// The cache file as a user or another program may have left it: its records and statistics.
#include "record_store/cache_stats.hpp"
#include "record_store/cache_store.hpp"
#include "core/error.hpp"
#include "core/paths.hpp"
#include "fuzz/fuzz_support.hpp"

// Each input replaces the cache file and is loaded. Every record must survive a trip through JSON
// unchanged, and the pretty statistics dump must stay the same after being parsed and written
// again. The remaining calls only have to return for any input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orvanta;
    fuzz::put_file(CACHE_FILE, fuzz::as_text(data, size));
    try {
        const CacheContents contents = load_cache_records_with_stats();
        for (const CacheRecord& record : contents.records) {
            // Equality is checked with the record type's own operator==, so the round trip must
            // keep every field that it compares.
            if (!(cache_record_from_json(cache_record_to_json(record)) == record)) {
                fuzz::property_failed("a record does not read back as written");
            }
        }
        const std::string stats = dump_pretty(run_statistics_json(contents.stats));
        // The check compares dumped texts rather than statistics objects, so formatting must be
        // stable after one round trip.
        if (dump_pretty(run_statistics_json(read_run_statistics(parse_json(stats)))) != stats) {
            fuzz::property_failed("the statistics do not read back as written");
        }
        (void)merge_cache_stats(contents.stats, contents.stats, static_cast<long>(contents.records.size()),
                                static_cast<long>(contents.records.size()));
        (void)cache_audit_lines(contents.records, contents.stats);
        (void)hit_rate_label(contents.stats);
        (void)cache_status_label(contents.stats);
    } catch (const OrvantaError&) {
        // a damaged file: the German error is the answer
    }
    return 0;
}
