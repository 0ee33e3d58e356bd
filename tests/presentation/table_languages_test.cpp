// The results table's texts in English beside the pinned German: headings, their explanations,
// filters, hovers, status and progress texts and the exports' headings follow the language in
// use, and switching back gives German again.
#include <gtest/gtest.h>

#include "presentation/desktop_texts.hpp"
#include "presentation/export_html.hpp"
#include "presentation/export_rows.hpp"
#include "presentation/export_text_formats.hpp"
#include "presentation/own_station_column.hpp"
#include "presentation/table_columns.hpp"
#include "presentation/table_filters.hpp"
#include "presentation/table_hover.hpp"
#include "presentation/table_selection.hpp"
#include "tests/support/language_scope.hpp"
#include "tests/support/record_builder.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

using testing::TempProgramFolder;

// All headings in order, each followed by "|", so one comparison covers the text and order of
// every column.
std::string headings() {
    std::string text;
    for (const auto& column : table_columns()) text += std::string(column.heading) + "|";
    return text;
}

// First observation 01:02:03 and publication 13:02:03 the next day are 36 hours apart, matching
// days_pub_minus_first 1.5, which the hover shows as 36:00.
CacheRecord table_record() {
    CacheRecord record = testing::RecordBuilder("2026-K12")
                             .object("2026 KA12")
                             .source("NEOCP")
                             .temp_designations({"C4XY2Z1"})
                             .uncertainty(3.5, 2.0)
                             .observation_count(27);
    record.first_observation = "2026-05-24T01:02:03Z";
    record.publication_datetime = "2026-05-25T13:02:03Z";
    record.days_pub_minus_first = 1.5;
    return record;
}

// German is captured before the English scope, and it must come back unchanged once that scope
// closes. Column 7 is "Obs.", the observation count.
TEST(TableLanguages, HeadingsAndTheirExplanationsFollowTheLanguage) {
    const std::string german = headings();
    {
        // The English texts last only until this block's closing brace.
        const InLanguage english(Language::english);
        EXPECT_EQ(headings(),
                  "MPEC|Object|Temp|First|Last obs.|Last sub.|Span|Obs.|Publ.|Publ.-First|Publ.-Sub.|Unc.|UncM|dUnc|RMS|"
                  "WAMO|Source|");
        EXPECT_EQ(table_columns()[7].explanation,
                  "Number of observations: count of MPEC lines read from the Observations block.");
        EXPECT_EQ(own_station_column().heading, "Own");
        EXPECT_EQ(std::string_view(OWN_FILTER_LABEL), "own only");
        std::string choices;
        for (std::string_view choice : WAMO_FILTER_CHOICES) choices += std::string(choice) + "|";
        EXPECT_EQ(choices, "All WAMO|WAMO OK|WAMO partial|WAMO missing|WAMO error|");
    }
    EXPECT_EQ(headings(), german);
    EXPECT_EQ(table_columns()[7].explanation,
              "Anzahl Beobachtungen: Zahl der aus dem Observations-Block gelesenen MPEC-Zeilen.");
    EXPECT_EQ(std::string_view(OWN_FILTER_LABEL), "nur eigene");
}

// The WAMO filter keeps its meaning whichever language its choice was shown in.
TEST(TableLanguages, WamoFilterChoiceInEitherLanguage) {
    // A choice is understood in the language in use, and the English text is also taken as the id
    // in German. The "All" choice gives no kind.
    const struct {
        Language language;
        const char* choice;
        std::optional<WamoStatusKind> kept;
    } cases[] = {
        {Language::english, "WAMO partial", WamoStatusKind::partial},
        {Language::english, "WAMO error", WamoStatusKind::error},
        {Language::english, "All WAMO", std::nullopt},
        {Language::german, "WAMO teilweise", WamoStatusKind::partial},
        {Language::german, "WAMO fehlt", WamoStatusKind::missing},
        {Language::german, "WAMO partial", WamoStatusKind::partial},  // the id itself
        {Language::german, "Alle WAMO", std::nullopt},
    };
    for (const auto& c : cases) {
        const InLanguage scope(c.language);
        EXPECT_EQ(wamo_filter_kind(c.choice), c.kept) << c.choice;
    }
}

