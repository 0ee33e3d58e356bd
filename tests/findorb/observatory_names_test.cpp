// Observatory names from Find_Orb's copy of the MPC's list of observatory codes.
#include "findorb/observatory_names.hpp"

#include <gtest/gtest.h>

#include "core/file_io.hpp"
#include "tests/support/findorb_test_support.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::FakeFindOrbInstall;
using testing::ScopedEnv;
using testing::TempProgramFolder;

// The list in the shape of the MPC's page: a header, code lines with longitude and parallax
// constants in fixed columns (older ones with blanks between, newer ones packed), lines of space
// observatories without them.
const std::string OBS_CODES =
    "<pre>\n"
    "Code  Long.   cos      sin    Name\n"
    "000   0.0000 0.62411 +0.77873 Greenwich\n"
    "703 249.267560.845230+0.532650Catalina Sky Survey\n"
    "G96 249.211280.845111+0.533614Mt. Lemmon Survey\n"
    "250                           Hubble Space Telescope\n"
    "C51                           WISE &amp; NEOWISE\n"
    "Z99 359.978740.790490+0.610470  \n"
    "g96 249.211280.845111+0.533614kleingeschrieben\n"
    "</pre>\n";

TEST(ObservatoryNames, CodeLinesGiveTheirNames) {
    const ObservatoryNames names = parse_observatory_codes(OBS_CODES);
    const ObservatoryNames expected{{"000", "Greenwich"},
                                    {"703", "Catalina Sky Survey"},
                                    {"G96", "Mt. Lemmon Survey"},
                                    {"250", "Hubble Space Telescope"},
                                    {"C51", "WISE & NEOWISE"}};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(observatory_name(names, "G96"), "Mt. Lemmon Survey");
    EXPECT_EQ(observatory_name(names, "XXX"), "");
    // Latin-1 bytes read as Latin-1.
    EXPECT_EQ(observatory_name(parse_observatory_codes("A12  11.0000 0.70000 +0.70000 Sternwarte M\xfcnchen\n"), "A12"),
              "Sternwarte M\xc3\xbcnchen");
    EXPECT_TRUE(parse_observatory_codes("").empty());
}

TEST(ObservatoryNames, TheListIsTakenFromFindOrbsDataFolderOrTheHomeFolder) {
    {
        // Find_Orb on the search path with its data beside it.
        FakeFindOrbInstall find_orb(true, true);
        write_file_atomic(find_orb.bin() / "ObsCodes.htm", OBS_CODES);
        write_file_atomic(find_orb.home() / ".find_orb" / "ObsCodes.htm", "G96 249.211280.845111+0.533614Home\n");
        EXPECT_EQ(find_observatory_list(), find_orb.bin() / "ObsCodes.htm");
        EXPECT_EQ(observatory_name(load_observatory_names(), "G96"), "Mt. Lemmon Survey");
    }
    {
        // No Find_Orb on the search path: the console Find_Orb's folder in the home folder.
        TempProgramFolder folder;
        ScopedEnv path("PATH", (folder / "leer").string());
        ScopedEnv home("HOME", (folder / "home").string());
        EXPECT_FALSE(find_observatory_list().has_value());
        EXPECT_TRUE(load_observatory_names().empty());
        write_file_atomic(folder / "home/.find_orb/ObsCodes.html", OBS_CODES);
        EXPECT_EQ(find_observatory_list(), folder / "home/.find_orb/ObsCodes.html");
        EXPECT_EQ(load_observatory_names().size(), 5u);
    }
}

}  // namespace
}  // namespace orvanta
