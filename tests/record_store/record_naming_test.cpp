/*
 * Checks three naming rules for records: how choose_object_name picks a name, how infer_source
 * tells PCCP from NEOCP by name and title, and how temp_designations_of collects tracklet names.
 */
#include <gtest/gtest.h>

#include "record_store/record_naming.hpp"

namespace orvanta {
namespace {

PreviousDesignation row(const std::string& trksub, const std::string& iau_desig) {
    PreviousDesignation r;
    r.trksub = trksub;
    r.iau_desig = iau_desig;
    return r;
}

// Rows with "NA", "", "none" or "None" are skipped, and the first real designation wins over later
// ones. Without one, the title is used minus a leading COMET word in any case and its spaces. An
// empty title falls back to the MPEC identifier.
TEST(RecordNaming, ChoosesTheFirstRealDesignationThenTheTitleThenTheIdentifier) {
    RecentMpec entry{"2026-K12", "", "", ""};
    EXPECT_EQ(choose_object_name(entry, {row("A", "NA"), row("B", ""), row("C", "2026 AB12"), row("D", "2026 AB13")}),
              "2026 AB12");
    entry.title = "COMET C/2026 A1 (SURVEY)";
    EXPECT_EQ(choose_object_name(entry, {row("A", "none"), row("B", "None")}), "C/2026 A1 (SURVEY)");
    entry.title = "comet   P/2026 B2";
    EXPECT_EQ(choose_object_name(entry, {}), "P/2026 B2");
    entry.title = "";
    EXPECT_EQ(choose_object_name(entry, {}), "2026-K12");
}

TEST(RecordNaming, DecidesBetweenNeocpAndPccp) {
    struct Case {
        std::string name, title, source;
    };
    // PCCP when the name or title holds a letter, a slash and a four-digit year starting at a word
    // boundary, or when the title is "Comet discovered". Everything else stays NEOCP.
    const std::vector<Case> cases{
        {"2026 AB12", "2026 AB12", "NEOCP"},
        {"P/2026 B2", "", "PCCP"},
        {"2026 AB12", "Comet discovered", "PCCP"},
        {"c/2026 a1", "", "PCCP"},
        {"A/2026 K3", "", "PCCP"},
        {"2026 AB12", "DAILY ORBIT UPDATE", "NEOCP"},
        {"XC/2026", "", "NEOCP"},       // no word boundary before the letter
        {"C/20261", "", "NEOCP"},       // five digits
        {"2026 AB12", "P/2026", "PCCP"},
    };
    for (const auto& c : cases) EXPECT_EQ(infer_source(c.name, c.title), c.source) << c.name << " | " << c.title;
}

TEST(RecordNaming, TemporaryDesignationsAreDistinctAndSorted) {
    // Duplicates and the empty trksub are dropped, and the rest come back sorted.
    EXPECT_EQ(temp_designations_of({row("X1", ""), row("A2", ""), row("X1", ""), row("", "")}),
              (std::vector<std::string>{"A2", "X1"}));
}

}  // namespace
}  // namespace orvanta
