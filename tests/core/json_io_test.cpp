// Reading JSON texts from outside: every reader of the program goes through parse_json, so its
// limits are the program's limits.
#include "core/json_io.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/file_io.hpp"
#include "tests/support/test_env.hpp"

namespace orvanta {
namespace {

std::string nested(size_t depth, std::string_view inner = "1") {
    return std::string(depth, '[') + std::string(inner) + std::string(depth, ']');
}

// The byte the reader names in its error, or nothing when the text is read.
std::optional<size_t> error_byte(std::string_view text) {
    try {
        parse_json(text);
        return std::nullopt;
    } catch (const Json::parse_error& error) {
        return error.byte;
    }
}

TEST(ParseJson, RejectsNestingBeyondTheLimitBeforeBuildingIt) {
    // Copying a tree this deep overflowed the stack once the next key was added.
    const std::string hostile = R"({"a":)" + nested(100000) + R"(,"b":1})";
    EXPECT_EQ(error_byte(hostile), 5 + JSON_MAX_DEPTH);  // the 512th "[" opens level 513
    EXPECT_THROW(parse_json(R"({"a":)" + std::string(100000, '{')), Json::parse_error);

    // The limit itself is read, and brackets inside texts do not count.
    EXPECT_NO_THROW(parse_json(nested(JSON_MAX_DEPTH)));
    EXPECT_EQ(error_byte(nested(JSON_MAX_DEPTH + 1)), JSON_MAX_DEPTH + 1);
    const std::string in_text = "\"" + std::string(2000, '[') + "\\\"" + std::string(2000, '{') + "\"";
    EXPECT_EQ(parse_json(nested(JSON_MAX_DEPTH - 1, in_text)).dump().size(), 2 * (JSON_MAX_DEPTH - 1) + in_text.size());
}

TEST(ParseJson, RejectsANulByteAnywhere) {
    // The library's reader took a NUL for the end of the text and accepted what came before it.
    const std::string cases[] = {std::string("5\0", 2), std::string("{\"a\": 1}\0", 9), std::string("{\"a\": 1}\0xyz", 12),
                                 std::string("\"a\0b\"", 5)};
    for (const std::string& text : cases) {
        EXPECT_EQ(error_byte(text), text.find('\0') + 1) << text;
    }
    EXPECT_EQ(parse_json("5"), 5);
}

TEST(ParseJson, ReadsObjectsAsTheLibraryDoes) {
    struct Case {
        std::string text;
        std::string expected;  // compact dump, keys in their order
    };
    std::string many = "{";
    std::string many_expected = "{";
    for (int i = 0; i < 40; ++i) {
        many += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
        many_expected += std::string(i ? "," : "") + "\"k" + std::to_string(i) + "\":" + std::to_string(i == 3 ? 99 : i == 30 ? 98 : i);
    }
    many += R"("k30":98,"k3":99})";
    many_expected += "}";
    const Case cases[] = {
        // a key named twice keeps its first place and its last value, in small and large objects
        {R"({"a": 1, "b": [2, {"c": null}], "a": {"d": true}})", R"({"a":{"d":true},"b":[2,{"c":null}]})"},
        {many, many_expected},
        {R"([-1, 18446744073709551615, 2.5, "x\u00e9", {}])", "[-1,18446744073709551615,2.5,\"x\xC3\xA9\",{}]"},
        {"\xEF\xBB\xBF 7 ", "7"},
    };
    for (const Case& c : cases) EXPECT_EQ(parse_json(c.text).dump(), c.expected) << c.text;

    // Numbers keep their kind.
    const Json numbers = parse_json("[-1, 18446744073709551615, 2.0]");
    EXPECT_TRUE(numbers[0].is_number_integer() && !numbers[0].is_number_unsigned());
    EXPECT_TRUE(numbers[1].is_number_unsigned());
    EXPECT_TRUE(numbers[2].is_number_float());
}

TEST(ParseJson, EveryFaultIsAParseError) {
    // A number beyond a double raised another kind of error that some readers did not catch.
    for (const std::string text : {"1e999", "[1", "{\"a\" 1}", "", "tru", "[1]x", "\"\xFF\""}) {
        EXPECT_THROW(parse_json(text), Json::parse_error) << text;
    }
}

TEST(ParseJson, AnObjectWithManyKeys) {
    std::string text = "{";
    for (int i = 0; i < 60000; ++i) text += "\"L" + std::to_string(i) + "\": [],";
    text += "\"L17\": [1]}";
    const Json value = parse_json(text);
    ASSERT_EQ(value.size(), 60000U);
    EXPECT_EQ(value.begin().key(), "L0");
    EXPECT_EQ(value["L17"], Json::array({1}));
}

TEST(ReadJsonFile, DeepFileIsAParseError) {
    testing::TempProgramFolder root;
    const auto path = root / "deep.json";
    write_file_atomic(path, nested(100000));
    EXPECT_THROW(read_json_file(path), Json::parse_error);
}

}  // namespace
}  // namespace orvanta
