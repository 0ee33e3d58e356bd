// The results table without a window: columns and cell texts, filters, the stable sort, heading
// clicks, hover texts, the clipboard text and the status labels.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

#include "core/file_io.hpp"
#include "presentation/table_clipboard.hpp"
#include "presentation/table_columns.hpp"
#include "presentation/table_hover.hpp"
#include "presentation/table_selection.hpp"
#include "tests/support/test_env.hpp"
#include "wamo/wamo_query.hpp"

namespace orvanta {
namespace {

using testing::TempProgramFolder;

// Every field is filled. Its first observation and last submission lie exactly 12 h apart, which
// gives the 12:00 span. 1.5 d is 36:00, and 1.042 d is 25.008 h, shown as 25:00. Unc. 3.5 minus
// UncM 2.0 gives dUnc +1.50.
CacheRecord full_record() {
    CacheRecord r;
    r.mpec = "2026-K12";
    r.object_name = "2026 KA12 (Grosser Name)";
    r.source = "NEOCP";
    r.temp_designations = {"C4XY2Z1", "P21abcd"};
    r.first_observation = "2026-05-24T01:02:03Z";
    r.last_observation = "2026-05-24T05:00:00Z";
    r.last_submission_datetime = "2026-05-24T13:02:03Z";
    r.observation_count = 27;
    r.publication_datetime = "2026-05-25T14:03:00Z";
    r.days_pub_minus_first = 1.5;
    r.days_pub_minus_last_submission = 1.042;
    r.ephemeris_uncertainty = 3.5;
    r.mpec_uncertainty = 2.0;
    r.residual_rms = 0.456;
    r.wamo_status = "WAMO: 4 Obs in 1 Block(s)";
    r.find_orbit_status = "Find_Orb: 27 Beobachtungen verwendet";
    return r;
}

std::vector<std::string> column_ids() {
    std::vector<std::string> ids;
    for (const auto& column : table_columns()) ids.emplace_back(column.id);
    return ids;
}

// Ids, widths and headings must line up index by index across the seventeen columns.
// table_column_index looks up by id only, so the heading "Publ." is not found.
TEST(ResultsTable, Columns) {
    EXPECT_EQ(column_ids(), (std::vector<std::string>{"mpec", "object", "temp", "eb", "lb", "ls", "span", "obs", "pd",
                                                      "pd_eb", "pd_ls", "ephem_unc", "unc_mpec", "d_unc", "residual",
                                                      "wamo_status", "source"}));
    std::vector<int> widths;
    std::string headings;
    for (const auto& column : table_columns()) {
        widths.push_back(column.width);
        headings += std::string(column.heading) + "|";
    }
    EXPECT_EQ(widths, (std::vector<int>{72, 82, 82, 72, 72, 72, 58, 48, 72, 64, 64, 50, 50, 54, 70, 72, 56}));
    EXPECT_EQ(headings,
              "MPEC|Objekt|Temp|Erste|Letzte Beob.|Letzte Eins.|Zeit|Anz.|Publ.|Publ.-Erste|Publ.-Eins.|Unc.|UncM|dUnc|"
              "RMS|WAMO|Quelle|");
    EXPECT_EQ(table_column_index("pd"), 8u);
    EXPECT_EQ(table_column_index("Publ."), std::nullopt);
}

TEST(ResultsTable, CellTexts) {
    const auto texts = [](const CacheRecord& record, WamoStatusKind kind) {
        std::vector<std::string> cells;
        for (size_t i = 0; i < TABLE_COLUMN_COUNT; ++i) cells.push_back(table_cell_text(record, i, kind));
        return cells;
    };
    EXPECT_EQ(texts(full_record(), WamoStatusKind::partial),
              (std::vector<std::string>{"2026-K12", "2026 KA12 (G...", "C4XY2Z1, P21...", "05-24 01:02", "05-24 05:00",
                                        "05-24 13:02", "12:00", "27", "05-25 14:03", "36:00", "25:00", "3.50", "2.00",
                                        "+1.50", "0.46", "teilweise", "NEOCP"}));
    // Missing times, spans and non-positive uncertainties or RMS show "-". A missing name and
    // source stay blank, and the observation count shows 0.
    CacheRecord empty;
    empty.mpec = "2026-K13";
    empty.ephemeris_uncertainty = 0.0;
    empty.mpec_uncertainty = -1.0;
    empty.residual_rms = 0.0;
    EXPECT_EQ(texts(empty, WamoStatusKind::missing),
              (std::vector<std::string>{"2026-K13", "", "-", "-", "-", "-", "-", "0", "-", "-", "-", "-", "-", "-", "-",
                                        "fehlt", ""}));
    // Index 17 is one past the last column and yields an empty text instead of failing.
    EXPECT_EQ(table_cell_text(full_record(), 17, WamoStatusKind::complete), "");
}

// set adjusts fresh filters, change edits a copy of full_record, and shown is the expected filter
// result.
struct FilterCase {
    const char* name;
    void (*set)(TableFilters&);
    void (*change)(CacheRecord&);
    bool shown;
};

// Lower limits are inclusive. A source filter acts only for NEOCP or PCCP; other text keeps every
// record. UncM, RMS and dUnc limits hide missing, zero, negative and NaN values even when the
// limit is below them. dUnc is compared by its absolute value. The span limit is an inclusive
// upper bound in hours, applied to the shown submission span.
TEST(ResultsTable, FilterEdges) {
    const FilterCase cases[] = {
        {"no filter", [](TableFilters&) {}, [](CacheRecord&) {}, true},
        {"source NEOCP", [](TableFilters& f) { f.source = "NEOCP"; }, [](CacheRecord&) {}, true},
        {"source PCCP", [](TableFilters& f) { f.source = "PCCP"; }, [](CacheRecord&) {}, false},
        {"source other text keeps all", [](TableFilters& f) { f.source = "Alle"; }, [](CacheRecord& r) { r.source = "?"; },
         true},
        {"UncM >= equal", [](TableFilters& f) { f.uncm_min = 2.0; }, [](CacheRecord&) {}, true},
        {"UncM >= above", [](TableFilters& f) { f.uncm_min = 2.01; }, [](CacheRecord&) {}, false},
        {"UncM >= 0 hides zero", [](TableFilters& f) { f.uncm_min = 0.0; },
         [](CacheRecord& r) { r.mpec_uncertainty = 0.0; }, false},
        {"UncM >= 0 hides missing", [](TableFilters& f) { f.uncm_min = 0.0; },
         [](CacheRecord& r) { r.mpec_uncertainty.reset(); }, false},
        {"UncM >= -1 hides negative", [](TableFilters& f) { f.uncm_min = -1.0; },
         [](CacheRecord& r) { r.mpec_uncertainty = -0.5; }, false},
        {"UncM >= NaN value hidden", [](TableFilters& f) { f.uncm_min = 0.0; },
         [](CacheRecord& r) { r.mpec_uncertainty = std::numeric_limits<double>::quiet_NaN(); }, false},
        {"RMS >= equal", [](TableFilters& f) { f.rms_min = 0.456; }, [](CacheRecord&) {}, true},
        {"RMS >= hides missing", [](TableFilters& f) { f.rms_min = 0.1; }, [](CacheRecord& r) { r.residual_rms.reset(); },
         false},
        {"|dUnc| >= equal", [](TableFilters& f) { f.dunc_min = 1.5; }, [](CacheRecord&) {}, true},
        {"|dUnc| >= of a negative difference", [](TableFilters& f) { f.dunc_min = 1.5; },
         [](CacheRecord& r) { r.ephemeris_uncertainty = 0.5; }, true},
        {"|dUnc| >= as shown (2.3 - 1.1)", [](TableFilters& f) { f.dunc_min = 1.2; },
         [](CacheRecord& r) {
             // In binary floating point 2.3 - 1.1 lands just below 1.2, so this case being shown
             // rules out a plain >= on the raw difference.
             r.ephemeris_uncertainty = 2.3;
             r.mpec_uncertainty = 1.1;
         },
         true},
        {"|dUnc| >= above", [](TableFilters& f) { f.dunc_min = 1.51; }, [](CacheRecord&) {}, false},
        {"|dUnc| >= hides missing", [](TableFilters& f) { f.dunc_min = 0.0; },
         [](CacheRecord& r) { r.ephemeris_uncertainty = 0.0; }, false},
        {"Zeit <= 12 keeps 12:00", [](TableFilters& f) { f.span_max_hours = 12.0; }, [](CacheRecord&) {}, true},
        {"Zeit <= 12 hides 12:01", [](TableFilters& f) { f.span_max_hours = 12.0; },
         [](CacheRecord& r) { r.last_submission_datetime = "2026-05-24T13:03:03Z"; }, false},
        {"Zeit <= 2.4 keeps 2:24", [](TableFilters& f) { f.span_max_hours = 2.4; },
         [](CacheRecord& r) { r.last_submission_datetime = "2026-05-24T03:26:03Z"; }, true},
        {"Zeit <= hides missing", [](TableFilters& f) { f.span_max_hours = 1000.0; },
         [](CacheRecord& r) {
             // Without a first observation there is no span, so any span limit hides the record.
             r.first_observation.reset();
         },
         false},
        {"source checked first", [](TableFilters& f) {
             // The source matches the changed record, and UncM 2.0 still meets the limit of 0, so
             // both checks pass.
             f.source = "PCCP";
             f.uncm_min = 0.0;
         },
         [](CacheRecord& r) { r.source = "PCCP"; }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TableFilters filters;
        c.set(filters);
        CacheRecord record = full_record();
        c.change(record);
        EXPECT_EQ(record_matches_table_filters(record, filters), c.shown);
    }
}

// The search is trimmed and case-insensitive, and matches substrings of the MPEC, the object name
// and each temporary designation on its own. It also matches the discovery station, which is the
// station with the most observations in the discovery rows. Inner blanks must match exactly.
TEST(ResultsTable, SearchOverDesignationsAndDiscoveryStation) {
    // One record with designations in every field the search reads; the discovery rows hold two
    // stations, of which T08 has the most observations.
    CacheRecord record = full_record();
    record.mpec = "2024-Y17";
    record.object_name = "2024 YD12";
    record.temp_designations = {"C4X8GP2", "ZTF0Abc"};
    // T08 has two observations and W84 has one, so T08 is the discovery station.
    record.discovery_residual_table = Json::parse(
        R"([{"observations": [{"station": "T08", "observed_at": "2024-12-20T01:00:00Z"},
                              {"station": "T08", "observed_at": "2024-12-20T01:10:00Z"},
                              {"station": "W84", "observed_at": "2024-12-20T00:50:00Z"}]}])");
    const struct {
        const char* search;
        bool shown;
    } cases[] = {
        {"", true},
        {"   ", true},
        {"2024-Y17", true},
        {"2024-y17", true},          // MPEC, any case
        {"y17", true},               // part of the MPEC
        {"2024 YD", true},           // part of the object name, with its blank
        {"  2024 yd12 ", true},      // blanks around are dropped
        {"2024YD", false},           // the blank inside counts
        {"c4x8gp2", true},           // first temporary designation
        {"ztf0ABC", true},           // second temporary designation
        {"C4X8GP2, ZTF", false},     // the joined cell text is no field
        {"t08", true},               // discovery station
        {"W84", false},              // a station of the block that did not discover it
        {"2024-Y18", false},
        {"NEOCP", false},            // the source is no searched field
        {"\xc3\xa4", false},         // non-ASCII text finds nothing here, and does not fail
    };
    // Each search goes both through record_matches_search and through the full filter check, so
    // the two paths must agree.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.search);
        EXPECT_EQ(record_matches_search(record, c.search), c.shown);
        TableFilters filters;
        filters.search = c.search;
        EXPECT_EQ(record_matches_table_filters(record, filters), c.shown);
    }
}

