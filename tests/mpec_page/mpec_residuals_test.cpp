// The residual block: values with the sign behind, column order, rejected residuals, the
// assignment to observations and the RMS.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "mpec_page/mpec_page_parser.hpp"

namespace orvanta {
namespace {

TEST(ResidualValue, SignStandsBehindTheNumber) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"0.3-", -0.3}, {"1.2+", 1.2},  {"0.3", 0.3},   {"0.3--", -0.3},  {" 1.12+ ", 1.12}, {"12.", 12.0},
        {".5-", -0.5},  {"0.3+-", -0.3}, {"0.3-+", 0.3}, {"", std::nullopt}, {"-", std::nullopt},
        {"1.2.3", std::nullopt}, {"x1-", std::nullopt}, {".", std::nullopt},
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(parse_residual_value(text), expected);
    }
}

TEST(ResidualDate, SixDigits) {
    EXPECT_EQ(yymmdd_from_datetime(*make_utc(2026, 5, 25, 23, 59, 59)), "260525");
    EXPECT_EQ(yymmdd_from_datetime(*make_utc(2004, 1, 2)), "040102");
    EXPECT_EQ(yymmdd_from_datetime(*make_utc(2100, 12, 31)), "001231");
}

std::string circular_with_residuals(const std::string& block, const std::string& end = "\nEphemeris:\n") {
    return "<pre>\nM.P.E.C. 2026-K12\nResiduals in seconds of arc\n" + block + end +
           "2026 05 25    15 02 11.5 +21 14 04   1.8764  2.8180   155.6    10.4    18.9\n</pre>";
}

std::vector<std::string> keys_of(const std::vector<ResidualEntry>& entries) {
    std::vector<std::string> keys;
    for (const auto& entry : entries) keys.push_back(entry.yymmdd + " " + entry.station);
    return keys;
}

TEST(ResidualEntries, ColumnsAreReadTopToBottomLeftColumnFirst) {
    // Three columns of 26 characters; F51 of the 25th runs on from the left column into the
    // middle one, J95 from the middle into the right one, and the last row is short.
    const std::string block =
        "260525 F51  0.1+  0.1-    260525 F51  0.3+  0.3-    260525 J95  0.6-  0.6+\n"
        "260525 F51  0.2+  0.2-    260525 J95  0.4-  0.4+    260526 F51  0.7+  0.0\n"
        "260525 F51 (2.1-  2.2+)   260525 J95  0.5-  0.5+\n";
    const auto entries = parse_residual_entries(circular_with_residuals(block));
    EXPECT_EQ(keys_of(entries),
              (std::vector<std::string>{"260525 F51", "260525 F51", "260525 F51", "260525 F51", "260525 J95",
                                        "260525 J95", "260525 J95", "260526 F51"}));
    ASSERT_EQ(entries.size(), 8u);
    EXPECT_EQ(entries[0].residual_ra, 0.1);
    EXPECT_EQ(entries[0].residual_dec, -0.1);
    EXPECT_TRUE(entries[2].rejected);
    EXPECT_EQ(entries[2].residual_ra, -2.1);
    EXPECT_EQ(entries[2].residual_dec, 2.2);
    EXPECT_EQ(entries[3].residual_ra, 0.3);
    EXPECT_FALSE(entries[3].rejected);
    EXPECT_EQ(entries[7].residual_dec, 0.0);

    // An entry far to the right (behind tabs, eight columns each) still comes after the columns
    // to its left, however few entries the block has.
    const auto far = parse_residual_entries(circular_with_residuals(
        std::string(4000, '\t') + "260527 G96  0.1+  0.1-\n260525 F51  0.2+  0.2-    260526 J95  0.3+  0.3-\n"));
    EXPECT_EQ(keys_of(far), (std::vector<std::string>{"260525 F51", "260526 J95", "260527 G96"}));
}

