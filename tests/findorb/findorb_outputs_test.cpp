/*
 * Tests parse_findorb_outputs, which reads total.json, elements.txt and covar.txt from one output
 * folder and merges them into one ordered Json map, along with each of those three parsers on its
 * own. Keys keep the order in which they first appear across the sources, and a later source
 * overwrites a value in place. Real console runs pin every number the program takes, and
 * hand-written files pin the edge cases. A total.json that cannot be parsed turns the whole result
 * into a single parse_error entry, while missing files give empty maps.
 */
#include "findorb/findorb_outputs.hpp"

#include <gtest/gtest.h>

#include "core/file_io.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

using testing::TempProgramFolder;

// The expected lists are not alphabetical, so the tests rely on Json iterating in insertion order.
std::vector<std::string> keys_of(const Json& map) {
    std::vector<std::string> keys;
    for (auto it = map.begin(); it != map.end(); ++it) keys.push_back(it.key());
    return keys;
}

// The real console runs: every number the program takes from them.
TEST(FindOrbOutputsReal, LinuxRunsGiveCountsResidualAndUncertainty) {
    ORVANTA_REAL_FIXTURES(real);
    struct Case {
        const char* run;
        double rms;
        double weighted_rms;
        long observations;
        long used;
        double uncertainty;
        const char* sigmas_available;
    };
    const Case cases[] = {
        // "29 of 37 observations ...; mean residual 0".44" and "U=6.6" in covar.txt.
        {"D_wrapper_x_O", 0.44, 1.1548, 37, 29, 6.6, "1"},
        // "From 26 observations ...; mean residual 0".45".
        {"G_noJ95_all_used", 0.45, 1.0789, 26, 26, 7.0, "1"},
        // Statistical ranging: no covar.txt, the U of the P line ("U 11.9  SR").
        {"K2_two_obs", 0.0, 0.0002, 2, 2, 11.9, "3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.run);
        const Json result = parse_findorb_outputs(real / "findorb/linux-runs" / c.run / "outputs");
        EXPECT_DOUBLE_EQ(result.at("rms_residual").get<double>(), c.rms);
        EXPECT_DOUBLE_EQ(result.at("weighted_rms_residual").get<double>(), c.weighted_rms);
        EXPECT_EQ(result.at("observation_count").get<long>(), c.observations);
        // Every observation has a residual, including unused ones: D_wrapper_x_O lists 37
        // residuals with 29 used.
        EXPECT_EQ(result.at("residual_count").get<long>(), c.observations);
        EXPECT_EQ(result.at("residuals").size(), static_cast<size_t>(c.observations));
        EXPECT_EQ(result.at("used_observation_count").get<long>(), c.used);
        EXPECT_DOUBLE_EQ(result.at("ephemeris_uncertainty").get<double>(), c.uncertainty);
        EXPECT_EQ(result.at("sigmas_available"), c.sigmas_available);
        // total.json gives the version as "2026-07-22T00:00:00Z", but elements.txt is read later
        // and replaces it with "2026 Jul 22" at the same key.
        EXPECT_EQ(result.at("find_orb_version_iso"), "2026 Jul 22");
        EXPECT_FALSE(result.contains("parse_error"));
    }
}

TEST(FindOrbOutputsReal, MergedMapKeepsTheKeyOrderOfItsSources) {
    ORVANTA_REAL_FIXTURES(real);
    const Json result = parse_findorb_outputs(real / "findorb/linux-runs/D_wrapper_x_O/outputs");
    // total.json's keys come first, then the keys elements.txt adds, then covar.txt's
    // sigma_summary; a key overwritten later keeps its first position.
    EXPECT_EQ(keys_of(result),
              (std::vector<std::string>{"rms_residual", "weighted_rms_residual", "observation_count",
                                        "used_observation_count", "residual_count", "residuals", "find_orb_version_iso",
                                        "object", "epoch_line", "elements_written", "full_range", "score",
                                        "sigmas_available", "ephemeris_uncertainty", "sigma_summary"}));
    EXPECT_EQ(result["object"], "Example1");
    EXPECT_EQ(result["epoch_line"], "Epoch 1997 Nov 15.0 TT = JDT 2450767.5   Earth MOID: 0.0612   Ma: 0.0049");
    EXPECT_EQ(result["elements_written"], "16 Dec 2026 12:21:12 (JD 2461391.014725)");
    EXPECT_EQ(result["full_range"], "1997 Oct. 12-Nov. 15 (37 observations)");
    EXPECT_EQ(result["score"], "0.864658");
    const std::string sigma = result["sigma_summary"];
    EXPECT_TRUE(sigma.starts_with("Sigmas:\nsigma_Tp       0.0665 days\nsigma_e        8.8e-5\n")) << sigma;
    // The summary runs from "Sigmas:" through the line holding "U=6.6".
    EXPECT_TRUE(sigma.ends_with("sigma_Py:    0.00161 years\nU=6.6")) << sigma;
    EXPECT_EQ(result["residuals"][0]["obscode"], "J95");

    // total.json alone gives its own values and the version as an ISO date.
    const Json total = parse_findorb_total_json(real / "findorb/linux-runs/D_wrapper_x_O/outputs/total.json");
    EXPECT_DOUBLE_EQ(total["rms_residual"].get<double>(), 0.43993);
    EXPECT_EQ(total["find_orb_version_iso"], "2026-07-22T00:00:00Z");
}

TEST(FindOrbOutputsReal, CutOffTotalJsonOfARealRunIsAParseError) {
    ORVANTA_REAL_FIXTURES(real);
    const Json result = parse_findorb_outputs(real / "findorb/linux-runs/O_one_obs/outputs");
    // Nothing from the other two files is merged once total.json fails.
    EXPECT_EQ(keys_of(result), std::vector<std::string>{"parse_error"});
}

TEST(FindOrbOutputsReal, OlderAndConvergedOutputs) {
    ORVANTA_REAL_FIXTURES(real);
    const Json old_elements = parse_findorb_elements(real / "findorb/fo2014_elements.txt");
    // In this older layout nothing follows "Orbital elements:" on its line, so the object stays
    // empty.
    EXPECT_EQ(old_elements["object"], "");  // the name stands on the next line there
    EXPECT_EQ(old_elements["observation_count"], 16);
    EXPECT_DOUBLE_EQ(old_elements["rms_residual"].get<double>(), 0.516);
    // This older version text is kept as written, not turned into an ISO date.
    EXPECT_EQ(old_elements["find_orb_version_iso"], "Oct  6 2014 12:24:54");
    EXPECT_FALSE(old_elements.contains("ephemeris_uncertainty"));
    const Json old_covariance = parse_findorb_covariance(real / "findorb/fo2014_covar.txt");
    EXPECT_DOUBLE_EQ(old_covariance["ephemeris_uncertainty"].get<double>(), 6.1);
    EXPECT_TRUE(old_covariance["sigma_summary"].get<std::string>().ends_with(
        "sigma_P:        0.443 days\nP = 5.28 years; U=6.1"));

    const Json converged = parse_findorb_elements(real / "findorb/fo2026_converged_elements.txt");
    EXPECT_EQ(converged["object"], "RL00adt");
    EXPECT_EQ(converged["observation_count"], 6);
    EXPECT_DOUBLE_EQ(converged["rms_residual"].get<double>(), 0.02);
    EXPECT_DOUBLE_EQ(converged["ephemeris_uncertainty"].get<double>(), 7.6);
    // A negative score is kept as text.
    EXPECT_EQ(converged["score"], "-0.369771");
    const Json total = parse_findorb_total_json(real / "findorb/fo2026_converged_total.json");
    EXPECT_EQ(total["used_observation_count"], 6);
    EXPECT_DOUBLE_EQ(total["rms_residual"].get<double>(), 0.019775);
}

TEST(FindOrbOutputs, MissingFilesGiveEmptyMaps) {
    TempProgramFolder folder;
    // Missing files give empty maps, not a parse_error.
    EXPECT_TRUE(parse_findorb_outputs(folder.path()).empty());
    EXPECT_TRUE(parse_findorb_total_json(folder / "total.json").empty());
    EXPECT_TRUE(parse_findorb_elements(folder / "elements.txt").empty());
    EXPECT_TRUE(parse_findorb_covariance(folder / "covar.txt").empty());
}

TEST(FindOrbOutputs, TotalJsonShapes) {
    TempProgramFolder folder;
    const std::string no_structure = "keine Objektstruktur in total.json gefunden";
    struct Case {
        const char* name;
        std::string content;
        // A non-string value is the whole map expected.
        Json expected;  // a text: the parse_error must begin with it
    };
    // When the object structure is found but values are missing, every key is present and null,
    // except that the residual count is 0 and the residual list is empty.
    const Json nulls = {{"rms_residual", nullptr},
                        {"weighted_rms_residual", nullptr},
                        {"observation_count", nullptr},
                        {"used_observation_count", nullptr},
                        {"residual_count", 0},
                        {"residuals", Json::array()},
                        {"find_orb_version_iso", nullptr}};
    // Even 100000 nested brackets end as an invalid-JSON error. A list at top level, missing or
    // empty ids, and objects that are not a map all count as having no structure. Ids without
    // objects give the null map. The id 5 matches the object key "5", an unknown id falls back to
    // the first object, a non-map elements value is ignored, and a residuals value that is not a
    // list leaves the count at 0.
    const Case cases[] = {
        {"cut off", "{\n  \"num\": 0,\n  \"ids\":\n  [\n", "total.json ist kein gueltiges JSON"},
        {"empty file", "", "total.json ist kein gueltiges JSON"},
        {"nested too deep", "{\"ids\": " + std::string(100000, '[') + std::string(100000, ']') + ", \"objects\": {}}",
         "total.json ist kein gueltiges JSON"},
        {"a list", "[1, 2]", no_structure},
        {"no ids", R"({"objects": {"a": {}}})", no_structure},
        {"empty ids", R"({"ids": [], "objects": {"a": {}}})", no_structure},
        {"objects a list", R"({"ids": ["a"], "objects": []})", no_structure},
        {"no objects", R"({"ids": ["a"]})", nulls},
        {"object under a numeric id",
         R"({"ids": [5], "objects": {"4": {"Find_Orb_version_iso": "x"}, "5": {"elements": {"rms_residual": 1.5}}}})",
         [&] {
             Json expected = nulls;
             expected["rms_residual"] = 1.5;
             return expected;
         }()},
        {"unknown id takes the first object; residuals not a list",
         R"({"ids": ["x"], "objects": {"y": {"elements": 3, "observations": {"count": 3, "used": 2, "residuals": "none"}}}})",
         [&] {
             Json expected = nulls;
             expected["observation_count"] = 3;
             expected["used_observation_count"] = 2;
             return expected;
         }()},
        {"Latin-1 name",
         "{\"ids\": [\"C\xE9res\"], \"objects\": {\"C\xE9res\": {\"elements\": {\"rms_residual\": 0.5}}}}",
         [&] {
             Json expected = nulls;
             expected["rms_residual"] = 0.5;
             return expected;
         }()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file_atomic(folder / "total.json", c.content);
        const Json result = parse_findorb_total_json(folder / "total.json");
        if (c.expected.is_string()) {
            ASSERT_EQ(keys_of(result), std::vector<std::string>{"parse_error"});
            EXPECT_TRUE(result["parse_error"].get<std::string>().starts_with(c.expected.get<std::string>()))
                << result["parse_error"];
        } else {
            EXPECT_EQ(result, c.expected);
        }
    }
    // A folder in place of the file cannot be read.
    std::filesystem::create_directories(folder / "sub" / "total.json");
    // Unlike a missing file, a folder in its place gives a parse_error.
    EXPECT_TRUE(parse_findorb_total_json(folder / "sub" / "total.json").contains("parse_error"));
}

TEST(FindOrbOutputs, TextOutputsGiveWhatTheyHave) {
    TempProgramFolder folder;
    struct Case {
        const char* name;
        std::string elements;
        Json expected;
    };
    // These cases show what each pattern needs. The object name is trimmed and loses its '\r', and
    // the last Score line wins. The observation count may span lines and match in any case, and
    // "1\"." reads as 1.0. The mean residual is taken only together with the count sentence. The U
    // value comes from a capital U standing alone; XU, lower-case u and "U 7" give nothing, and
    // the U on the P line gives 6.5. The version line must begin with '#' and is trimmed.
    const Case cases[] = {
        {"only some lines, Latin-1, later line wins",
         "  Orbital elements: C\xE9res \r\n# Score: 1\n# Score: 2\nEpoch 2026 May 25.0 TT\n",
         {{"object", "C\xC3\xA9res"}, {"score", "2"}, {"epoch_line", "Epoch 2026 May 25.0 TT"}}},
        {"count and residual across lines, any case, no decimals",
         "from 5\nOBSERVATIONS 2026 May 20-25;\nMean Residual 1\".\n",
         {{"observation_count", 5}, {"residual_count", 5}, {"rms_residual", 1.0}}},
        {"mean residual without the count sentence", "mean residual 0\".44\n", Json::object()},
        {"U must be a capital word of its own",
         "XU 5.0\nu 4.0\nP   3.8  U  6.5  SR\nU 7\n",
         {{"ephemeris_uncertainty", 6.5}}},
        {"version line needs the hash at the start",
         " x # Find_Orb ver: no\n#  find_orb VER: 2026 Jul 22 \n",
         {{"find_orb_version_iso", "2026 Jul 22"}}},
        {"empty file", "", Json::object()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_file_atomic(folder / "elements.txt", c.elements);
        EXPECT_EQ(parse_findorb_elements(folder / "elements.txt"), c.expected);
    }

    // "xU=3" and "Sigma:" are ignored, the trimmed "Sigmas:" starts the summary, and each line is
    // trimmed. The whitespace-only line ends the summary, so "sigma_x 9" is dropped. On "U=4.5
    // U=5" the first value is taken.
    write_file_atomic(folder / "covar.txt",
                      "xU=3\nSigma:\n  Sigmas:  \n sigma_e  0.1 \nsigma_q 0.2\n \nsigma_x 9\nU=4.5 U=5\n");
    EXPECT_EQ(parse_findorb_covariance(folder / "covar.txt"),
              (Json{{"ephemeris_uncertainty", 4.5}, {"sigma_summary", "Sigmas:\nsigma_e  0.1\nsigma_q 0.2"}}));
    write_file_atomic(folder / "covar.txt", "no sigmas here\n");
    EXPECT_TRUE(parse_findorb_covariance(folder / "covar.txt").empty());
}

TEST(FindOrbOutputs, LaterSourcesWinInPlace) {
    TempProgramFolder folder;
    write_file_atomic(
        folder / "total.json",
        R"({"ids": ["a"], "objects": {"a": {"elements": {"rms_residual": 0.9}, "observations": {"count": 9}}}})");
    write_file_atomic(folder / "elements.txt",
                      "Orbital elements: a\nP 1  U  3.0\nFrom 4 observations; mean residual 0\".25\n");
    write_file_atomic(folder / "covar.txt", "U=2.5\n");
    // total.json sets rms 0.9 and count 9, then elements.txt overwrites them with 0.25 and 4 and
    // adds the object and U 3.0, and covar.txt then replaces U with 2.5. The keys stay in
    // total.json's order, with object and ephemeris_uncertainty appended.
    const Json result = parse_findorb_outputs(folder.path());
    EXPECT_EQ(keys_of(result), (std::vector<std::string>{"rms_residual", "weighted_rms_residual", "observation_count",
                                                         "used_observation_count", "residual_count", "residuals",
                                                         "find_orb_version_iso", "object", "ephemeris_uncertainty"}));
    EXPECT_DOUBLE_EQ(result["rms_residual"].get<double>(), 0.25);
    EXPECT_EQ(result["observation_count"], 4);
    EXPECT_EQ(result["residual_count"], 4);
    EXPECT_DOUBLE_EQ(result["ephemeris_uncertainty"].get<double>(), 2.5);
    // A value no later source provides stays null from total.json.
    EXPECT_TRUE(result["weighted_rms_residual"].is_null());
}

}  // namespace
}  // namespace orvanta
