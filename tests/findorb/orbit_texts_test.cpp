// The texts made from the cached outputs of a Find_Orb run, and the record completion that
// every loaded record passes.
#include "findorb/orbit_texts.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <map>

#include "core/file_io.hpp"
#include "core/json_io.hpp"
#include "core/paths.hpp"
#include "record_store/cache_store.hpp"
#include "record_store/record_enrichment.hpp"
#include "tests/support/test_env.hpp"
#include "wamo/wamo_query.hpp"
#include "tests/support/record_builder.hpp"

namespace orvanta {
namespace {

namespace fs = std::filesystem;
using testing::TempProgramFolder;

// Several tests rely on this text's specific lines. Its U of 7.0 loses to the U=3.0 in COVARIANCE.
// The "# Score:" and "# Full range of obs:" lines supply the Score and Beobachtungsbogen lines of
// the detail text. The elements preview stops at "# Full range", so it shows only the five
// non-blank lines above it, with trailing spaces cut.
const std::string ELEMENTS =
    "Orbital elements:  2026 KA\n"
    "   Perihelion 2026 Jun 9.02233 +/- 0.0665 TT\n"
    "\n"
    "Epoch 2026 May 25.0 TT = JDT 2461185.5   Earth MOID: 0.0612   \n"
    "P   3.84940                H 16.41  G  0.15   U  7.0\n"
    "From 5 observations 2026 May 20-25; mean residual 0\".44\n"
    "# Full range of obs: 2026 May 20-25 (5 observations)\n"
    "q 1.04516564\n"
    "# Score: 0.864658\n";
// The detail text copies the "Sigmas:" block up to its blank line under "Find_Orb Sigmas:", with
// each line trimmed on both sides, so "  sigma_e   8.8e-5 " becomes "sigma_e   8.8e-5". The final
// "U=3.0" gives the shown U value.
const std::string COVARIANCE = "Covariance:\n  1.36e-7\n\nSigmas:\n  sigma_e   8.8e-5 \nsigma_a  0.000684\n\nU=3.0\n";
// The text already holds UTF-8 bytes for the umlaut. The expected outputs show it unchanged apart
// from its final newline, so valid UTF-8 is not re-read as Latin-1.
const std::string SUMMARY =
    "{\n  \"status\": \"find_orbit C:\\\\Programme\\\\M\xC3\xBCller\\\\fo.exe exit=0 1.2s\"\n}\n";

// The default name matches the MPEC that record_of and most cases use.
fs::path target(const TempProgramFolder& folder, const std::string& name = "2026-K12") {
    return folder / ("cache/findorb/" + name);
}

// An empty map writes nothing and so creates no folder. The "nothing" summary case depends on this
// to keep the target folder absent.
void write_outputs(const TempProgramFolder& folder, const std::map<std::string, std::string>& files,
                   const std::string& mpec = "2026-K12") {
    for (const auto& [name, text] : files) write_file_atomic(target(folder, mpec) / name, text);
}

// The report header takes "Beobachtungen: 5", "Quelle: NEOCP" and the publication time from these
// fields. "2026-05-25T14:03:00Z" is shown as "2026-05-25 14:03:00 UT".
CacheRecord record_of(const std::string& mpec) {
    return testing::RecordBuilder(mpec).object("2026 KA").source("NEOCP").observation_count(5).published(
        "2026-05-25T14:03:00Z");
}

// For example, ("json", 2) gives "json 1\njson 2\n". Every line ends in a newline, so the expected
// texts drop the last one where the code shows a file without it.
std::string lines_text(const std::string& word, int count) {
    std::string text;
    for (int i = 1; i <= count; ++i) text += word + " " + std::to_string(i) + "\n";
    return text;
}

// The bytes F6 and DF read as Latin-1 become the UTF-8 pairs C3 B6 and C3 9F. A missing path and a
// directory both give an empty string instead of an error.
TEST(ReadTextIfExists, Latin1OrEmpty) {
    TempProgramFolder folder;
    write_file_atomic(folder / "a.txt",
                      "Gr\xF6\xDF"
                      "e\n");
    // A directory with a file-like name checks that only regular files are read.
    fs::create_directories(folder / "ordner.txt");
    EXPECT_EQ(read_text_if_exists(folder / "a.txt"),
              "Gr\xC3\xB6\xC3\x9F"
              "e\n");
    EXPECT_EQ(read_text_if_exists(folder / "fehlt.txt"), "");
    EXPECT_EQ(read_text_if_exists(folder / "ordner.txt"), "");
}

// The expected layout has the header lines, then the Sigmas and ephemeris sections, then elements,
// covar, mpc_fmt and summary files in full. Each file appears without its final newline, and
// sections are joined by one blank line.
TEST(EphemerisSummary, DetailTextOfEveryOutput) {
    TempProgramFolder folder;
    write_outputs(folder, {{"elements.txt", ELEMENTS},
                           {"covar.txt", COVARIANCE},
                           {"ephemeri.txt", "Ephemeride 2026 KA\n2026 05 25 14:00  1\n"},
                           {"mpc_fmt.txt", "2026 KA 16.41\n"},
                           {"findorb_summary.json", SUMMARY}});

    // The publication time comes from the argument and is shown as UT. The cache line shows the
    // folder relative to the program folder because it exists.
    const EphemerisSummary summary = findorb_ephemeris_summary("2026-K12", "2026-05-25T14:03:00Z");
    // covar.txt's U wins over that of elements.txt.
    EXPECT_EQ(summary.uncertainty, 3.0);
    EXPECT_EQ(summary.label, "3.0");
    EXPECT_EQ(summary.detail_text,
              "Find_Orb Unc.\n"
              "MPEC: 2026-K12\n"
              "Publikationszeit: 2026-05-25 14:03:00 UT\n"
              "Cache: cache/findorb/2026-K12\n"
              "U-Wert: 3.0\n"
              "Score: 0.864658\n"
              "Epoch: Epoch 2026 May 25.0 TT = JDT 2461185.5   Earth MOID: 0.0612\n"
              "Beobachtungsbogen: 2026 May 20-25 (5 observations)\n"
              "\n"
              "Find_Orb Sigmas:\n"
              "Sigmas:\n"
              "sigma_e   8.8e-5\n"
              "sigma_a  0.000684\n"
              "\n"
              "Find_Orb Ephemeride:\n"
              "Ephemeride 2026 KA\n"
              "2026 05 25 14:00  1\n"
              "\n"
              "elements.txt:\n" +
                  ELEMENTS.substr(0, ELEMENTS.size() - 1) +
                  "\n"
                  "\n"
                  "covar.txt (Auszug):\n"
                  "Covariance:\n  1.36e-7\n\nSigmas:\n  sigma_e   8.8e-5 \nsigma_a  0.000684\n\nU=3.0\n"
                  "\n"
                  "mpc_fmt.txt:\n"
                  "2026 KA 16.41\n"
                  "\n"
                  "findorb_summary.json:\n" +
                  SUMMARY.substr(0, SUMMARY.size() - 1));
}

// These cases run with no publication time, so every header shows "Publikationszeit: -".
TEST(EphemerisSummary, WhatIsMissingAndWhatIsShortened) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        std::optional<double> uncertainty;
        std::string tail;  // the detail text after the header lines
    };
    // The "{folder}" placeholder is replaced in each case by the cache path as the case expects it
    // shown.
    const std::string missing_header =
        "Find_Orb Unc.\nMPEC: 2026-K12\nPublikationszeit: -\nCache: " + std::string("{folder}") + "\n";
    // These are the first 80 lines without their final newline, which is exactly what a shown
    // ephemeris block holds.
    std::string eighty = lines_text("json", 80);
    eighty.pop_back();
    // The 81-line case shows 80 lines and then "... (1 weitere Zeilen)", while exactly 80 lines
    // appear whole. ephem.json is chosen over ephemeri.txt when both exist. Empty files behave as
    // if absent, so no U is found. In the last case, the covar "U=" has no number, so elements'
    // 7.25 is used, and it is shown with one decimal as "7.2", the same as {:.1f} at the label
    // check.
    const Case cases[] = {
        {"nothing",
         {},
         std::nullopt,
         "\nKeine separate ephemeri.txt/ephem.json im Cache; angezeigt werden Orbit, Epoch und Kovarianz aus "
         "Find_Orb."},
        {"empty files count as absent",
         {{"elements.txt", ""}, {"covar.txt", ""}, {"ephem.json", ""}, {"ephemeri.txt", ""}},
         std::nullopt,
         "\nKeine separate ephemeri.txt/ephem.json im Cache; angezeigt werden Orbit, Epoch und Kovarianz aus "
         "Find_Orb."},
        {"ephem.json before ephemeri.txt, 81 lines shortened",
         {{"ephem.json", lines_text("json", 81)}, {"ephemeri.txt", "2026 05 25 14\n"}},
         std::nullopt,
         "\nFind_Orb ephem.json:\n" + eighty + "\n... (1 weitere Zeilen)"},
        {"80 lines whole", {{"ephem.json", lines_text("json", 80)}}, std::nullopt, "\nFind_Orb ephem.json:\n" + eighty},
        {"U of elements.txt alone, unreadable covar.txt",
         {{"elements.txt", "P 1  U  7.25\n"}, {"covar.txt", "U=\nSigmas\n"}},
         7.25,
         "U-Wert: 7.2\n\nKeine separate ephemeri.txt/ephem.json im Cache; angezeigt werden Orbit, Epoch und "
         "Kovarianz aus Find_Orb.\n\nelements.txt:\nP 1  U  7.25\n\ncovar.txt (Auszug):\nU=\nSigmas"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder;
        // The "nothing" case must not create the target folder, because its header then shows the
        // absolute path.
        if (!c.files.empty()) write_outputs(folder, c.files);
        const EphemerisSummary summary = findorb_ephemeris_summary("2026-K12");
        // Only an absent target folder is shown as a full path; an existing one is shown relative
        // to the program folder.
        const std::string shown_folder =
            c.files.empty() ? (folder / "cache/findorb/2026-K12").string() : "cache/findorb/2026-K12";
        std::string header = missing_header;
        header.replace(header.find("{folder}"), 8, shown_folder);
        EXPECT_EQ(summary.uncertainty, c.uncertainty);
        EXPECT_EQ(summary.label, c.uncertainty ? fmt::format("{:.1f}", *c.uncertainty) : "");
        EXPECT_EQ(summary.detail_text, header + c.tail);
        // Going by one listing of the target folders (a cache load) gives the same summary.
        const EphemerisSummary listed = findorb_ephemeris_summary(
            "2026-K12", std::nullopt, FolderListing(folder / "cache/findorb"));
        EXPECT_EQ(listed.uncertainty, summary.uncertainty);
        EXPECT_EQ(listed.detail_text, summary.detail_text);
        // A listing that could not read the folder leaves the look to the summary itself.
        write_file_atomic(folder / "kein_ordner", "");
        const EphemerisSummary unlisted =
            findorb_ephemeris_summary("2026-K12", std::nullopt, FolderListing(folder / "kein_ordner"));
        EXPECT_EQ(unlisted.detail_text, summary.detail_text);
    }
}

// Only elements, covar and total.json are copied from a real run. Because their contents are not
// fixed here, the test checks for the presence of each section rather than the whole text.
TEST(EphemerisSummary, RealFindOrbOutputs) {
    ORVANTA_REAL_FIXTURES(real);
    TempProgramFolder folder;
    const fs::path outputs = real / "findorb/linux-runs/D_wrapper_x_O/outputs";
    fs::create_directories(target(folder));
    for (const char* name : {"elements.txt", "covar.txt", "total.json"}) {
        fs::copy_file(outputs / name, target(folder) / name);
    }
    const EphemerisSummary summary = findorb_ephemeris_summary("2026-K12");
    EXPECT_EQ(summary.uncertainty, 6.6);
    EXPECT_EQ(summary.label, "6.6");
    for (const char* line : {"\nU-Wert: 6.6\n", "\nScore: ", "\nEpoch: Epoch ", "\nBeobachtungsbogen: ",
                             "\nFind_Orb Sigmas:\nSigmas:\n", "\nelements.txt:\n", "\ncovar.txt (Auszug):\n"}) {
        EXPECT_NE(summary.detail_text.find(line), std::string::npos) << line;
    }
}

// The header is seven lines plus a blank line. An empty status is shown as "-".
TEST(FindOrbReport, HeaderDetailTextAndEveryOutputWhole) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> files;
        std::string detail_text;
        std::string status;
        std::string body;  // after the eight header lines
    };
    const std::string rule(78, '=');
    const std::string long_stdout = lines_text("Ausgabe", 200);
    // Outputs appear in the order elements, zobs, findorb_summary.json, stdout, not in the map's
    // alphabetical order. The empty stderr.txt gets no section. Surrounding blank lines and
    // leading spaces are stripped, so "  2026 KA  C2026" loses its indent. All 200 stdout lines
    // stay, unlike the 80-line limit of the summary. With no files and no detail text only a
    // notice remains, while a detail text alone appears under "Unc.-Hover:".
    const Case cases[] = {
        {"nothing", {}, "", "", "Keine Find_Orb-Ausgabedateien für diese Zeile im Cache gefunden."},
        {"detail text only",
         {},
         "Find_Orb Unc.\nU-Wert: 3.0",
         "find_orbit fo exit=0 1.0s",
         "Unc.-Hover:\nFind_Orb Unc.\nU-Wert: 3.0\n"},
        {"outputs in their order, none shortened",
         {{"stdout.txt", long_stdout},
          {"zobs.txt", "  2026 KA  C2026\n"},
          {"elements.txt", "\n  Orbital\n\n"},
          {"stderr.txt", ""},
          {"findorb_summary.json", SUMMARY}},
         "",
         "",
         rule + "\nelements.txt\n" + rule + "\nOrbital\n\n" + rule + "\nzobs.txt\n" + rule + "\n2026 KA  C2026\n\n" +
             rule + "\nfindorb_summary.json\n" + rule + "\n" + SUMMARY.substr(0, SUMMARY.size() - 1) + "\n\n" + rule +
             "\nstdout.txt\n" + rule + "\n" + long_stdout.substr(0, long_stdout.size() - 1) + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempProgramFolder folder;
        // The folder is created beforehand so that even the case with no files has an existing
        // cache folder and the relative "Cache:" line.
        fs::create_directories(target(folder));
        write_outputs(folder, c.files);
        CacheRecord record = record_of("2026-K12");
        record.ephemeris_detail_text = c.detail_text;
        record.find_orbit_status = c.status;
        const std::string header =
            "Find_Orb Pseudo-MPEC-Orbit für 2026-K12 / 2026 KA\n"
            "Quelle: lokal aus den im MPEC veröffentlichten MPC-80-Beobachtungen berechnet.\n"
            "Publikationszeit: 2026-05-25 14:03:00 UT\n"
            "Beobachtungen: 5\n"
            "Quelle: NEOCP\n"
            "Cache: cache/findorb/2026-K12\n"
            "Status: " +
            (c.status.empty() ? std::string("-") : c.status) + "\n\n";
        EXPECT_EQ(find_orbit_report_text(record), header + c.body);
    }
}