// A hover shows the column heading, "Value: " with the cell text, the column's double-click
// action, then extra lines. Columns are found by the ids "object", "pd_eb" and "ls". The loop
// checks that no German word leaks into the English "ls" hover.
TEST(TableLanguages, HoverStatusAndProgressTextsInEnglish) {
    TempProgramFolder folder;
    const CacheRecord record = table_record();
    const InLanguage english(Language::english);
    EXPECT_EQ(table_cell_hover(record, *table_column_index("object"), WamoStatusKind::missing),
              "Object\nValue: 2026 KA12\nDouble click: compute/show the local Find_Orb pseudo-MPEC from the "
              "observations used in the MPEC.\nProv. designation: 2026 KA12\nTemp. designations: C4XY2Z1");
    EXPECT_EQ(table_cell_hover(record, *table_column_index("pd_eb"), WamoStatusKind::missing),
              "Publ.-First\nValue: 36:00 (1.500 d)");
    const std::string ls = table_cell_hover(record, *table_column_index("ls"), WamoStatusKind::missing);
    EXPECT_TRUE(ls.starts_with("Last sub.\nValue: -\nDouble click: open or create the WAMO report.\nWAMO results:\n"
                               "No WAMO cache found."))
        << ls;
    for (const char* german : {"Wert", "Doppelklick", "Bezeichnung", "Ergebnisse", "Kein"})
        EXPECT_EQ(ls.find(german), std::string::npos) << german;

    // Progress 1 of 4 is 25.0 percent, and an unknown time left shows --:--. "MPEC" stays singular
    // for one scanned, and an unknown total drops the "of N" part.
    EXPECT_EQ(hit_count_label(3, 5), "Hits: 3/5");
    EXPECT_EQ(progress_percent_text(1, 4), "25.0 percent");
    EXPECT_EQ(scan_progress_text(1, 4, std::nullopt), "25.0 percent - left --:--");
    EXPECT_EQ(finished_refresh_text(1, 1, false), "Done: 1 of 1 MPEC scanned");
    EXPECT_EQ(finished_refresh_text(30, 40, true), "Cancelled: 30 of 40 MPECs scanned");
    EXPECT_EQ(finished_refresh_text(1, std::nullopt, true), "Cancelled: 1 MPEC scanned");
    // The list numbers each window title under a line of 60 dashes.
    EXPECT_EQ(child_window_list_text({"MPEC 2026-K12"}),
              "Close the following additional windows?\n\nNo.  Title\n" + std::string(60, '-') + "\n  1  MPEC 2026-K12");
}

// In English the CSV heading line uses the long English headings after the byte order mark, and
// the HTML page says lang="en". The empty-table headings equal a record row's headings in English
// too.
TEST(TableLanguages, ExportHeadingLineInEnglish) {
    TempProgramFolder folder;
    const InLanguage english(Language::english);
    const std::vector<ExportRow> rows = export_rows_for_records({table_record()});
    const std::string csv = table_to_csv(rows);
    EXPECT_EQ(csv.substr(0, csv.find("\r\n")),
              "\xEF\xBB\xBFMPEC,Object name,Temp,First observation,Last observation,Last submission,Time span,"
              "Number of observations,MPEC publication date,Publication minus first observation,"
              "Publication minus last submission,Unc.,UncM,dUnc,Residuals RMS,WAMO,Source");
    EXPECT_TRUE(table_to_html(rows).starts_with("<!doctype html><html lang=\"en\"><meta charset=\"utf-8\">"));
    EXPECT_EQ(export_headers({}), export_headers(rows));
}

}  // namespace
}  // namespace orvanta
