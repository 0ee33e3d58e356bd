#pragma once
// Cache records for tests, in the shape the refresh gives them: an MPEC with its object, source,
// page link and publication time, and whatever a test adds through the named setters.
//   CacheRecord r = testing::RecordBuilder("2026-K12").published("2026-05-20T10:00:00Z").uncertainty(2.0);
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/records.hpp"

namespace orvanta::testing {

class RecordBuilder {
public:
    // The MPEC alone; with_listing adds what the listing gives every record: the object "2026 "
    // and the MPEC's tail ("2026 K12") and the source NEOCP; with_page_link the page's address.
    explicit RecordBuilder(std::string mpec) { record_.mpec = std::move(mpec); }

    RecordBuilder& with_listing() {
        record_.object_name = "2026 " + (record_.mpec.size() > 5 ? record_.mpec.substr(5) : record_.mpec);
        record_.source = "NEOCP";
        return *this;
    }
    RecordBuilder& with_page_link() {
        record_.link = "https://minorplanetcenter.net/mpec/" + record_.mpec;
        return *this;
    }
    RecordBuilder& object(std::string name) {
        record_.object_name = std::move(name);
        return *this;
    }
    RecordBuilder& source(std::string source) {
        record_.source = std::move(source);
        return *this;
    }
    RecordBuilder& link(std::string link) {
        record_.link = std::move(link);
        return *this;
    }
    RecordBuilder& title(std::string title) {
        record_.title = std::move(title);
        return *this;
    }
    RecordBuilder& temp_designations(std::vector<std::string> designations) {
        record_.temp_designations = std::move(designations);
        return *this;
    }
    RecordBuilder& published(std::optional<std::string> when) {
        record_.publication_datetime = std::move(when);
        return *this;
    }
    RecordBuilder& observed(std::optional<std::string> first, std::optional<std::string> last, long count) {
        record_.first_observation = std::move(first);
        record_.last_observation = std::move(last);
        record_.observation_count = count;
        return *this;
    }
    RecordBuilder& observation_count(long count) {
        record_.observation_count = count;
        return *this;
    }
    RecordBuilder& last_submission(std::optional<std::string> when) {
        record_.last_submission_datetime = std::move(when);
        return *this;
    }
    // Days from the first observation, the last observation and the last submission to the
    // publication.
    RecordBuilder& days(std::optional<double> pub_minus_first, std::optional<double> pub_minus_last,
                        std::optional<double> pub_minus_last_submission) {
        record_.days_pub_minus_first = pub_minus_first;
        record_.days_pub_minus_last = pub_minus_last;
        record_.days_pub_minus_last_submission = pub_minus_last_submission;
        return *this;
    }
    // The ephemeris uncertainty ("Unc.") and the MPEC's own ("UncM").
    RecordBuilder& uncertainty(std::optional<double> ephemeris, std::optional<double> mpec = std::nullopt) {
        record_.ephemeris_uncertainty = ephemeris;
        record_.mpec_uncertainty = mpec;
        return *this;
    }
    RecordBuilder& residual_rms(std::optional<double> rms) {
        record_.residual_rms = rms;
        return *this;
    }
    RecordBuilder& comet(bool is_comet = true) {
        record_.is_comet = is_comet;
        return *this;
    }

    const CacheRecord& build() const { return record_; }
    operator CacheRecord() const { return record_; }  // NOLINT: used where a record is expected

private:
    CacheRecord record_;
};

}  // namespace orvanta::testing
