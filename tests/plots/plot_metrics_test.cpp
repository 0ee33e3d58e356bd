// The plot metrics, colour modes and point details of a record.
#include "plots/plot_metrics.hpp"

#include <gtest/gtest.h>

#include "core/file_io.hpp"
#include "plots/color_modes.hpp"
#include "plots/point_details.hpp"
#include "tests/support/test_env.hpp"
#include "wamo/wamo_query.hpp"

namespace orvanta {
namespace {

// Every field is set, so each metric has a value. The values are chosen so the expected numbers
// follow. 0.336 days is 8.064 hours, shown as 08:04. 1.585 days is 38.04 hours, shown as 38:02.
// From the first observation to the last submission is 30 hours.
CacheRecord full_record() {
    CacheRecord record;
    record.mpec = "2026-K12";
    record.object_name = "2026 KA1";
    record.source = "NEOCP";
    record.temp_designations = {"A11bcDE", "C0FFEE1"};
    record.first_observation = "2026-05-24T00:00:00Z";
    record.last_observation = "2026-05-24T12:00:00Z";
    record.observation_count = 17;
    record.publication_datetime = "2026-05-25T14:03:00Z";
    record.days_pub_minus_first = 1.585;
    record.days_pub_minus_last = 1.085;
    record.last_submission_datetime = "2026-05-25T06:00:00Z";
    record.days_pub_minus_last_submission = 0.336;
    record.residual_rms = 0.456;
    record.ephemeris_uncertainty = 4.2;
    record.mpec_uncertainty = 5.0;
    return record;
}

struct MetricCase {
    const char* name;
    const char* kind;
    std::optional<double> value;
    const char* shown;
};

TEST(PlotMetrics, ValuesKindsAndShownTextsOfAFullRecord) {
    const CacheRecord record = full_record();
    // Datetime values are hours. Publication at 14:03 on the day after Erste gives 494328 + 24 +
    // 14.05 = 494366.05. dUnc. is Unc. minus UncM, so 4.2 - 5.0 = -0.80. Uncertainties show with
    // two decimals, so RMS 0.456 shows as 0.46.
    const MetricCase cases[] = {
        {"Publ.-Eins.", "hours", 0.336 * 24, "08:04"},
        {"Publ.-Erste", "hours", 1.585 * 24, "38:02"},
        {"Zeit", "hours", 1.25 * 24, "30:00"},
        {"Anz.", "obs", 17.0, "17"},
        {"UncM", "unc", 5.0, "5.00"},
        {"Unc.", "unc", 4.2, "4.20"},
        {"RMS", "rms", 0.456, "0.46"},
        {"dUnc.", "signed", 4.2 - 5.0, "-0.80"},
        {"Publ.", "datetime", 494366.05, "2026-05-25 14:03:00 UT"},
        {"Erste", "datetime", 494328.0, "2026-05-24 00:00:00 UT"},
        {"Letzte Beob.", "datetime", 494340.0, "2026-05-24 12:00:00 UT"},
        {"Letzte Eins.", "datetime", 494358.0, "2026-05-25 06:00:00 UT"},
        {"dUnc", "number", std::nullopt, "-"},  // the table's heading, not a metric
        {"", "number", std::nullopt, "-"},
    };
    std::vector<std::string_view> names;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Only the names of real metrics are collected, because the two unknown names report kind
        // "number". The list must then equal plot_metric_names, in the same order.
        if (std::string_view(c.kind) != "number") names.push_back(c.name);
        EXPECT_EQ(plot_metric_kind(c.name), c.kind);
        EXPECT_EQ(plot_metric_value(record, c.name), c.value);
        EXPECT_EQ(plot_metric_display(record, c.name), c.shown);
        // Help is never empty, even for unknown names.
        EXPECT_NE(plot_metric_help(c.name).empty(), true);
    }
    EXPECT_EQ(std::vector<std::string_view>(plot_metric_names().begin(), plot_metric_names().end()), names);
}

// An UncM or RMS of zero counts as missing. dUnc. needs UncM, so it goes missing too. Without a
// last submission, Zeit uses the 12-hour observation span and Publ.-Eins. has no value. An
// unreadable publication date has no value but is shown as its own text.
TEST(PlotMetrics, MissingAndUnknownValuesAreLeftOut) {
    testing::TempProgramFolder folder;
    CacheRecord record = full_record();
    record.mpec_uncertainty = 0.0;
    record.residual_rms = 0.0;
    record.last_submission_datetime.reset();
    record.days_pub_minus_last_submission.reset();
    record.publication_datetime = "unbekannt";
    const MetricCase cases[] = {
        {"UncM", "unc", std::nullopt, "-"},
        {"RMS", "rms", std::nullopt, "-"},
        {"dUnc.", "signed", std::nullopt, "-"},
        {"Unc.", "unc", 4.2, "4.20"},
        {"Zeit", "hours", 12.0, "12:00"},  // the observation span stands in
        {"Publ.-Eins.", "hours", std::nullopt, "-"},
        {"Publ.", "datetime", std::nullopt, "unbekannt"},
        {"Letzte Eins.", "datetime", std::nullopt, "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(plot_metric_value(record, c.name), c.value);
        EXPECT_EQ(plot_metric_display(record, c.name), c.shown);
    }
}

// Help texts come in German by default. An unknown name gets "-", while every colour mode has a
// help text.
TEST(PlotMetrics, HelpTexts) {
    EXPECT_EQ(plot_metric_help("Zeit"),
              "Zeit: Abstand zwischen erster Beobachtung und letzter Einsendung, in Stunden.");
    EXPECT_EQ(plot_metric_help("Quelle"), "Farbe nach Quelle: NEOCP und PCCP werden unterschiedlich eingefärbt.");
    EXPECT_EQ(plot_metric_help("WAMO"),
              "Farbe nach WAMO-Status: OK, teilweise, fehlt und Fehler werden farblich getrennt.");
    EXPECT_EQ(plot_metric_help("Gibt es nicht"), "-");
    for (auto mode : plot_color_names()) EXPECT_NE(plot_metric_help(mode), "-") << mode;
}

// Standard and unknown modes give no colour, so each point keeps its base colour. By source, NEOCP
// is blue and PCCP is red. By WAMO, the record with an "all" cache file is green and the fallback
// flag gives amber although that record has no such file. The PCCP record with neither is grey,
// and a failed query status gives red.
TEST(ColorModes, ColoursAndLegends) {
    testing::TempProgramFolder folder;
    CacheRecord neocp = full_record();
    CacheRecord pccp = full_record();
    pccp.mpec = "2026-K13";
    pccp.source = "PCCP";
    pccp.is_comet = true;
    CacheRecord failed = full_record();
    failed.mpec = "2026-K14";
    failed.wamo_status = "WAMO-Abfrage fehlgeschlagen: HTTP 500";
    CacheRecord fallback = full_record();
    fallback.mpec = "2026-K15";
    fallback.last_submission_is_fallback = true;
    write_file_atomic(wamo_cache_path(neocp.mpec, "all"), "{}");  // complete; the others have no "all" file
    pccp.last_submission_datetime.reset();

    const struct {
        const CacheRecord* record;
        const char* mode;
        std::optional<std::string> colour;
    } cases[] = {
        {&neocp, "Standard", std::nullopt}, {&pccp, "Standard", std::nullopt}, {&neocp, "Regenbogen", std::nullopt},
        {&neocp, "Quelle", "#1f77b4"},      {&pccp, "Quelle", "#d34a32"},      {&neocp, "WAMO", "#2ca02c"},
        {&fallback, "WAMO", "#d99a00"},     {&pccp, "WAMO", "#7f7f7f"},        {&failed, "WAMO", "#d62728"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.record->mpec + " " + c.mode);
        EXPECT_EQ(plot_color_for_record(*c.record, c.mode), c.colour);
    }
    EXPECT_EQ(std::vector<std::string_view>(plot_color_names().begin(), plot_color_names().end()),
              (std::vector<std::string_view>{"Standard", "Quelle", "WAMO"}));
    EXPECT_EQ(color_legend_text("Standard"), "Farbe: feste Plotfarbe; Kometen ungefüllt.");
    // An unknown mode gets the Standard legend.
    EXPECT_EQ(color_legend_text("irgendwas"), "Farbe: feste Plotfarbe; Kometen ungefüllt.");
    EXPECT_EQ(color_legend_text("Quelle"), "Farbe: NEOCP blau, PCCP rot.");
    EXPECT_EQ(color_legend_text("WAMO"), "Farbe: OK grün, teilweise gelb, fehlt grau, Fehler rot.");
}

// The fixed rows come in a set order, and the rows the caller passes are appended after them. No
// temporary designations and a missing UncM both show "-", and so does dUnc, which needs UncM.
// WAMO shows "fehlt" because the fresh folder holds no cache file.
TEST(PointDetails, RowsOfARecordInOrderWithTheCallersRows) {
    testing::TempProgramFolder folder;
    CacheRecord record = full_record();
    record.temp_designations.clear();
    record.mpec_uncertainty.reset();
    const DetailRows rows =
        point_details_for_record(record, {{"Zeit", plot_metric_display(record, "Zeit")}, {"Farbe", "WAMO"}});
    const DetailRows expected{
        {"MPEC", "2026-K12"},
        {"Objekt", "2026 KA1"},
        {"Temp", "-"},
        {"Quelle", "NEOCP"},
        {"Erste Beobachtung", "2026-05-24 00:00:00 UT"},
        {"Letzte Beobachtung", "2026-05-24 12:00:00 UT"},
        {"Letzte Einsendung", "2026-05-25 06:00:00 UT"},
        {"Beobachtungen", "17"},
        {"Publikationsdatum", "2026-05-25 14:03:00 UT"},
        {"Unc.", "4.20"},
        {"UncM", "-"},
        {"dUnc", "-"},
        {"WAMO", "fehlt"},
        {"Zeit", "30:00"},
        {"Farbe", "WAMO"},
    };
    EXPECT_EQ(rows, expected);
    // Without rows from the caller, the designations are joined with ", " in the third row.
    EXPECT_EQ(point_details_for_record(full_record())[2].second, "A11bcDE, C0FFEE1");
}

// Labels are padded so that every line has the same width and the values end in one column. The
// width appears to be counted in characters, so "Größe" pads like a five-letter label.
TEST(PointDetails, FormatAlignsLabelsLeftAndValuesRight) {
    PlotPoint point;
    point.details = {{"MPEC", "2026-K12"}, {"Größe", "5"}, {"Letzte Einsendung", "-"}};
    EXPECT_EQ(format_point_details(point),
              "MPEC               2026-K12\n"
              "Größe                     5\n"
              "Letzte Einsendung         -");

    // Without detail rows, a point shows MPEC, X and Y. A missing label or coordinate shows "-".
    // Here an x of 0.0 beside a missing y shows "-" as well. Large values use exponent form, such
    // as 1e+20.
    const struct {
        std::optional<double> x, y;
        const char* label;
        const char* expected;
    } cases[] = {
        {1.5, 100.0, "2026-K12", "MPEC  2026-K12\nX          1.5\nY        100.0"},
        {0.0, std::nullopt, "", "MPEC  -\nX     -\nY     -"},
        {-2.25, 1e20, "K", "MPEC      K\nX     -2.25\nY     1e+20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        PlotPoint bare;
        bare.x = c.x;
        bare.y = c.y;
        bare.label = c.label;
        EXPECT_EQ(format_point_details(bare), c.expected);
    }
}

}  // namespace
}  // namespace orvanta