// forty holds 40 non-blank lines, each followed by a blank one. Blank lines are dropped and
// trailing spaces cut, so 35 lines are shown and "... (5 weitere Zeilen)" counts the rest before
// "# Ende".
TEST(ElementsPreview, LinesBeforeTheFirstCommentLine) {
    std::string forty;
    for (int i = 1; i <= 40; ++i) forty += "Zeile " + std::to_string(i) + "  \n\n";
    std::string thirty_five = "Zeile 1";
    for (int i = 2; i <= 35; ++i) thirty_five += "\nZeile " + std::to_string(i);
    // A file starting with a "#" line, one with only whitespace, or no file at all each give an
    // empty preview, with no heading.
    const std::pair<std::optional<std::string>, std::string> cases[] = {
        {ELEMENTS,
         "Find_Orb elements.txt bis zur ersten #-Zeile:\nOrbital elements:  2026 KA\n   Perihelion 2026 Jun 9.02233 "
         "+/- 0.0665 TT\nEpoch 2026 May 25.0 TT = JDT 2461185.5   Earth MOID: 0.0612\nP   3.84940                H "
         "16.41  G  0.15   U  7.0\nFrom 5 observations 2026 May 20-25; mean residual 0\".44"},
        {forty + "# Ende\n",
         "Find_Orb elements.txt bis zur ersten #-Zeile:\n" + thirty_five + "\n... (5 weitere Zeilen)"},
        {"# gleich zu Beginn\nOrbital\n", ""},
        {"  \n\t\n", ""},
        {std::nullopt, ""},
    };
    for (const auto& [elements, preview] : cases) {
        TempProgramFolder folder;
        if (elements) write_outputs(folder, {{"elements.txt", *elements}});
        EXPECT_EQ(find_orbit_elements_preview(record_of("2026-K12")), preview) << elements.value_or("(none)");
    }
}

