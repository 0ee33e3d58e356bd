// The column "Eigene" and the filter "nur eigene" without a window, over the cached circular of
// the own-stations fixture: cell, export value and hover computed by hand, the filter, the sort and
// the exports, which carry the column only when own stations are set.
#include "presentation/own_station_column.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include "presentation/export_json.hpp"
#include "presentation/export_text_formats.hpp"
#include "presentation/shown_columns.hpp"
#include "presentation/table_hover.hpp"
#include "presentation/table_selection.hpp"
#include "tests/support/own_station_fixture.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

using testing::install_own_station_fixture;
using testing::TempProgramFolder;

// The fixture and two records without a cached page: one published earlier, one later.
std::vector<CacheRecord> records_with_fixture() {
    // The fixture record serves as a template for two records that lose their cached page, and
    // with it any own observations.
    CacheRecord earlier = install_own_station_fixture();
    earlier.mpec = "2026-K20";
    earlier.cached_html.reset();
    earlier.publication_datetime = "2026-05-20T18:52:00Z";
    CacheRecord later = earlier;
    later.mpec = "2026-K40";
    later.publication_datetime = "2026-05-25T10:00:00Z";
    // The order is earlier, fixture, later, so index 1 is always the fixture record, 2026-K31.
    return {earlier, install_own_station_fixture(), later};
}

// Maps the shown indices back to MPEC names, so orders can be compared as text.
std::vector<std::string> shown_mpecs(const std::vector<CacheRecord>& records, const TableContents& contents) {
    std::vector<std::string> mpecs;
    for (size_t i : contents.shown) mpecs.push_back(records[i].mpec);
    return mpecs;
}

// The own column lives outside table_columns, so it has no table index; it sorts numerically,
// descending on the first click and flipping on a second click.
TEST(OwnStationColumn, DefinitionStaysOutsideTheSeventeenColumns) {
    const TableColumn& column = own_station_column();
    EXPECT_EQ(column.id, "own");
    EXPECT_EQ(column.heading, "Eigene");
    EXPECT_EQ(column.align, CellAlign::right);
    EXPECT_TRUE(column.numeric_key);
    EXPECT_TRUE(column.first_descending);
    EXPECT_FALSE(table_column_index("own").has_value());
    EXPECT_EQ(table_columns().size(), 17u);
    EXPECT_EQ(sort_after_heading_click(TableSort{"pd", true}, "own").descending, true);
    EXPECT_EQ(sort_after_heading_click(TableSort{"own", true}, "own").descending, false);
}

TEST(OwnStationColumn, ShownColumnsPutEigeneAfterPublEins) {
    TempProgramFolder folder;
    const std::vector<CacheRecord> records = records_with_fixture();
    const OwnStationTable own({"G96", "703"}, records);

    // Without the own column, the shown columns map one to one onto table indices and give the
    // same cell text.
    const std::vector<ShownColumn> plain = shown_table_columns(false);
    ASSERT_EQ(plain.size(), 17u);
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(plain[i].table_index, i);
        EXPECT_EQ(shown_cell_text(records[1], plain[i], WamoStatusKind::complete, &own),
                  table_cell_text(records[1], i, WamoStatusKind::complete));
    }
    const std::vector<ShownColumn> with_own = shown_table_columns(true);
    ASSERT_EQ(with_own.size(), 18u);
    // Eigene goes in at position 11, right after pd_ls, which moves each later table column up by
    // one: shown 12 is table 11, up to source at 17.
    EXPECT_EQ(with_own[10].column->id, "pd_ls");
    EXPECT_EQ(with_own[11].column->id, "own");
    EXPECT_FALSE(with_own[11].table_index.has_value());
    EXPECT_EQ(with_own[12].table_index, 11u);
    EXPECT_EQ(with_own[17].column->id, "source");
    EXPECT_EQ(shown_cell_text(records[1], with_own[11], WamoStatusKind::complete, &own), "22:55");
    // Without a table the cell shows "-".
    EXPECT_EQ(shown_cell_text(records[1], with_own[11], WamoStatusKind::complete, nullptr), "-");
    EXPECT_EQ(shown_cell_hover(records[1], with_own[11], WamoStatusKind::complete, &own),
              own_station_hover(own.find("2026-K31"), own.stations()));
    EXPECT_EQ(shown_heading_hover(with_own[11]), own_station_column().explanation);
    EXPECT_EQ(shown_heading_hover(with_own[12]), table_heading_hover(11));
}

