// The scan of a stored WAMO answer must give what reading the whole answer gives, for every text.
#include "wamo/answer_scan.hpp"

#include <gtest/gtest.h>

#include "core/json_io.hpp"
#include "tests/support/test_env.hpp"
#include "tests/wamo/notebook_answers.hpp"
#include "wamo/submission_times.hpp"

namespace orvanta {
namespace {

WamoAnswerScan by_full_reader(std::string_view text) {
    try {
        return WamoAnswerScan{true, latest_submission_from_wamo_payload(parse_json(text))};
    } catch (const std::exception&) {
        return WamoAnswerScan{};
    }
}

std::string entries(const std::string& inside) {
    return R"({"found": [{"L": [)" + inside + "]}]}";
}

TEST(WamoAnswerScan, AgreesWithTheFullReader) {
    const std::string a = R"({"submission_id": "2026-05-25T10:00:00.5_a", "submission_block_id": "x"})";
    const std::string b = R"({"submission_id": "", "submission_block_id": "2026-05-25T12:00:00.25_b"})";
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
    for (const std::string& text : cases) {
        EXPECT_EQ(scan_wamo_answer_latest_submission(text), by_full_reader(text)) << text.substr(0, 300);
    }
    // The table holds both outcomes.
    EXPECT_TRUE(by_full_reader(cases[0]).latest);
    EXPECT_FALSE(by_full_reader(cases[24]).valid_json);
}

TEST(WamoAnswerScan, RealAnswersOfTheService) {
    ORVANTA_REAL_FIXTURES(real);
    const auto answers = testing::read_notebook_answers(real / "wamo/wamo-tutorial-with-real-answers.ipynb");
    // The whole answers, and one made of the complete entries the notebook prints.
    std::vector<Json> texts = answers.whole_answers;
    Json payload = {{"found", Json::array()}, {"malformed", Json::array()}, {"not_found", Json::array()}};
    for (const auto& [sent, found] : answers.groups) payload["found"].push_back(Json{{sent, found}});
    texts.push_back(payload);
    int with_time = 0;
    for (const Json& answer : texts) {
        for (const std::string& text : {answer.dump(), dump_pretty(answer)}) {
            const WamoAnswerScan scan = scan_wamo_answer_latest_submission(text);
            EXPECT_EQ(scan, by_full_reader(text)) << text.substr(0, 300);
            with_time += scan.latest ? 1 : 0;
        }
    }
    EXPECT_GT(with_time, 0);
}

}  // namespace
}  // namespace orvanta