// Without outputs, the earlier 4.25 and "4.2" survive, but the detail text "alt" is still replaced
// by a fresh summary. With outputs, covar's U=3.0 overrides both.
TEST(RecordEnrichment, FillsTheUncertaintyFieldsAndKeepsThemWithoutOutputs) {
    for (const bool with_outputs : {false, true}) {
        SCOPED_TRACE(with_outputs ? "outputs" : "no outputs");
        TempProgramFolder folder;
        if (with_outputs) write_outputs(folder, {{"elements.txt", ELEMENTS}, {"covar.txt", COVARIANCE}});
        CacheRecord record = record_of("2026-K12");
        record.ephemeris_uncertainty = 4.25;
        record.ephemeris_uncertainty_label = "4.2";
        record.ephemeris_detail_text = "alt";
        // Enrichment returns a reference to the record it was given, so calls can be chained.
        CacheRecord& same = enrich_record_with_findorb_outputs(record);
        EXPECT_EQ(&same, &record);
        EXPECT_EQ(record.ephemeris_uncertainty, with_outputs ? 3.0 : 4.25);
        EXPECT_EQ(record.ephemeris_uncertainty_label, with_outputs ? "3.0" : "4.2");
        EXPECT_EQ(record.ephemeris_detail_text,
                  findorb_ephemeris_summary("2026-K12", record.publication_datetime).detail_text);
        EXPECT_TRUE(record.ephemeris_detail_text.starts_with("Find_Orb Unc.\nMPEC: 2026-K12\n"));
    }
}

