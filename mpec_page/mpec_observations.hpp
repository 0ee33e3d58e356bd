#pragma once
// Observation lines of a circular: their times and their ObservationRecords.
#include <optional>
#include <string_view>
#include <vector>

#include "core/records.hpp"
#include "core/timestamps.hpp"

namespace orvanta {

// Midnight UTC of the day's whole part plus its fraction of 86400 seconds, rounded to the
// nearest second (a fraction that rounds to a whole day gives the next midnight). No value for a
// month or day that does not exist.
std::optional<Instant> parse_observation_datetime(int year, int month, double day_with_fraction);

// The date of an observation line as printed: year, month and the day with its fraction.
struct ObservationDate {
    int year = 0;
    int month = 0;
    std::string_view day;  // "19.32759605", a view into the line
};

// The first date in the line: four digits not preceded by a digit, white space, two digits,
// white space, two digits, ".", and the digits of the fraction. No value if there is no such date.
std::optional<ObservationDate> find_observation_date(std::string_view line);

// The time of a date: parse_observation_datetime of its day read as a number (none if it is no
// number). A day as find_observation_date gives it (two digits, a point and the fraction's digits)
// is read in whole numbers where the fraction has at most 8 decimals.
std::optional<Instant> observation_datetime(const ObservationDate& date);

// What the lines of an observation section give, read in one pass over them: the times of the
// lines with a date (parse_observation_datetimes) and the records of those that also end in an
// observatory code (parse_observations), both in page order.
struct ObservationLines {
    std::vector<Instant> times;
    std::vector<ObservationRecord> records;
};
ObservationLines read_observation_lines(std::string_view observation_section);

// The observation section of a preformatted text (observation_section_view) with what its lines
// give (read_observation_lines), found and read in one pass over the lines.
struct ObservationSection {
    std::string_view text;  // a view into the preformatted text
    ObservationLines lines;
};
ObservationSection read_observation_section(std::string_view pre_text);

// The times of the observation lines of the page, in page order; lines without a date or with
// a date that does not exist are skipped. No observation code is needed.
std::vector<Instant> parse_observation_datetimes(std::string_view page);

// The observation lines of the page as records, in page order, without residuals: the line
// with its trailing white space removed, its time, the observatory code (its last three letters
// or digits) and whether an asterisk stands among its first 18 characters. Lines without a
// date, without a code at the end or with a date that does not exist are skipped.
std::vector<ObservationRecord> parse_observations(std::string_view page);

}  // namespace orvanta