// The search and every other filter must all pass for a record to show. A failing limit hides a
// record even when the search matches.
TEST(ResultsTable, SearchCombinesWithTheOtherFilters) {
    CacheRecord record = full_record();  // 2026-K12, NEOCP, UncM 2.0
    const struct {
        const char* name;
        void (*set)(TableFilters&);
        bool shown;
    } cases[] = {
        {"search and source agree", [](TableFilters& f) { f.source = "NEOCP"; }, true},
        {"search matches, source hides", [](TableFilters& f) { f.source = "PCCP"; }, false},
        {"search matches, UncM keeps", [](TableFilters& f) { f.uncm_min = 2.0; }, true},
        {"search matches, UncM hides", [](TableFilters& f) { f.uncm_min = 2.5; }, false},
        {"search matches, only own without a table hides", [](TableFilters& f) { f.only_own_stations = true; },
         false},
        {"limits keep, search misses", [](TableFilters& f) {
             f.uncm_min = 1.0;
             f.search = "2026-K13";
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TableFilters filters;
        // The search is set before c.set, so a case may replace it, as the last one does.
        filters.search = "k12";
        c.set(filters);
        EXPECT_EQ(record_matches_table_filters(record, filters), c.shown);
    }
}

// The limit applies to days after the first observation when known, and otherwise to days after
// the last submission. It is inclusive, and a record with neither value always passes.
TEST(ResultsTable, DayLimitAndWamoChoice) {
    CacheRecord record = full_record();  // 1.5 d after the first observation, 1.042 d after the submission
    EXPECT_TRUE(record_within_diff_limit(record, 1.5));
    EXPECT_FALSE(record_within_diff_limit(record, 1.49));
    record.days_pub_minus_first.reset();
    EXPECT_TRUE(record_within_diff_limit(record, 1.042));
    EXPECT_FALSE(record_within_diff_limit(record, 1.0));
    record.days_pub_minus_last_submission.reset();
    EXPECT_TRUE(record_within_diff_limit(record, 0.0)) << "missing values never hide";

    // The status kind a WAMO choice keeps; none (every record) for "all" and anything else.
    const struct {
        const char* choice;
        std::optional<WamoStatusKind> keeps;
    } choices[] = {
        {"Alle WAMO", std::nullopt},
        {"WAMO OK", WamoStatusKind::complete},
        {"WAMO teilweise", WamoStatusKind::partial},
        {"WAMO fehlt", WamoStatusKind::missing},
        {"WAMO Fehler", WamoStatusKind::error},
        {"irgendwas", std::nullopt},
    };
    // Only these four exact texts choose a kind; anything else gives nullopt, so no WAMO filter
    // applies.
    for (const auto& c : choices) EXPECT_EQ(wamo_filter_kind(c.choice), c.keeps) << c.choice;

    // Blanks are trimmed and a decimal comma is accepted. Empty text, NaN, infinities and values
    // that overflow to infinity all give no limit.
    EXPECT_EQ(filter_float_value(" 0,5 "), 0.5);
    EXPECT_EQ(filter_float_value(""), std::nullopt);
    EXPECT_EQ(filter_float_value("nan"), std::nullopt);
    EXPECT_EQ(filter_float_value("-inf"), std::nullopt);
    EXPECT_EQ(filter_float_value("1e999"), std::nullopt);
}

// contents.shown holds indices into records, in display order.
std::vector<std::string> shown_mpecs(const std::vector<CacheRecord>& records, const TableContents& contents) {
    std::vector<std::string> mpecs;
    for (size_t i : contents.shown) mpecs.push_back(records[i].mpec);
    return mpecs;
}

// The WAMO kind comes from the program folder and the record. A cache file gives complete, and
// partial when the submission time is a fallback. No file gives missing, and a failed-query status
// text gives error. Record four lies 9 d out and is hidden by the default day limit, while 10 d
// shows all five.
TEST(ResultsTable, SelectionWithWamoKindsFromTheProgramFolder) {
    TempProgramFolder folder;
    std::vector<CacheRecord> records;
    for (int i = 0; i < 5; ++i) {
        CacheRecord r = full_record();
        r.mpec = "2026-K2" + std::to_string(i);
        records.push_back(r);
    }
    write_file_atomic(wamo_cache_path("2026-K20", "all"), "{}");          // complete
    write_file_atomic(wamo_cache_path("2026-K21", "all"), "{}");          // partial: fallback time
    records[1].last_submission_is_fallback = true;
    records[3].wamo_status = "WAMO-Abfrage fehlgeschlagen: HTTP 500";  // error
    records[4].days_pub_minus_first = 9.0;                                // beyond the day limit
    const struct {
        const char* wamo;
        std::vector<std::string> mpecs;
    } cases[] = {
        {"Alle WAMO", {"2026-K20", "2026-K21", "2026-K22", "2026-K23"}},
        {"WAMO OK", {"2026-K20"}},
        {"WAMO teilweise", {"2026-K21"}},
        {"WAMO fehlt", {"2026-K22"}},
        {"WAMO Fehler", {"2026-K23"}},
    };
    for (const auto& c : cases) {
        TableFilters filters;
        filters.wamo = c.wamo;
        const auto contents = select_table_records(records, filters, TableSort{});
        EXPECT_EQ(shown_mpecs(records, contents), c.mpecs) << c.wamo;
        // contents.wamo holds one kind per record, not per shown row.
        EXPECT_EQ(contents.wamo.size(), records.size());
    }
    TableFilters wide;
    wide.max_diff_days = 10.0;
    EXPECT_EQ(select_table_records(records, wide, TableSort{}).shown.size(), 5u);
}

// The label shows shown/total only when the two differ. With no row shown, the clipboard text is
// just the header line, with no trailing line break.
TEST(ResultsTable, HitCountWithNothingShown) {
    TempProgramFolder folder;
    std::vector<CacheRecord> records(57, full_record());
    TableFilters filters;
    filters.source = "PCCP";
    const auto contents = select_table_records(records, filters, TableSort{});
    EXPECT_EQ(hit_count_label(contents.shown.size(), records.size()), "Treffer: 0/57");
    EXPECT_EQ(hit_count_label(57, 57), "Treffer: 57");
    EXPECT_EQ(hit_count_label(0, 0), "Treffer: 0");
    // No row shown: the copy gives the seventeen headers only.
    const auto rows = export_rows_for_contents(records, contents);
    EXPECT_TRUE(rows.empty());
    EXPECT_EQ(table_clipboard_text(rows),
              "MPEC\tObjekt Name\tTemp\tErste Beobachtung\tLetzte Beobachtung\tLetzte Einsendung\tZeitraum\t"
              "Anzahl Beobachtungen\tMPEC Publikationsdatum\tPublikation minus erste Beobachtung\t"
              "Publikation minus letzte Einsendung\tUnc.\tUncM\tdUnc\tResiduen RMS\tWAMO\tQuelle");
}

// Records named by their position in the given (cache) order, with one key each.
std::vector<CacheRecord> keyed_records(const std::vector<std::optional<double>>& uncertainties) {
    std::vector<CacheRecord> records;
    for (size_t i = 0; i < uncertainties.size(); ++i) {
        CacheRecord r;
        r.mpec = "r" + std::to_string(i);
        r.ephemeris_uncertainty = uncertainties[i];
        records.push_back(r);
    }
    return records;
}

// The indices start in cache order and all kinds are set to missing, so only the record field
// decides the order.
std::vector<std::string> sorted_names(const std::vector<CacheRecord>& records, const TableSort& sort) {
    std::vector<size_t> indices;
    for (size_t i = 0; i < records.size(); ++i) indices.push_back(i);
    const std::vector<WamoStatusKind> kinds(records.size(), WamoStatusKind::missing);
    sort_record_indices(indices, records, kinds, sort);
    std::vector<std::string> names;
    for (size_t i : indices) names.push_back(records[i].mpec);
    return names;
}

// Ties keep their given order in both directions, so descending is not simply the ascending result
// reversed. r1, r5 and r7 stay in that order at either end.
TEST(ResultsTable, StableSortInBothDirections) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // r0 2.0, r1 missing, r2 2.0, r3 0.0, r4 -1.0, r5 NaN, r6 5.0, r7 missing
    const auto records = keyed_records({2.0, std::nullopt, 2.0, 0.0, -1.0, nan, 5.0, std::nullopt});
    // Missing and NaN sort lowest; zero and negative values by their value; ties keep the given
    // order in both directions.
    EXPECT_EQ(sorted_names(records, {"ephem_unc", true}),
              (std::vector<std::string>{"r6", "r0", "r2", "r3", "r4", "r1", "r5", "r7"}));
    EXPECT_EQ(sorted_names(records, {"ephem_unc", false}),
              (std::vector<std::string>{"r1", "r5", "r7", "r4", "r3", "r0", "r2", "r6"}));

    // Two records with the same publication time keep their cache order either way.
    std::vector<CacheRecord> published = keyed_records({1, 2, 3, 4});
    published[0].publication_datetime = "2026-05-25T10:00:00Z";
    published[1].publication_datetime = "2026-05-25T12:00:00Z";
    published[2].publication_datetime = "2026-05-25T10:00:00Z";
    // r1 at 12:00 leads, the 10:00 pair r0 and r2 keep their order, and r3, which has no
    // publication time, sorts lowest.
    EXPECT_EQ(sorted_names(published, {"pd", true}), (std::vector<std::string>{"r1", "r0", "r2", "r3"}));
    EXPECT_EQ(sorted_names(published, {"pd", false}), (std::vector<std::string>{"r3", "r0", "r2", "r1"}));
    // An unknown column sorts all records as equal: the given order stays.
    EXPECT_EQ(sorted_names(published, {"nix", true}), (std::vector<std::string>{"r0", "r1", "r2", "r3"}));
}

// UncM and RMS values of zero or less are keyed as minus infinity, so they sort with missing
// values. dUnc is missing because UncM is 0. Span keys are days, and 12 h gives 0.5. Temp uses the
// full joined designations, WAMO uses its kind label, and times use the raw ISO text, which sorts
// chronologically. A missing time or an unknown column gives an empty string.
TEST(ResultsTable, SortKeys) {
    CacheRecord record = full_record();
    record.mpec_uncertainty = 0.0;
    record.residual_rms = -1.0;
    const double lowest = -std::numeric_limits<double>::infinity();
    EXPECT_EQ(table_sort_key(record, "unc_mpec", WamoStatusKind::missing), TableSortKey(lowest));
    EXPECT_EQ(table_sort_key(record, "residual", WamoStatusKind::missing), TableSortKey(lowest));
    EXPECT_EQ(table_sort_key(record, "d_unc", WamoStatusKind::missing), TableSortKey(lowest));
    EXPECT_EQ(table_sort_key(record, "span", WamoStatusKind::missing), TableSortKey(0.5));
    EXPECT_EQ(table_sort_key(record, "obs", WamoStatusKind::missing), TableSortKey(27.0));
    EXPECT_EQ(table_sort_key(record, "temp", WamoStatusKind::missing), TableSortKey(std::string("C4XY2Z1, P21abcd")));
    EXPECT_EQ(table_sort_key(record, "wamo_status", WamoStatusKind::error), TableSortKey(std::string("Fehler")));
    EXPECT_EQ(table_sort_key(record, "eb", WamoStatusKind::missing), TableSortKey(std::string("2026-05-24T01:02:03Z")));
    record.first_observation.reset();
    EXPECT_EQ(table_sort_key(record, "eb", WamoStatusKind::missing), TableSortKey(std::string()));
    EXPECT_EQ(table_sort_key(record, "nix", WamoStatusKind::missing), TableSortKey(std::string()));
}

// A click on the current column flips the direction. A click on another column selects it with a
// start direction: descending for the counts, spans, differences, uncertainties, RMS and
// publication time, and ascending for the rest.
TEST(ResultsTable, HeadingClicks) {
    TableSort sort;  // the start: "Publ." descending
    EXPECT_EQ(sort.column, "pd");
    EXPECT_TRUE(sort.descending);
    sort = sort_after_heading_click(sort, "pd");
    EXPECT_FALSE(sort.descending) << "clicking Publ. first switches to ascending";
    sort = sort_after_heading_click(sort, "pd");
    EXPECT_TRUE(sort.descending);
    for (const auto& column : table_columns()) {
        const std::string id(column.id);
        const bool descending = id == "pd" || id == "obs" || id == "span" || id == "d_unc" || id == "pd_eb" ||
                                id == "pd_ls" || id == "residual" || id == "unc_mpec" || id == "ephem_unc";
        // The sort starts on an unrelated column, so every id is seen as a first click.
        const auto first = sort_after_heading_click(TableSort{"other", false}, id);
        EXPECT_EQ(first.column, id);
        EXPECT_EQ(first.descending, descending) << id;
    }
}

// A cell hover is the heading, then "Wert:" with the shown value, then lines that depend on the
// column. The temporary program folder holds no cached MPEC, which the mpec hover reports.
// Out-of-range indices give empty texts.
TEST(ResultsTable, HoverTexts) {
    TempProgramFolder folder;
    const CacheRecord record = full_record();
    EXPECT_EQ(table_heading_hover(0), "MPEC: Minor Planet Electronic Circular, MPC-Publikationsnummer.");
    EXPECT_EQ(table_heading_hover(17), "");
    const auto hover = [&](std::string_view id) {
        return table_cell_hover(record, *table_column_index(id), WamoStatusKind::partial);
    };
    EXPECT_EQ(hover("mpec"), "MPEC\nWert: 2026-K12\nKein gecachtes MPEC gefunden.");
    // Without Find_Orb output the object's hover has no elements preview.
    EXPECT_EQ(hover("object"),
              "Objekt\nWert: 2026 KA12 (Grosser Name)\nDoppelklick: lokales Find_Orb-Pseudo-MPEC aus den im MPEC "
              "verwendeten Beobachtungen berechnen/anzeigen.\nProv. Bezeichnung: 2026 KA12 (Grosser Name)\n"
              "Temp. Bezeichnungen: C4XY2Z1, P21abcd");
    EXPECT_EQ(hover("temp"), "Temp\nWert: C4XY2Z1, P21abcd");
    EXPECT_EQ(hover("eb"), "Erste\nWert: 2026-05-24 01:02:03 UT");
    EXPECT_EQ(hover("span"), "Zeit\nWert: 12:00");
    EXPECT_EQ(hover("obs"), "Anz.\nWert: 27");
    // The hover adds the value in days with three decimals to the hours:minutes text.
    EXPECT_EQ(hover("pd_eb"), "Publ.-Erste\nWert: 36:00 (1.500 d)");
    EXPECT_EQ(hover("unc_mpec"),
              "UncM\nWert: 2.00\nDieser Wert kommt direkt aus dem U-Feld im MPEC-Orbitblock.\nPlot-Wert: 2.00");
    EXPECT_EQ(hover("d_unc"), "dUnc\nWert: +1.50\nBerechnung: Unc. - UncM.");
    EXPECT_EQ(hover("residual"), "RMS\nWert: 0.46\nFind_Orb: 27 Beobachtungen verwendet\nWAMO: 4 Obs in 1 Block(s)");
    EXPECT_EQ(hover("source"), "Quelle\nWert: NEOCP\nTemp. Bezeichnungen: C4XY2Z1, P21abcd");
    EXPECT_TRUE(hover("ls").starts_with("Letzte Eins.\nWert: 2026-05-24 13:02:03 UT\n"
                                        "Doppelklick: WAMO-Bericht öffnen oder erzeugen.\n"));
    EXPECT_TRUE(hover("wamo_status").starts_with("WAMO\nWert: teilweise\nWAMO: 4 Obs in 1 Block(s)\n"));

    CacheRecord bare;
    bare.mpec = "2026-K13";
    bare.mpec_uncertainty = 0.0;
    // The "Plot-Wert" line appears only when UncM is positive.
    EXPECT_EQ(table_cell_hover(bare, *table_column_index("unc_mpec"), WamoStatusKind::missing),
              "UncM\nWert: -\nDieser Wert kommt direkt aus dem U-Feld im MPEC-Orbitblock.");
    EXPECT_EQ(table_cell_hover(bare, *table_column_index("source"), WamoStatusKind::missing), "Quelle\nWert: ");
    EXPECT_EQ(table_cell_hover(bare, 17, WamoStatusKind::missing), "");
}

// Clipboard rows replace each tab, CR and LF inside a value with one blank, so "\t" and "\r\n"
// become one and two blanks. This keeps 17 columns, or 16 tabs, per line. Row WAMO kinds are
// looked up by record index, so records[1] gets complete and records[0] gets "fehlt". Times gain "
// UT" and durations gain days.
TEST(ResultsTable, ClipboardTextKeepsColumnsApart) {
    TempProgramFolder folder;
    std::vector<CacheRecord> records{full_record(), full_record()};
    records[1].mpec = "2026-K13";
    records[1].object_name = "Name\tmit\r\nUmbruch";
    records[1].source = "PCCP\n";
    // Shown in reverse order; the WAMO kinds go by record position.
    const TableContents contents{{1, 0}, {WamoStatusKind::missing, WamoStatusKind::complete}};
    const auto rows = export_rows_for_contents(records, contents);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], export_row_for_record(records[1], WamoStatusKind::complete));
    EXPECT_EQ(rows[1][15].second, "fehlt");
    const std::string text = table_clipboard_text(rows);
    // The text is split on '\n' only; three lines, a header and two rows, show that no line break
    // from a value survived.
    const auto lines = [&] {
        std::vector<std::string> out;
        size_t begin = 0;
        for (size_t end; (end = text.find('\n', begin)) != std::string::npos; begin = end + 1)
            out.push_back(text.substr(begin, end - begin));
        out.push_back(text.substr(begin));
        return out;
    }();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1],
              "2026-K13\tName mit  Umbruch\tC4XY2Z1, P21abcd\t2026-05-24 01:02:03 UT\t2026-05-24 05:00:00 UT\t"
              "2026-05-24 13:02:03 UT\t12:00\t27\t2026-05-25 14:03:00 UT\t36:00 (1.500 d)\t25:00 (1.042 d)\t3.50\t"
              "2.00\t+1.50\t0.46\tOK\tPCCP ");
    for (const auto& line : lines) EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 16) << line;
    // The file exports keep the value exactly.
    EXPECT_EQ(rows[0][1].second, "Name\tmit\r\nUmbruch");
}

TEST(ResultsTable, ScanLabel) {
    // A missing scan count shows "-" and a missing or null skip count shows 0. 250.0 reads as 250,
    // and the string "12" is accepted. A true repaired-from-cache flag switches the label to
    // "Gecacht".
    EXPECT_EQ(scan_count_label(read_run_statistics(Json::object())), "Gescannt: -; Skip: 0");
    EXPECT_EQ(scan_count_label(read_run_statistics(Json{{"recent_mpecs_scanned", 250}, {"scan_skipped_count", 3}})),
              "Gescannt: 250; Skip: 3");
    EXPECT_EQ(scan_count_label(read_run_statistics(Json{{"recent_mpecs_scanned", 250.0},
                                                        {"scan_skipped_count", nullptr},
                                                        {"scan_count_repaired_from_cache", true}})),
              "Gecacht: 250; Skip: 0");
    EXPECT_EQ(scan_count_label(
                  read_run_statistics(Json{{"recent_mpecs_scanned", "12"}, {"scan_count_repaired_from_cache", false}})),
              "Gescannt: 12; Skip: 0");
}

}  // namespace
}  // namespace orvanta