TEST(OwnStationColumn, CellExportValueAndHoverByHand) {
    TempProgramFolder folder;
    const std::vector<CacheRecord> records = records_with_fixture();
    const OwnStationTable own({"G96", "703"}, records);
    const OwnStationFigures* figures = own.find("2026-K31");
    ASSERT_NE(figures, nullptr);

    // Publication 2026-05-21 06:00:00 minus the own last submission 2026-05-20 07:05:20: 22:54:40.
    EXPECT_EQ(own_station_cell_text(figures), "22:55");
    // The full value adds the delay in days: 82480 s / 86400 = 0.955; the cell rounds 22:54:40 to
    // the nearest minute.
    EXPECT_EQ(own_station_full_value(figures), "22:55 (0.955 d)");
    // The sort key is the same delay in days, without rounding.
    EXPECT_DOUBLE_EQ(own_station_sort_key(figures), (22 * 3600 + 54 * 60 + 40) / 86400.0);
    EXPECT_EQ(own_station_hover(figures, own.stations()),
              "Eigene\n"
              "Wert: 22:55 (0.955 d)\n"
              "Eigene Stationen: G96, 703\n"
              "Eigene Beobachtungen: 5\n"
              "Erste eigene Beobachtung: 2026-05-19 04:30:00 UT\n"
              "Letzte eigene Beobachtung: 2026-05-20 06:00:00 UT\n"
              "Letzte eigene Einsendung: 2026-05-20 07:05:20 UT\n"
              "Publikation: 2026-05-21 06:00:00 UT\n"
              "\n"
              "Beobachtung             Sta  Einsendung\n"
              "2026-05-19 04:30:00 UT  G96  2026-05-19 05:10:12 UT\n"
              "2026-05-19 04:46:00 UT  G96  2026-05-19 05:20:45 UT\n"
              "2026-05-19 15:00:00 UT  703  2026-05-19 15:40:00 UT\n"
              "2026-05-19 15:15:00 UT  703  2026-05-19 15:40:00 UT\n"
              "2026-05-20 06:00:00 UT  703  2026-05-20 07:05:20 UT");

    // Without own observation, or with observations never submitted: "-".
    EXPECT_EQ(own_station_cell_text(own.find("2026-K20")), "-");
    EXPECT_EQ(own_station_full_value(nullptr), "-");
    EXPECT_EQ(own_station_hover(nullptr, own.stations()),
              "Eigene\nWert: -\nEigene Stationen: G96, 703\nKeine Beobachtungen der eigenen Stationen im MPEC.");
    // Z80 has an observation in the MPEC but no submission time, so the cell shows "-" while the
    // hover still lists the observation, with "-" as its submission.
    const OwnStationTable unsubmitted({"Z80"}, records);
    EXPECT_EQ(own_station_cell_text(unsubmitted.find("2026-K31")), "-");
    EXPECT_NE(own_station_hover(unsubmitted.find("2026-K31"), unsubmitted.stations())
                  .find("2026-05-20 07:41:51 UT  Z80  -"),
              std::string::npos);
}

