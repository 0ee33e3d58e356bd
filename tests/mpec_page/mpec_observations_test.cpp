// Observation lines: their dates, codes and discovery marks, and pages that lack parts.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <charconv>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "mpec_page/mpec_page_parser.hpp"
#include "mpec_page/page_scan.hpp"

namespace orvanta {
namespace {

// Wraps the given lines in a minimal circular: a pre holding a heading line, the Observations
// heading and, after a blank line, the Observer details heading that closes the section, so each
// given line is read as part of the observation section.
std::string circular(const std::string& observation_lines) {
    return "<html><body><p><pre>\n<b>M.P.E.C. 2026-K12                     Issued 2026 May 25, 14:03 UT\n\n"
           "Observations:\n" +
           observation_lines +
           "\n\nObserver details:\nF51 Pan-STARRS 1, Haleakala.\n</pre></body></html>";
}

// ISO texts of the parsed observation times, in the order the parser returns them.
std::vector<std::string> times_of(const std::string& page) {
    std::vector<std::string> texts;
    for (const Instant time : parse_observation_datetimes(page)) texts.push_back(iso_text(time));
    return texts;
}

// Worked example: 19.32759605 days leaves 0.32759605 times 86400 = 28304.3 s, which is 7 h 51 min
// 44 s; 31.9999999 leaves 86399.99136 s, which rounds to a full day and moves to the next date.
// Impossible dates, month 0 or 13 and day 0 give no time, while 29 February exists only in 2024.
TEST(ObservationTime, DayFractionBecomesTheTimeOfDay) {
    struct Case {
        int year, month;
        double day;
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        {2026, 5, 25.5, "2026-05-25T12:00:00Z"},
        {2026, 5, 25.0, "2026-05-25T00:00:00Z"},
        {2024, 12, 19.32759605, "2024-12-19T07:51:44Z"},
        {2026, 1, 31.9999999, "2026-02-01T00:00:00Z"},   // rounds to a whole day: next month
        {2026, 12, 31.9999999, "2027-01-01T00:00:00Z"},  // and next year
        {2024, 2, 29.25, "2024-02-29T06:00:00Z"},
        {2026, 2, 29.25, std::nullopt},
        {2026, 4, 31.5, std::nullopt},
        {2026, 13, 1.5, std::nullopt},
        {2026, 0, 1.5, std::nullopt},
        {2026, 5, 0.5, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
        EXPECT_EQ(iso_or_none(parse_observation_datetime(c.year, c.month, c.day)), c.expected);
    }
}

// The parser's reading of the day text must match reading it as a double and converting that, for
// 200000 random days and the edge cases below.
TEST(ObservationTime, FoundDatesAsTheirDayReadAsANumber) {
    // The day's fraction in whole numbers against the day read as a number, for every length of
    // fraction, days that do not exist, and fractions a hair from half a second.
    std::mt19937_64 random(20261217);
    // Days are two digits from 00 to 33, a point and one to ten decimals, so day 0, days 32 and 33
    // and the ends of short months come up; the fixed seed makes every run draw the same days.
    std::vector<std::string> days;
    for (int i = 0; i < 200000; ++i) {
        const int decimals = 1 + static_cast<int>(random() % 10);
        std::string day = fmt::format("{:02d}.", random() % 34);
        for (int d = 0; d < decimals; ++d) day += static_cast<char>('0' + random() % 10);
        days.push_back(day);
    }
    // 0.0000058 days is 0.50112 s, 0.0000057 days 0.49248 s; 0.9999999 days 86399.99136 s;
    // 0.00015625 days exactly 13.5 s (eight decimals: a half can occur).
    for (const char* day : {"01.0000058", "01.0000057", "31.9999999", "28.9999995", "01.00015625", "01.00046875",
                            "01.0", "00.5", "32.0", "31.5"}) {
        // Added after the random days, so the same four-month loop below checks them too.
        days.push_back(day);
    }
    // Days not in the found form are read as a number all the same; no number, no time.
    for (const char* day : {"5", "5.25", "25.", "2.5e1", "", "x", "25.5x", "-1.5", "25.123456789012345678"}) {
        const ObservationDate date{2026, 5, day};
        double value = 0.0;
        // With its default general format from_chars accepts an exponent and a leading minus, so
        // "2.5e1" counts as 25 and "-1.5" as a number, while "25.5x", "x" and "" are no number and
        // must give no time.
        const auto [end, error] = std::from_chars(date.day.data(), date.day.data() + date.day.size(), value);
        const bool number = error == std::errc() && end == date.day.data() + date.day.size();
        EXPECT_EQ(iso_or_none(observation_datetime(date)),
                  number ? iso_or_none(parse_observation_datetime(2026, 5, value)) : std::nullopt)
            << day;
    }
    // Each day in four months: February of a leap and a common year, 30-day April, and December,
    // where rounding up to a full day crosses into the next year. ASSERT stops at the first
    // mismatch instead of one report per failing pair.
    for (const std::string& day : days) {
        for (const auto& [year, month] : {std::pair{2024, 2}, std::pair{2026, 2}, std::pair{2026, 4}, std::pair{2026, 12}}) {
            const ObservationDate date{year, month, day};
            double value = 0.0;
            // The result is not checked: each generated day is digits, a point and digits, which
            // always parses.
            std::from_chars(day.data(), day.data() + day.size(), value);
            ASSERT_EQ(iso_or_none(observation_datetime(date)), iso_or_none(parse_observation_datetime(year, month, value)))
                << year << "-" << month << " " << day;
        }
    }
}

// The date pattern tried at every position in turn, character by character: what
// find_observation_date must find, however it skips ahead.
std::optional<ObservationDate> first_date_by_every_position(std::string_view line) {
    // True only if count digits start at pos; the bounds test comes first, so a run past the end
    // is false rather than a read beyond the line.
    const auto digits = [&](size_t pos, size_t count) {
        if (pos + count > line.size()) return false;
        for (size_t i = pos; i < pos + count; ++i) {
            if (line[i] < '0' || line[i] > '9') return false;
        }
        return true;
    };
    // Returns the position after the run of white space, advancing by the length space_length
    // gives for each character, or npos when there is none.
    const auto blanks = [&](size_t pos) {  // at least one white-space character
        size_t end = pos;
        while (end < line.size() && page_scan::space_length(line, end) > 0) end += page_scan::space_length(line, end);
        return end > pos ? end : std::string_view::npos;
    };
    // Tries each start byte: four digits not preceded by a digit, blanks, two month digits,
    // blanks, two day digits, a point and at least one digit. In "C12026 05 25.5" the start at
    // 1202 has no blank after it and the start at 2026 follows the digit 1, so that line has no
    // date.
    for (size_t start = 0; start < line.size(); ++start) {
        if (!digits(start, 4) || (start > 0 && digits(start - 1, 1))) continue;
        const size_t month = blanks(start + 4);
        if (month == std::string_view::npos || !digits(month, 2)) continue;
        const size_t day = blanks(month + 2);
        // day + 2 >= size is tested before line[day + 2] is read, so a day at the very end of the
        // line is rejected instead of indexed past it.
        if (day == std::string_view::npos || !digits(day, 2) || day + 2 >= line.size() || line[day + 2] != '.' ||
            !digits(day + 3, 1)) {
            continue;
        }
        size_t end = day + 3;
        while (digits(end, 1)) ++end;
        // The day is a view into line, which lets the test compare its address with the one
        // find_observation_date returns.
        return ObservationDate{std::stoi(std::string(line.substr(start, 4))), std::stoi(std::string(line.substr(month, 2))),
                               line.substr(day, end - day)};
    }
    return std::nullopt;
}

// 100000 random lines compared with the brute-force search; half end with a complete observation,
// so a date must be found after whatever precedes it.
TEST(ObservationDate, FoundWhereTheFirstPositionWithTheDateStands) {
    // Random lines from digits, blanks, points and a few other characters, often with a date in
    // the usual place and designations of every kind before it.
    std::mt19937_64 random(17122026);
    // Pieces include a tab, a no-break space and an ideographic space in UTF-8, and the date's own
    // parts, so near-dates and dates split by other characters come up often.
    const std::vector<std::string> pieces = {"0", "1", "2", "9", "0", "5", " ", " ", " ", "\t", ".", "K", "*",
                                             "C", "\xc2\xa0", "\xe3\x80\x80", "2026", "05", "25.5"};
    for (int i = 0; i < 100000; ++i) {
        std::string line;
        const size_t count = random() % 24;
        for (size_t k = 0; k < count; ++k) line += pieces[random() % pieces.size()];
        if (random() % 2 == 0) line += "2026 05 25.12345 15 02 11.21 +21 14 03.8          18.9 GVEK012F51";
        const auto expected = first_date_by_every_position(line);
        const auto found = find_observation_date(line);
        ASSERT_EQ(found.has_value(), expected.has_value()) << line;
        if (expected) {
            ASSERT_EQ(found->year, expected->year) << line;
            ASSERT_EQ(found->month, expected->month) << line;
            // Same address, not just the same text: the found day must sit at the first date's own
            // position in the line, not at an equal later one.
            ASSERT_EQ(found->day.data(), expected->day.data()) << line;
            ASSERT_EQ(found->day, expected->day) << line;
        }
    }
}

// A line can give a time without a record: the two-character code case is counted among the times
// but yields no ObservationRecord. The asterisk marks a discovery in character 18 but not 19,
// counted in characters, not bytes.
TEST(ObservationLines, EachLineIsReadOrSkippedOnItsOwn) {
    struct Case {
        const char* name;
        std::string line;
        std::optional<std::string> time;  // counted among the observation times
        std::optional<std::string> station;  // gives an ObservationRecord
        bool discovery;
    };
    const Case cases[] = {
        {"starred in column 13",
         "     K26K00A*1C2026 05 25.12345 15 02 11.21 +21 14 03.8          18.9 GVEK012F51", "2026-05-25T02:57:46Z",
         "F51", true},
        {"unstarred", "     K26K00A  C2026 05 25.5     15 02 11.21 +21 14 03.8          18.9 GVEK012F51",
         "2026-05-25T12:00:00Z", "F51", false},
        {"asterisk in column 18", "ABCDEFGHIJKLMNOPQ*2026 05 25.50000 F51", "2026-05-25T12:00:00Z", "F51", true},
        {"asterisk only from column 19", "ABCDEFGHIJKLMNOPQR*2026 05 25.50000 F51", "2026-05-25T12:00:00Z", "F51",
         false},
        {"asterisk in character 18 behind a letter of two bytes", "\xc3\x84" "BCDEFGHIJKLMNOPQ*2026 05 25.50000 F51",
         "2026-05-25T12:00:00Z", "F51", true},
        {"asterisk in character 19 behind a letter of two bytes", "\xc3\x84" "BCDEFGHIJKLMNOPQR*2026 05 25.50000 F51",
         "2026-05-25T12:00:00Z", "F51", false},
        {"asterisk in the remarks",
         "     K26K00A  C2026 05 25.5     15 02 11.21 +21 14 03.8  *       18.9 GVEK012F51", "2026-05-25T12:00:00Z",
         "F51", false},
        {"month 13", "     K26K00A  C2026 13 01.5     15 02 11.21 +21 14 03.8          18.9 GVEK012F51", std::nullopt,
         std::nullopt, false},
        {"30 February", "     K26K00A  C2026 02 30.5     15 02 11.21 +21 14 03.8          18.9 GVEK012F51",
         std::nullopt, std::nullopt, false},
        {"two-character code after a blank",
         "     K26K00A  C2026 05 25.5     15 02 11.21 +21 14 03.8          18.9 GVEK012 51", "2026-05-25T12:00:00Z",
         std::nullopt, false},
        {"code with trailing blanks and CR",
         "     K26K00A  C2026 05 25.5     15 02 11.21 +21 14 03.8          18.9 GVEK012J95   \r",
         "2026-05-25T12:00:00Z", "J95", false},
        {"year run into a number", "     K26K00A  C12026 05 25.5    15 02 11.21 +21 14 03.8          18.9 GVEK012F51",
         std::nullopt, std::nullopt, false},
        {"no fraction", "     K26K00A  C2026 05 25       15 02 11.21 +21 14 03.8          18.9 GVEK012F51",
         std::nullopt, std::nullopt, false},
        {"garbage", "#### <> 2026 -- ## & 12.5 x", std::nullopt, std::nullopt, false},
        {"empty", "", std::nullopt, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string page = circular(c.line);
        const auto times = times_of(page);
        EXPECT_EQ(times, c.time ? std::vector<std::string>{*c.time} : std::vector<std::string>{});
        const auto observations = parse_observations(page);
        ASSERT_EQ(observations.size(), c.station ? 1u : 0u);
        if (c.station) {
            EXPECT_EQ(observations[0].station, *c.station);
            EXPECT_EQ(observations[0].is_discovery, c.discovery);
            EXPECT_EQ(iso_text(observations[0].observed_at), *c.time);
            // The stored line drops trailing blanks and CR, so the expected text is trimmed the
            // same way.
            std::string trimmed = c.line;
            while (!trimmed.empty() && (trimmed.back() == ' ' || trimmed.back() == '\r')) trimmed.pop_back();
            EXPECT_EQ(observations[0].line, trimmed);
            // Parsing alone sets no residual.
            EXPECT_FALSE(observations[0].residual_norm);
        }
    }
}

// The anchor around the designation is removed before columns are counted, so the star stays in
// column 13; the garbage and blank lines are skipped and records keep page order, not time order
// (25th, 24th, 26th).
TEST(ObservationLines, LinksAroundDesignationsLeaveTheColumnsIntactAndOrderIsKept) {
    const std::string page = circular(
        "     <a href=\"/db_search/show_object?object_id=K26K00A\">K26K00A</a>*1C2026 05 25.12345 15 02 11.21 +21 14 "
        "03.8          18.9 GVEK012F51\n"
        "this line is garbage &amp; no observation\n"
        "\n"
        "     K26K00A  C2026 05 24.75000 15 02 11.21 +21 14 03.8          18.9 GVEK012J95\n"
        "     K26K00A  C2026 05 26.25000 15 02 11.21 +21 14 03.8          18.9 GVEK012Q62");
    const auto observations = parse_observations(page);
    ASSERT_EQ(observations.size(), 3u);
    EXPECT_EQ(observations[0].line.substr(0, 15), "     K26K00A*1C");
    EXPECT_TRUE(observations[0].is_discovery);
    EXPECT_EQ(observations[1].station, "J95");
    EXPECT_EQ(observations[2].station, "Q62");
    EXPECT_EQ(times_of(page),
              (std::vector<std::string>{"2026-05-25T02:57:46Z", "2026-05-24T18:00:00Z", "2026-05-26T06:00:00Z"}));
}

// Each page lacks one part the section needs, and both parsers must then return nothing rather
// than read the line.
TEST(ObservationLines, PagesLackingPartsGiveNothing) {
    const std::string line = "     K26K00A*1C2026 05 25.12345 15 02 11.21 +21 14 03.8          18.9 GVEK012F51";
    const std::string pages[] = {
        "",
        "no html at all",
        // Without <pre> the page is one line of text: no section in it.
        "<html><body>Observations:\n" + line + "\n\nObserver details:\nF51</body></html>",
        // A <pre> that is never closed.
        "<pre>\nObservations:\n" + line + "\n\nObserver details:\nF51\n",
        // No heading that ends the section.
        "<pre>\nObservations:\n" + line + "\n\nEphemeris:\n</pre>",
        // Heading on the last line.
        "<pre>\nObservations:</pre>",
    };
    for (const std::string& page : pages) {
        SCOPED_TRACE(page);
        EXPECT_TRUE(parse_observation_datetimes(page).empty());
        EXPECT_TRUE(parse_observations(page).empty());
    }
}

// The Observations heading is found in lower case here and each closing heading is matched; the
// blank and whitespace-only lines before it and the line after it stay out of the section.
TEST(ObservationLines, SectionEndsAtEachOfItsHeadingsInAnyCase) {
    const std::string line = "     K26K00A*1C2026 05 25.12345 15 02 11.21 +21 14 03.8          18.9 GVEK012F51";
    for (const char* heading : {"Observer details:", "ORBITAL ELEMENTS:", "Residuals in seconds of arc"}) {
        SCOPED_TRACE(heading);
        const std::string pre = "M.P.E.C. 2026-K12\nobservations:\n" + line + "\n \t\n  " + heading +
                                "\n     K26K00A  C2026 05 26.5 F51\n";
        EXPECT_EQ(observation_section(pre), line);
    }
}

// The one-pass reader of the section against finding the section and reading its lines apart.
void expect_one_pass_as_two_steps(const std::string& pre_text) {
    // The one-pass reader must equal this two-step path in text, times and records.
    const std::string_view section = observation_section_view(pre_text);
    const ObservationLines lines = read_observation_lines(section);
    const ObservationSection read = read_observation_section(pre_text);
    EXPECT_EQ(read.text, section);
    if (!section.empty()) {
        // Same address, not a copy of the section; checked only when nonempty, since an empty
        // view's address carries no meaning.
        EXPECT_EQ(read.text.data(), section.data());
    }
    EXPECT_EQ(read.lines.times, lines.times);
    EXPECT_EQ(read.lines.records, lines.records);
}

TEST(ObservationSection, ReadInOnePassAsFoundAndReadApart) {
    const std::string line = "     K26K00A*1C2026 05 25.12345 15 02 11.21 +21 14 03.8          18.9 GVEK012F51";
    const std::string other = "     K26K00A  C2026 05 26.5     15 02 11.21 +21 14 03.8          18.9 GVEK012J95";
    // An Ephemeris heading does not end the section, and neither do trailing blanks or the end of
    // the text, so those inputs give no section on both paths.
    const std::string texts[] = {
        "Observations:\n" + line + "\n" + other + "\n\nObserver details:\nF51\n",
        // Blank lines, lines of blanks and indented lines between the observations.
        "Observations:\n" + line + "\n\n   \n \t\n" + other + "\n  \n" + line + "\r\n  \n\tOrbital elements:\n",
        // A heading right behind the last line, in capitals; text behind it is not read.
        "OBSERVATIONS:\n" + line + "\nRESIDUALS IN SECONDS OF ARC\n" + other + "\n",
        // The section starts with blank lines; the heading's line carries more text.
        "xx Observations: more\n\n\n" + line + "\nObserver details:",
        // No heading behind the lines, only blanks, or nothing: no section.
        "Observations:\n" + line + "\n" + other + "\n\nEphemeris:\n",
        "Observations:\n" + line + "\n   ",
        "Observations:\n" + line,
        "Observations:",
        "Observations:\n",
        "Observations:\nObserver details:\n",
        "no heading\n" + line + "\nObserver details:\n",
        "",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        expect_one_pass_as_two_steps(text);
    }
    // Many blank lines before a heading that is not one: linear, and still the same.
    expect_one_pass_as_two_steps("Observations:\n" + line + std::string(100000, '\n') + "Observer\n" + other +
                                 "\nObserver details:\n");
}

}  // namespace
}  // namespace orvanta
