// The scan of a stored WAMO answer must give what reading the whole answer gives, for every text.
#include "wamo/answer_scan.hpp"

#include <gtest/gtest.h>

#include "core/json_io.hpp"
#include "tests/support/test_env.hpp"
#include "tests/wamo/notebook_answers.hpp"
#include "wamo/submission_times.hpp"

namespace orvanta {
namespace {

// The reference result. It parses the whole text and asks the full payload reader for the latest
// time. Any exception, from parsing or from reading, gives a default WamoAnswerScan, which these
// tests use as the not-valid-JSON outcome.
WamoAnswerScan by_full_reader(std::string_view text) {
    try {
        return WamoAnswerScan{true, latest_submission_from_wamo_payload(parse_json(text))};
    } catch (const std::exception&) {
        return WamoAnswerScan{};
    }
}

// Puts entry objects into the service's shape under one group keyed "L". For inside `{...}` the
// result is `{"found": [{"L": [{...}]}]}`.
std::string entries(const std::string& inside) {
    return R"({"found": [{"L": [)" + inside + "]}]}";
}

// The scan must equal the full reader on every text in the table. The table covers repeated keys
// at each level, entries in the wrong places, escapes in keys and values, numbers beyond double
// range, deep nesting, broken JSON, and JSON that holds no answer.
TEST(WamoAnswerScan, AgreesWithTheFullReader) {
    const std::string a = R"({"submission_id": "2026-05-25T10:00:00.5_a", "submission_block_id": "x"})";
    const std::string b = R"({"submission_id": "", "submission_block_id": "2026-05-25T12:00:00.25_b"})";
    // 300 nested empty arrays, placed inside an entry by one case below. This is deep but still
    // accepted by both paths.
    std::string deep = std::string(300, '[') + std::string(300, ']');
    const std::string cases[] = {
        entries(a + ", " + b),
        entries(a + ", 7, \"text\", null, [" + b + "]"),
        "\xEF\xBB\xBF " + entries(a) + "\r\n\t",
        // a later key replaces an earlier one, at every level
        entries(R"({"submission_id": "2026-05-25T10:00:00_a", "submission_id": "2026-05-20T10:00:00_a"})"),
        entries(
            R"({"submission_id": "2026-05-25T10:00:00_a", "submission_id": 5, "submission_block_id": "2026-05-21T00:00:00"})"),
        R"({"found": [{"L": [)" + b + R"(], "L": []}]})",
        R"({"found": [{"L": [)" + b + R"(], "M": [)" + a + "]}]}",
        R"({"found": [{"L": [)" + b + R"(]}], "found": [{"L": [)" + a + "]}]}",
        R"({"found": [{"L": [)" + b + R"(]}], "found": {"L": [)" + a + "]}}",
        R"({"found": [{"L": {"x": )" + a + "}}]}",
        R"({"other": {"found": [{"L": [)" + a + "]}]}, \"found\": []}",
        // escapes, numbers and literals elsewhere, and in the identifiers
        entries(
            R"({"status_decoded": "a \"b\" \\ \/ \b\f\n\r\t", "obsid": -0.5, "n": [0, -12, 3.25, true, false, null], )"
            R"("submission_id": "2026-05-25T10:00:00_a"})"),
        entries(R"({"submission_id": "2026-05-25T10:00:00\/a"})"),
        entries(R"({"submission_id": "\u0032026-05-25T10:00:00_a"})"),
        entries(R"({"submission\u005fid": "2026-05-25T10:00:00_a"})"),
        entries(R"({"status": "caf\u00e9", "submission_id": "2026-05-25T10:00:00_a"})"),
        entries("{\"status\": \"caf\xC3\xA9\", \"submission_id\": \"2026-05-25T10:00:00_a\"}"),
        entries("{\"status\": \"caf\xE9\", \"submission_id\": \"2026-05-25T10:00:00_a\"}"),
        entries(R"({"n": 1e5, "submission_id": "2026-05-25T10:00:00_a"})"),
        entries(R"({"n": 1e999, "submission_id": "2026-05-25T10:00:00_a"})"),
        entries(R"({"n": 1)" + std::string(400, '0') + R"(, "submission_id": "2026-05-25T10:00:00_a"})"),
        entries(R"({"submission_id": "2026-05-25T10:00:00_a", "deep": )" + deep + "}"),
        // no JSON
        entries(a) + " x",
        entries(a + ","),
        entries(R"({"n": 01, "submission_id": "2026-05-25T10:00:00_a"})"),
        entries(R"({"n": 1., "submission_id": "2026-05-25T10:00:00_a"})"),
        entries(R"({"n": -, "submission_id": "2026-05-25T10:00:00_a"})"),
        entries(R"({"n": tru, "submission_id": "2026-05-25T10:00:00_a"})"),
        entries(R"({"s": "\x", "submission_id": "2026-05-25T10:00:00_a"})"),
        entries("{\"s\": \"a\x01\", \"submission_id\": \"2026-05-25T10:00:00_a\"}"),
        entries(R"({"submission_id" "2026-05-25T10:00:00_a"})"),
        entries(R"({'submission_id': "2026-05-25T10:00:00_a"})"),
        R"({"found": [{"L": [)" + a,
        R"({"found": [{"L": [{"submission_id": "2026-05-25T10:00:00_a)",
        "",
        " \n ",
        // JSON without an answer in it
        "[]",
        "\"found\"",
        "null",
        R"({"found": []})",
        R"({"found": null, "not_found": ["L"]})",
        R"({"found": [{"L": [{"submission_id": "0000FzZw"}]}]})",
    };
    // Only the first 300 characters are printed on failure, since some texts are very long.
    for (const std::string& text : cases) {
        EXPECT_EQ(scan_wamo_answer_latest_submission(text), by_full_reader(text)) << text.substr(0, 300);
    }
    // The table holds both outcomes.
    EXPECT_TRUE(by_full_reader(cases[0]).latest);
    // cases[24] is the number written with a leading zero (01). The full reader rejects it, so the
    // table holds an invalid case as well as the timed case 0.
    EXPECT_FALSE(by_full_reader(cases[24]).valid_json);
}

