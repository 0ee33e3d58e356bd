#include "app/cli_station_report.hpp"

#include "findorb/observatory_names.hpp"
#include "record_store/cache_store.hpp"
#include "reporting/station_report.hpp"

namespace orvanta {

int cli_station_report(std::ostream& out) {
    const CacheContents cache = load_cache_records_with_stats();
    const StationReport report = write_station_report(cache.records, load_observatory_names());
    out << "Stationsbericht geschrieben: " << report.html_path.string() << '\n'
        << "Stationsbericht (Text) geschrieben: " << report.text_path.string() << std::endl;
    return 0;
}

}  // namespace orvanta
