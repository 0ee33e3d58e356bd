/*
 * Tests the helpers around the previous-designations page: parse_previous_designations turns its
 * table into PreviousDesignation rows, and referenced_mpec pulls an MPEC id out of a reference.
 * group_previous_by_mpec files rows under that id, merge_previous_rows adds a search's rows
 * without duplicates, and designation_search_term derives a search term from an MPEC title.
 */
#include "mpc/previous_designations.hpp"

#include <gtest/gtest.h>

#include "core/file_io.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

using testing::ScopedEnv;

// Base URL for the first two tests, so expected links are absolute under it.
const char* const MPC = "https://minorplanetcenter.net";

// Builds a row in field order (trksub, iau_desig, status, reference, link, datetime_ut), the order
// used to aggregate-initialise PreviousDesignation.
PreviousDesignation row(std::string trksub, std::string iau_desig, std::string status, std::string reference,
                        std::string link, std::string datetime_ut) {
    return {std::move(trksub), std::move(iau_desig), std::move(status),
            std::move(reference), std::move(link),   std::move(datetime_ut)};
}

std::string fixture_page() {
    return read_text_file(testing::project_fixture_dir() / "mpc" / "previous_neocp_objects.html");
}

TEST(PreviousDesignations, ReadsTheRowsOfThePage) {
    ScopedEnv base("ORVANTA_BASE_URL", MPC);
    const std::string k12 = std::string(MPC) + "/mpec/K26/K26K12.html";
    const std::string k14 = std::string(MPC) + "/mpec/K26/K26K14.html";
    // Eight rows in page order; the comments name the fixture quirk each row covers.
    const std::vector<PreviousDesignation> expected{
        row("C4KX2P2", "2026 KB3", "Designated", "MPEC 2026-K12", k12, "2026-05-25 14:03:00"),
        row("ZTF0Bq1", "2026 KB3", "Designated", "MPEC 2026-K12", k12, "2026-05-25 14:03:00"),
        // nested tags, a no-break space and a script that writes cell tags
        row("A10dE3f", "2026 KD", "Designated", "MPEC 2026-k13", std::string(MPC) + "/mpec/K26/K26K13.html",
            "2026-05-25 18:40:00"),
        // entities; a reference without any link
        row("P21&xY", "NA", "Was not confirmed <no follow-up>", "", "", "2026-05-24 03:12:00"),
        row("ST6b3e2", "none", "Not a minor planet", "see notes", std::string(MPC) + "/iau/NEO/notes.html",
            "2026-05-24 05:00:00"),
        // (a row of four cells is skipped) a row of six cells is read from its first five
        row("K26S6x1", "2026 KE9", "Designated", "MPEC 2026-K14", k14, "2026-05-26 09:00:00"),
        // (a row inside a comment is none) a row closed by "<tr>"
        row("U3T9q0a", "2026 KF1", "Designated", "MPEC 2026-K14", k14, "2026-05-26 09:00:00"),
        // an unclosed last row ends with the table; a script link is not kept
        row("J5xLink", "2026 KG", "Designated", "MPEC 2026-K15", "", "2026-05-26 10:30:00"),
    };
    EXPECT_EQ(parse_previous_designations(fixture_page()), expected);
}

TEST(PreviousDesignations, GroupsRowsByTheMpecTheyName) {
    ScopedEnv base("ORVANTA_BASE_URL", MPC);
    const auto grouped = group_previous_by_mpec(parse_previous_designations(fixture_page()));
    std::map<std::string, std::vector<std::string>> trksubs;
    for (const auto& [mpec, rows] : grouped) {
        for (const auto& entry : rows) trksubs[mpec].push_back(entry.trksub);
    }
    // 2026-k13 in small letters lands under 2026-K13; rows without an MPEC (one with a link) are left out.
    const std::map<std::string, std::vector<std::string>> expected{
        {"2026-K12", {"C4KX2P2", "ZTF0Bq1"}},
        {"2026-K13", {"A10dE3f"}},
        {"2026-K14", {"K26S6x1", "U3T9q0a"}},
        {"2026-K15", {"J5xLink"}},
    };
    EXPECT_EQ(trksubs, expected);
}