TEST(OwnStationColumn, FilterNurEigeneAndSortByTheOwnDelay) {
    TempProgramFolder folder;
    const std::vector<CacheRecord> records = records_with_fixture();
    const OwnStationTable own({"703"}, records);
    TableFilters filters;
    // 100 days is wide enough that this filter hides none of the three records.
    filters.max_diff_days = 100.0;
    const TableSort by_publication{"pd", true};

    // Sorted by publication, latest first.
    EXPECT_EQ(shown_mpecs(records, select_table_records(records, filters, by_publication, &own)),
              (std::vector<std::string>{"2026-K40", "2026-K31", "2026-K20"}));
    filters.only_own_stations = true;
    // Only 2026-K31 has an observation from 703.
    EXPECT_EQ(shown_mpecs(records, select_table_records(records, filters, by_publication, &own)),
              (std::vector<std::string>{"2026-K31"}));
    // Without a table nothing has own observations.
    EXPECT_TRUE(select_table_records(records, filters, by_publication).shown.empty());
    EXPECT_FALSE(record_matches_own_filter(records[1], true, nullptr));
    // With the filter off, every record passes, even without a table.
    EXPECT_TRUE(record_matches_own_filter(records[0], false, nullptr));

    // Sorted by "Eigene": records without a value lowest, in their given order both ways.
    filters.only_own_stations = false;
    // Descending puts 2026-K31, which has a value, first, then the two records without a value in
    // their given order.
    EXPECT_EQ(shown_mpecs(records, select_table_records(records, filters, TableSort{"own", true}, &own)),
              (std::vector<std::string>{"2026-K31", "2026-K20", "2026-K40"}));
    // Ascending puts the records without a value first, again in their given order, then 2026-K31.
    EXPECT_EQ(shown_mpecs(records, select_table_records(records, filters, TableSort{"own", false}, &own)),
              (std::vector<std::string>{"2026-K20", "2026-K40", "2026-K31"}));
}

// A table without stations leaves the export rows unchanged; with stations, the column goes in at
// index 11 in the rows, the headers, the CSV and the JSON.
TEST(OwnStationColumn, ExportsCarryTheColumnOnlyWithStationsSet) {
    TempProgramFolder folder;
    const std::vector<CacheRecord> records = records_with_fixture();
    TableFilters filters;
    filters.max_diff_days = 100.0;
    const TableContents contents = select_table_records(records, filters, TableSort{"mpec", false});

    const std::vector<ExportRow> plain = export_rows_for_contents(records, contents);
    const OwnStationTable no_stations;
    const std::vector<ExportRow> inactive = export_rows_for_contents(records, contents, &no_stations);
    EXPECT_EQ(inactive, plain);
    EXPECT_EQ(export_headers(plain).size(), 17u);

    const OwnStationTable own({"G96", "703"}, records);
    const std::vector<ExportRow> rows = export_rows_for_contents(records, contents, &own);
    const std::vector<std::string> headers = export_headers(rows);
    ASSERT_EQ(headers.size(), 18u);
    EXPECT_EQ(headers[10], "Publikation minus letzte Einsendung");
    EXPECT_EQ(headers[11], "Eigene");
    EXPECT_EQ(headers[12], "Unc.");
    // The rows are sorted by MPEC ascending, so row 1 is the fixture record.
    EXPECT_EQ(rows[1][0].second, "2026-K31");
    EXPECT_EQ(rows[1][11].second, "22:55 (0.955 d)");
    EXPECT_EQ(rows[0][11].second, "-");
    // Apart from the new column the rows are those without it.
    for (size_t i = 0; i < rows.size(); ++i) {
        ExportRow without = rows[i];
        without.erase(without.begin() + 11);
        EXPECT_EQ(without, plain[i]);
    }

    const std::string csv = table_to_csv(rows);
    EXPECT_NE(csv.find(",Publikation minus letzte Einsendung,Eigene,Unc.,"), std::string::npos);
    // In the CSV the Eigene value follows the value of the column before it.
    EXPECT_NE(csv.find(",22:00 (0.917 d),22:55 (0.955 d),"), std::string::npos);
    const Json json = parse_json(table_to_json(rows));
    EXPECT_EQ(json[1]["Eigene"], "22:55 (0.955 d)");
    // Exporting all records gives the same rows here, because the filter and the MPEC sort keep
    // every record in its given order.
    EXPECT_EQ(export_rows_for_records(records, &own), rows);
}

}  // namespace
}  // namespace orvanta