// Loading the cache file completes every record from its page, its WAMO answer and its Find_Orb
// outputs; files that cannot be used leave a record as it was, and the load goes on.
TEST(RecordEnrichment, EveryLoadedRecordPassesIt) {
    // The good record is completed from a real page, a WAMO answer and a covar file. The broken
    // one gets a folder as its page, non-JSON bytes as its WAMO answer, binary elements and
    // folders as outputs.
    ORVANTA_REAL_FIXTURES(real);
    TempProgramFolder folder;
    CacheRecord good = record_of("2024-Y17");
    // The publication time and observation count are cleared so that the expected values can only
    // come from the page.
    good.publication_datetime.reset();
    good.observation_count = 0;
    // This older submission time is expected to be replaced by the WAMO answer's time.
    good.last_submission_datetime = "2024-12-19T10:00:00Z";
    CacheRecord broken = record_of("2026-K12");
    broken.last_submission_datetime = "2026-05-25T10:00:00Z";
    broken.mpec_uncertainty = 2.0;
    broken.ephemeris_uncertainty = 1.5;
    broken.ephemeris_uncertainty_label = "1.5";
    write_json_file(folder / "cache/mpec_cache.json",
                    Json{{"records", Json::array({cache_record_to_json(good), cache_record_to_json(broken)})}});

    fs::create_directories(folder / "cache/mpec_html");
    fs::copy_file(real / "mpec/K24Y17.html", folder / "cache/mpec_html/2024_Y17.html");
    // The submission "2024-12-20T09:00:00.250" is expected back as "2024-12-20T09:00:00Z", with
    // the fraction dropped.
    write_file_atomic(wamo_cache_path("2024-Y17", WAMO_SCOPE_ALL),
                      R"({"found": [{"L": [{"submission_id": "2024-12-20T09:00:00.250_x"}]}]})");
    write_outputs(folder, {{"covar.txt", "U=4.0\n"}}, "2024-Y17");
    // The other record's page is a folder, its WAMO answer is no JSON and its outputs are binary
    // or no files.
    fs::create_directories(folder / "cache/mpec_html/2026_K12.html");
    write_file_atomic(wamo_cache_path("2026-K12", WAMO_SCOPE_ALL), std::string("\0\xFF{", 3));
    write_outputs(folder, {{"elements.txt", std::string("\xFF\xFE\0U\0", 5)}});
    fs::create_directories(target(folder) / "covar.txt");
    fs::create_directories(target(folder) / "ephem.json");

    // The load is expected to go on past the broken record and return both.
    const std::vector<CacheRecord> records = load_cache_records();
    ASSERT_EQ(records.size(), 2u);
    // The records are matched by MPEC rather than by position, so the test does not depend on the
    // load order.
    const CacheRecord& y17 = records[0].mpec == "2024-Y17" ? records[0] : records[1];
    const CacheRecord& k12 = records[0].mpec == "2024-Y17" ? records[1] : records[0];
    EXPECT_EQ(y17.publication_datetime, "2024-12-20T15:21:00Z");
    EXPECT_EQ(y17.observation_count, 53);
    EXPECT_EQ(y17.mpec_uncertainty, 5.0);
    EXPECT_EQ(y17.last_submission_datetime, "2024-12-20T09:00:00Z");
    EXPECT_FALSE(y17.last_submission_is_fallback);
    // From 09:00 to 15:21 is 381 minutes, and 381/1440 = 0.26458, stored rounded to 0.265 days.
    EXPECT_EQ(y17.days_pub_minus_last_submission, 0.265);
    EXPECT_EQ(y17.ephemeris_uncertainty, 4.0);
    EXPECT_EQ(y17.ephemeris_uncertainty_label, "4.0");

    // With an unusable WAMO answer, the stored time is kept and marked as a fallback. The stored
    // uncertainties also stay, yet the detail text is still rebuilt.
    EXPECT_EQ(k12.last_submission_datetime, "2026-05-25T10:00:00Z");
    EXPECT_TRUE(k12.last_submission_is_fallback);
    EXPECT_EQ(k12.mpec_uncertainty, 2.0);
    EXPECT_EQ(k12.ephemeris_uncertainty, 1.5);
    EXPECT_EQ(k12.ephemeris_uncertainty_label, "1.5");
    EXPECT_TRUE(k12.ephemeris_detail_text.starts_with("Find_Orb Unc.\nMPEC: 2026-K12\n"));
}

}  // namespace
}  // namespace orvanta