TEST(ResidualEntries, ManyColumnsAndUnusualNumbers) {
    // Twenty columns of two rows: column by column, also beyond the few columns blocks have.
    std::string block;
    std::vector<std::string> expected;
    for (const char* night : {"260501", "260502"}) {
        std::string line;
        for (int column = 0; column < 20; ++column) {
            line.resize(static_cast<size_t>(column) * 26, ' ');
            line += std::string(night) + " " + std::to_string(100 + column) + "  0.1+  0.1-";
        }
        block += line + "\n";
    }
    for (int column = 0; column < 20; ++column) {
        for (const char* night : {"260501", "260502"}) expected.push_back(std::string(night) + " " + std::to_string(100 + column));
    }
    EXPECT_EQ(keys_of(parse_residual_entries(circular_with_residuals(block))), expected);

    // Columns are counted in characters, a tab to the next multiple of eight, also where the
    // white space within an entry is a tab or a space of several bytes.
    const std::pair<std::string, std::vector<std::string>> layouts[] = {
        // Two ideographic spaces (three bytes each) in the first entry: the second one starts in
        // character 25, column 0, though 29 bytes in.
        {"260525 F51\xe3\x80\x80\xe3\x80\x80 0.1+  0.1-  260526 F51  0.2+  0.2-\n"
         "260527 J95  0.3+  0.3-    260528 J95  0.4+  0.4-\n",
         {"260525 F51", "260526 F51", "260527 J95", "260528 J95"}},
        // A tab in the first entry: the second one starts in character 26, column 1, though 25
        // bytes in.
        {"260525\tF51  0.1+  0.1-   260526 F51  0.2+  0.2-\n"
         "260527 J95  0.3+  0.3-    260528 J95  0.4+  0.4-\n",
         {"260525 F51", "260527 J95", "260526 F51", "260528 J95"}},
    };
    for (const auto& [layout, keys] : layouts) {
        SCOPED_TRACE(layout);
        EXPECT_EQ(keys_of(parse_residual_entries(circular_with_residuals(layout))), keys);
    }

    // A residual with two points makes no entry; more than 15 digits are read in full.
    const auto entries = parse_residual_entries(circular_with_residuals(
        "260525 F51  1.2.3+  0.1-    260525 J95  0.12345678901234567-  0.1+\n"));
    ASSERT_EQ(keys_of(entries), (std::vector<std::string>{"260525 J95"}));
    EXPECT_EQ(entries[0].residual_ra, -0.12345678901234567);
    EXPECT_EQ(entries[0].residual_dec, 0.1);
}

TEST(ResidualEntries, BlockEndsAtEphemerisSignatureOrEndOfText) {
    const std::string block = "260525 F51  0.1+  0.1-    260525 F51  0.3+  0.3-\n";
    const std::string after = "260526 F51  9.9+  9.9-\n";
    const std::pair<std::string, size_t> cases[] = {
        {circular_with_residuals(block, "\n  Ephemeris:\n" + after), 2},
        {circular_with_residuals(block, "\nA. U.  Tomatic   (C) Copyright 2026 MPC\n" + after), 2},
        {"<pre>\nResiduals in seconds of arc\n" + block + after + "</pre>", 3},  // to the end
        {"<pre>\nResiduals in seconds of arc</pre>", 0},
        {"<pre>\nResiduals in seconds of arc\n" + block + "260526 F51  0.1+   </pre>", 2},  // cut off
        {"<pre>\nResiduals in seconds of arc\n" + block + "260526 F51   </pre>", 2},
        {"<pre>\n" + block + "</pre>", 0},  // no heading
        {"<html>Residuals in seconds of arc\n" + block + "</html>", 2},  // no <pre>: one line, still found
        {"", 0},
    };
    for (const auto& [page, count] : cases) {
        SCOPED_TRACE(page);
        EXPECT_EQ(parse_residual_entries(page).size(), count);
    }
}

ObservationRecord observation(const std::string& station, int day, int hour, int minute) {
    ObservationRecord record;
    record.observed_at = *make_utc(2026, 5, day, hour, minute);
    record.station = station;
    record.line = station;
    return record;
}

ResidualEntry entry(const std::string& yymmdd, const std::string& station, double ra, double dec,
                    bool rejected = false) {
    return ResidualEntry{yymmdd, station, ra, dec, rejected};
}

TEST(AssignResiduals, NthEntryOfANightAndStationGoesToItsNthObservation) {
    std::vector<ObservationRecord> observations{observation("F51", 25, 10, 0), observation("J95", 25, 10, 5),
                                                observation("F51", 25, 10, 30), observation("F51", 26, 1, 0)};
    assign_residuals(observations, {entry("260525", "F51", 3.0, 4.0), entry("260525", "J95", 0.5, 0.0),
                                    entry("260525", "F51", -0.3, 0.4), entry("260525", "F51", 9.0, 9.0),
                                    entry("260527", "F51", 9.0, 9.0), entry("260526", "G96", 9.0, 9.0)});
    EXPECT_EQ(observations[0].residual_ra, 3.0);
    EXPECT_EQ(observations[0].residual_dec, 4.0);
    EXPECT_EQ(observations[0].residual_norm, 5.0);
    EXPECT_EQ(observations[1].residual_norm, 0.5);
    EXPECT_EQ(observations[2].residual_ra, -0.3);
    EXPECT_DOUBLE_EQ(*observations[2].residual_norm, 0.5);
    EXPECT_FALSE(observations[3].residual_norm);  // third F51 entry of the 25th has no observation
}

