/*
 * Places the own-station fixture where a refresh would leave it: the circular's page and both WAMO
 * answers are copied into the cache, and the matching CacheRecord is returned for comparison.
 */
#include "tests/support/own_station_fixture.hpp"

#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "tests/support/test_env.hpp"
#include "wamo/wamo_query.hpp"

namespace orvanta::testing {

CacheRecord install_own_station_fixture() {
    const fs::path folder = project_fixture_dir() / "own_stations";
    write_file_atomic(cache_path_for_mpec(OWN_FIXTURE_MPEC), read_file_bytes(folder / "K26K31.html"));
    // The all-lines answer goes under the WAMO_SCOPE_ALL path; the next line's answer goes under
    // the default scope path.
    write_file_atomic(wamo_cache_path(OWN_FIXTURE_MPEC, WAMO_SCOPE_ALL), read_file_bytes(folder / "2026_K31_all.json"));
    write_file_atomic(wamo_cache_path(OWN_FIXTURE_MPEC), read_file_bytes(folder / "2026_K31.json"));

    CacheRecord record;
    record.mpec = OWN_FIXTURE_MPEC;
    record.object_name = "2026 KZ7";
    record.source = "NEOCP";
    record.temp_designations = {"K31ZZ7"};
    record.link = "https://minorplanetcenter.net/mpec/K26/K26K31.html";
    record.first_observation = "2026-05-19T04:30:00Z";
    record.last_observation = "2026-05-20T07:41:51Z";
    record.observation_count = 7;
    record.publication_datetime = "2026-05-21T06:00:00Z";
    record.days_pub_minus_first = 2.062;
    // From 2026-05-20 07:41:51 to publication is 80289 s, or 0.9293 days, kept to 3 decimals.
    record.days_pub_minus_last = 0.929;
    record.last_submission_datetime = "2026-05-20T08:00:00Z";
    // The J95 submission at 08:00 is the latest over all lines, 22 h before publication.
    record.days_pub_minus_last_submission = 0.917;
    record.listed_date = "2026 May 21";
    record.title = "MPEC 2026-K31 : 2026 KZ7";
    record.wamo_status = "WAMO alle MPEC-Beobachtungen: letzte Einsendung bestimmt.";
    record.cached_html = relative_to_root(cache_path_for_mpec(OWN_FIXTURE_MPEC));
    return record;
}

}  // namespace orvanta::testing
