#pragma once
// The builder's one entry point: choose and filter the records, then write the whole site below
// website/.
#include <optional>
#include <vector>

#include "build_website/website_table.hpp"
#include "core/json_io.hpp"
#include "core/records.hpp"
#include "core/run_statistics.hpp"

namespace orvanta {

struct WebsiteBuildOptions {
    // Used when both are given (and no public dataset is asked for); else the cache is loaded.
    std::optional<std::vector<CacheRecord>> records;
    std::optional<RunStatistics> stats;
    // Compute a public dataset from the last N MPECs and publish it.
    std::optional<long> public_mpec_count;
    // Publish the records of the existing snapshot file (falling back as above when there is none).
    bool use_public_snapshot = false;
};

// Writes hilfe.html, data/orvanta.json, the plots, feed.xml, index.html, grafiken.html,
// datenstand.html, the station page (with the own stations of ORVANTA_STATIONS when set), a page
// per published MPEC in mpec/, style.css, the icons, pakete/ with the Debian package when one was
// built, and with ORVANTA_WEBSITE_URL sitemap.xml,
// reporting (0, total), one step per table row and (total, total), total being the number of
// chosen records (at least 1). Prints the paths of the pages written. Any failure ends the
// build and reaches the caller.
void build(const WebsiteProgressFn& progress = {}, const WebsiteBuildOptions& options = {});

}  // namespace orvanta