TEST(AssignResiduals, RejectedEntryKeepsItsPlaceAndGivesNoResidual) {
    std::vector<ObservationRecord> observations{observation("718", 20, 3, 0), observation("718", 20, 3, 30),
                                                observation("718", 20, 4, 0)};
    assign_residuals(observations, {entry("260520", "718", -0.4, 1.2), entry("260520", "718", -1.6, 2.1, true),
                                    entry("260520", "718", 1.2, 0.2)});
    EXPECT_TRUE(observations[0].residual_norm);
    EXPECT_FALSE(observations[1].residual_ra);
    EXPECT_FALSE(observations[1].residual_dec);
    EXPECT_FALSE(observations[1].residual_norm);
    EXPECT_EQ(observations[2].residual_ra, 1.2);
    EXPECT_EQ(residual_rms(observations).count, 2);
}

// Entries printed in the order of the observations are handed over in one pass; any other order
// goes by night and station. Both give each observation the same residuals.
TEST(AssignResiduals, TheOrderOfTheEntriesAmongNightsAndStationsDoesNotMatter) {
    const std::vector<ObservationRecord> observations{observation("F51", 25, 10, 0), observation("J95", 25, 10, 5),
                                                      observation("F51", 25, 10, 30), observation("F51", 26, 1, 0)};
    const ResidualEntry first = entry("260525", "F51", 3.0, 4.0);
    const ResidualEntry j95 = entry("260525", "J95", 0.5, 0.0, true);
    const ResidualEntry second = entry("260525", "F51", -0.3, 0.4);
    const ResidualEntry next_night = entry("260526", "F51", 1.0, 0.0);
    const auto residuals_of = [&](const std::vector<ResidualEntry>& entries) {
        std::vector<ObservationRecord> assigned = observations;
        assign_residuals(assigned, entries);
        std::vector<std::optional<double>> ra;
        for (const auto& o : assigned) ra.push_back(o.residual_ra);
        return ra;
    };
    const std::vector<std::optional<double>> expected{3.0, std::nullopt, -0.3, 1.0};
    EXPECT_EQ(residuals_of({first, j95, second, next_night}), expected);
    EXPECT_EQ(residuals_of({next_night, first, second, j95}), expected);
    EXPECT_EQ(residuals_of({first, second, j95, next_night}), expected);
    // As many entries as observations, one of another station: that one finds nothing.
    EXPECT_EQ(residuals_of({first, entry("260525", "G96", 7.0, 7.0), second, next_night}),
              (std::vector<std::optional<double>>{3.0, std::nullopt, -0.3, 1.0}));
    EXPECT_EQ(residuals_of({first, j95, entry("26052x", "F51", 7.0, 7.0), next_night}),
              (std::vector<std::optional<double>>{3.0, std::nullopt, std::nullopt, 1.0}));
}

TEST(ResidualRms, RootMeanSquareOfTheNorms) {
    std::vector<ObservationRecord> observations(3);
    EXPECT_EQ(residual_rms(observations), ResidualSummary{});
    EXPECT_EQ(residual_rms({}), ResidualSummary{});
    observations[0].residual_norm = 3.0;
    observations[2].residual_norm = 4.0;
    EXPECT_EQ(residual_rms(observations), (ResidualSummary{3.536, 2}));
}

TEST(ResidualEntries, FromPageToRmsInOneGo) {
    const std::string page =
        "<pre>\nObservations:\n"
        "     K26K00A*1C2026 05 25.41667 15 02 11.21 +21 14 03.8          18.9 GVEK012F51\n"
        "     K26K00A  C2026 05 25.42361 15 02 11.21 +21 14 03.8          18.9 GVEK012F51\n"
        "\nOrbital elements:\nP   1.06           H   27.37          G   0.15           U   5\n"
        "Residuals in seconds of arc\n"
        "260525 F51  3.0+  4.0-    260525 F51  0.0   0.0\n"
        "260525 F51  1.0+  1.0+\n"
        "\nEphemeris:\n</pre>";
    auto observations = parse_observations(page);
    ASSERT_EQ(observations.size(), 2u);
    assign_residuals(observations, parse_residual_entries(page));
    EXPECT_EQ(observations[0].residual_norm, 5.0);
    EXPECT_DOUBLE_EQ(*observations[1].residual_norm, std::sqrt(2.0));  // the left column's second row
    EXPECT_EQ(residual_rms(observations), (ResidualSummary{3.674, 2}));
}

}  // namespace
}  // namespace orvanta