TEST(PreviousDesignations, ReferencesNameTheirMpec) {
    // The cases show the matching rules: "MPEC" in any case, followed by whitespace, then a
    // four-digit year and a code that is uppercased, with a trailing letter kept. Only the first
    // match counts, and a missing space, a two-digit year or an empty text yields nothing.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"MPEC 2026-K12", "2026-K12"},
        {"mpec\t2026-k12a", "2026-K12A"},
        {"see MPEC 2026-K12, MPEC 2026-K13", "2026-K12"},
        {"MPEC2026-K12", std::nullopt},
        {"MPC 12345", std::nullopt},
        {"MPEC 26-K12", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [reference, expected] : cases) EXPECT_EQ(referenced_mpec(reference), expected) << reference;
}

TEST(PreviousDesignations, MergingAddsNoDuplicates) {
    const auto a = row("A1", "2026 KB3", "Designated", "MPEC 2026-K12", "l", "2026-05-25 14:03:00");
    const auto b = row("B2", "2026 KB3", "Designated", "MPEC 2026-K12", "l", "2026-05-25 14:03:00");
    const auto c = row("C3", "2026 KC", "Designated", "MPEC 2026-K20", "l", "2026-05-27 10:00:00");
    const auto none = row("D4", "NA", "Was not confirmed", "", "", "2026-05-27 11:00:00");
    // status and link are not compared; each of the other four fields is
    const auto a_restated = row("A1", "2026 KB3", "Designated (re-checked)", "MPEC 2026-K12", "other", "2026-05-25 14:03:00");
    const auto a_later = row("A1", "2026 KB3", "Designated", "MPEC 2026-K12", "l", "2026-05-25 14:04:00");

    // a is already filed. From the answer, b, c and a_later are added, so the result is 3. none
    // has no MPEC and is dropped, a_restated equals a in the compared fields, and the second b
    // repeats the b just added.
    PreviousByMpec grouped = group_previous_by_mpec({a});
    const std::vector<PreviousDesignation> answer{b, c, none, a_restated, b, a_later};
    EXPECT_EQ(merge_previous_rows(grouped, answer), 3u);
    EXPECT_EQ(grouped["2026-K12"], (std::vector<PreviousDesignation>{a, b, a_later}));
    EXPECT_EQ(grouped["2026-K20"], std::vector<PreviousDesignation>{c});
    EXPECT_EQ(grouped.size(), 2u);

    const PreviousByMpec before = grouped;
    // Merging the same answer again adds nothing and leaves the map unchanged.
    EXPECT_EQ(merge_previous_rows(grouped, answer), 0u);
    EXPECT_EQ(grouped, before);
}

TEST(PreviousDesignations, SearchTermOfAnMpecTitle) {
    // A lone designation is accepted, optionally after "COMET", with whitespace collapsed and a
    // bracketed remark dropped. The prefixes C/, P/, A/ and I/ are taken but not X/. Titles with
    // words before the designation, two designations, four letters or no text yield nothing.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"2026 AB12", "2026 AB12"},
        {"COMET C/2026 A1 (SURVEY)", "C/2026 A1"},
        {"Comet P/2026 B2", "P/2026 B2"},
        {"  COMET   C/2026  A1   (PANSTARRS)  ", "C/2026 A1"},
        {"2026 AB12 (Apollo)", "2026 AB12"},
        {"2026\tab", "2026 ab"},
        {"2026 A", "2026 A"},
        {"2026 AB12C3", "2026 AB12C3"},
        {"A/2026 K3", "A/2026 K3"},
        {"I/2026 X1 extra words", "I/2026 X1"},
        {"DAILY ORBIT UPDATE (2026 MAY 25 UT)", std::nullopt},
        {"Daily Orbit Update", std::nullopt},
        {"EDITORIAL NOTICE", std::nullopt},
        {"OBSERVATIONS AND ORBITS OF COMETS", std::nullopt},
        {"OBSERVATIONS OF 2026 AB12", std::nullopt},
        {"2026 AB12 and 2026 AC3", std::nullopt},
        {"2026 ABCD", std::nullopt},
        {"X/2026 A1", std::nullopt},
        {"COMET", std::nullopt},
        {"", std::nullopt},
        {"   ", std::nullopt},
    };
    for (const auto& [title, expected] : cases) {
        EXPECT_EQ(designation_search_term(title), expected) << '"' << title << '"';
    }
}

}  // namespace
}  // namespace orvanta