// Each case here carries its own expected result, and both paths are checked against that value.
// So the two cannot agree by failing in the same way.
TEST(WamoAnswerScan, HostileAnswersGiveOneResultOnBothWays) {
    const std::string a = R"({"submission_id": "2026-05-25T10:00:00.5_a"})";
    const std::string answer = entries(a);
    std::string wide_group = R"({"found": [{)";
    // 60000 empty groups named L0 upward, all in one found object. "L7" then appears a second time
    // holding the entry. The later key must replace the earlier empty one, so the result is found.
    for (int i = 0; i < 60000; ++i) wide_group += "\"L" + std::to_string(i) + "\": [], ";
    wide_group += R"("L7": [)" + a + "]}]}";
    std::string wide_escaped = wide_group;
    wide_escaped.replace(wide_escaped.find("\"L1\""), 4, "\"\\u004c1\"");
    struct Case {
        std::string name;
        std::string text;
        WamoAnswerScan expected;
    };
    // valid_json false with no time, the same as a default-constructed scan.
    const WamoAnswerScan invalid{};
    // valid_json is true and the time is the one parsed from a's identifier, including its .5
    // second fraction.
    const WamoAnswerScan found{true, parse_submission_time("2026-05-25T10:00:00.5_a")};
    const Case cases[] = {
        // The full reader took a NUL byte for the end of the text.
        {"NUL after a number", std::string("5\0", 2), invalid},
        {"NUL after an answer", answer + std::string(1, '\0'), invalid},
        {"NUL and more after an answer", answer + std::string("\0{}", 3), invalid},
        {"NUL after an answer the scan leaves to the reader", entries(R"({"x": "\u0041", "submission_id": "2026-05-25T10:00:00.5_a"})") + std::string(1, '\0'), invalid},
        // Deeper than the scan goes, and deeper than any reader goes.
        {"deep beside the entry", entries(a + ", " + std::string(100000, '[') + std::string(100000, ']')), invalid},
        {"deep but read", entries(a + ", " + std::string(400, '[') + std::string(400, ']')), found},
        // A group with very many lines, read in linear time on both ways.
        {"wide group", wide_group, found},
        {"wide group with an escape", wide_escaped, found},
    };
    // The scan and the full reader are checked separately against the same expected value, so a
    // change to either one alone shows up.
    for (const Case& c : cases) {
        EXPECT_EQ(scan_wamo_answer_latest_submission(c.text), c.expected) << c.name;
        EXPECT_EQ(by_full_reader(c.text), c.expected) << c.name;
    }
}

TEST(WamoAnswerScan, RealAnswersOfTheService) {
    ORVANTA_REAL_FIXTURES(real);
    // The notebook holds the service's real answers. The test reads back its whole answers and its
    // grouped complete entries.
    const auto answers = testing::read_notebook_answers(real / "wamo/wamo-tutorial-with-real-answers.ipynb");
    // The whole answers, and one made of the complete entries the notebook prints.
    std::vector<Json> texts = answers.whole_answers;
    Json payload = {{"found", Json::array()}, {"malformed", Json::array()}, {"not_found", Json::array()}};
    // Each group becomes its own object {sent text: entries} in the found list, the same shape the
    // service uses.
    for (const auto& [sent, found] : answers.groups) payload["found"].push_back(Json{{sent, found}});
    texts.push_back(payload);
    int with_time = 0;
    for (const Json& answer : texts) {
        // Both the compact and the pretty-printed dump are tried, so whitespace and newlines
        // between tokens are exercised too.
        for (const std::string& text : {answer.dump(), dump_pretty(answer)}) {
            const WamoAnswerScan scan = scan_wamo_answer_latest_submission(text);
            EXPECT_EQ(scan, by_full_reader(text)) << text.substr(0, 300);
            with_time += scan.latest ? 1 : 0;
        }
    }
    // At least one real text must carry a time, so the agreement is not only between empty
    // results.
    EXPECT_GT(with_time, 0);
}

}  // namespace
}  // namespace orvanta
