/*
 * Writes the station report from the cache for the command line. It reads the own-stations setting
 * and warns on err about bad entries. It then loads the cache, builds the own-station table from
 * the codes and the records, writes the report with the observatory names, and prints both paths
 * and the own summary when there is one.
 */
#include "app/cli_station_report.hpp"

#include <fmt/format.h>

#include "core/settings.hpp"
#include "core/translate.hpp"
#include "findorb/observatory_names.hpp"
#include "mpec_analysis/own_stations.hpp"
#include "record_store/cache_store.hpp"
#include "reporting/station_report.hpp"

namespace orvanta {

int cli_station_report(std::ostream& out, std::ostream& err) {
    const OwnStationsSetting stations = own_stations_setting();
    if (const std::string warning = own_stations_warning(stations); !warning.empty()) err << warning << std::endl;
    const CacheContents cache = load_cache_records_with_stats();
    const OwnStationTable own(stations.codes, cache.records);
    const StationReport report = write_station_report(cache.records, load_observatory_names(), std::nullopt, &own);
    out << trf("Station report written: {}", report.html_path.string()) << '\n'
        << trf("Station report (text) written: {}", report.text_path.string()) << '\n';
    if (!report.own_summary.empty()) out << report.own_summary << '\n';
    out.flush();
    return 0;
}

}  // namespace orvanta
