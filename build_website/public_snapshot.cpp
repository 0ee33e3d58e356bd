/*
 * Turns cache records into the website's JSON snapshot and reads such a snapshot back into records
 * and run statistics. website_data writes one object per record under "records", together with the
 * generation time, the day limit and the statistics; records_from_website_data goes the other way
 * through record_from_row, where RowReader drops any row with a mistyped field.
 * load_public_snapshot reads the snapshot file and gives up on any read, parse or shape problem.
 * load_public_records runs a refresh and then puts the cache file back as it was.
 */
#include "build_website/public_snapshot.hpp"

#include <fmt/format.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <limits>

#include "build_website/website_layout.hpp"
#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "core/timestamps.hpp"
#include "plots/plot_preset.hpp"
#include "presentation/record_values.hpp"
#include "wamo/wamo_status.hpp"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

// A missing value becomes JSON null, so each row keeps every key; when it is read back, find()
// treats that null like an absent key.
Json optional_json(const std::optional<std::string>& value) { return value ? Json(*value) : Json(nullptr); }
Json optional_json(const std::optional<double>& value) { return value ? Json(*value) : Json(nullptr); }

// Reads the fields of one snapshot row and remembers whether any of them had the wrong type.
class RowReader {
public:
    // Holds a reference, so the row must outlive the reader. ok_ starts true and only fail()
    // clears it, so one bad field marks the whole row without stopping the other reads.
    explicit RowReader(const Json& row) : row_(row) {}

    bool ok() const { return ok_; }

    // A text; empty when missing or null.
    std::string text(const char* key) {
        const Json* value = find(key);
        if (!value) return {};
        // A value of another type gives an empty text and flags the row; the caller sees the
        // difference only through ok().
        if (!value->is_string()) return fail<std::string>();
        return value->get<std::string>();
    }

    // A timestamp text; absent when missing, null or empty.
    std::optional<std::string> timestamp(const char* key) {
        // A mistyped value has already flagged the row in text() and comes back empty, so it is
        // also absent here.
        std::string value = text(key);
        if (value.empty()) return std::nullopt;
        return value;
    }

    std::optional<double> number(const char* key) {
        const Json* value = find(key);
        if (!value) return std::nullopt;
        // A non-number flags the row and gives absent; whole JSON numbers are read as double too.
        if (!value->is_number()) return fail<std::optional<double>>();
        return value->get<double>();
    }

    // A whole number (a fraction is cut off); 0 when missing or null.
    long count(const char* key) {
        const auto value = number(key);
        if (!value) return 0;
        // The bound of half the long maximum keeps the cast below in range, so NaN, infinity or
        // 1e30 flag the row instead. A fraction is cut toward zero: 12.7 gives 12 and -3.9 gives
        // -3.
        if (!std::isfinite(*value) || std::fabs(*value) > static_cast<double>(std::numeric_limits<long>::max() / 2)) {
            return fail<long>();
        }
        return static_cast<long>(*value);
    }

    std::vector<std::string> texts(const char* key) {
        const Json* value = find(key);
        if (!value) return {};
        if (!value->is_array()) return fail<std::vector<std::string>>();
        std::vector<std::string> result;
        for (const Json& item : *value) {
            // A single element that is not a text discards the whole list and flags the row.
            if (!item.is_string()) return fail<std::vector<std::string>>();
            result.push_back(item.get<std::string>());
        }
        return result;
    }

    bool truth(const char* key) {
        const Json* value = find(key);
        // Never flags the row; any present, non-null value is judged by json_truth.
        return value && json_truth(*value);
    }

private:
    const Json* find(const char* key) const {
        const auto it = row_.find(key);
        // Null and a missing key look the same to every reader above.
        if (it == row_.end() || it->is_null()) return nullptr;
        return &*it;
    }

    template <typename T>
    T fail() {
        // Returns T's default so a reader can return straight from here;
        // fail<std::optional<double>>() gives absent.
        ok_ = false;
        return T{};
    }

    const Json& row_;
    bool ok_ = true;
};

// Reads every field before checking ok(), so one bad field anywhere drops the record. "title" is
// not read from the row but rebuilt: the object name, else the MPEC. "delta_unc" and
// "wamo_status", which website_data derives, are not read back, and "unc_mpec" fills
// mpec_uncertainty.
std::optional<CacheRecord> record_from_row(const Json& row) {
    RowReader read(row);
    CacheRecord record;
    record.mpec = read.text("mpec");
    record.object_name = read.text("object");
    record.source = read.text("source");
    record.temp_designations = read.texts("temp");
    record.link = read.text("link");
    record.first_observation = read.timestamp("first_observation");
    record.last_observation = read.timestamp("last_observation");
    record.publication_datetime = read.timestamp("publication_datetime");
    record.last_submission_datetime = read.timestamp("last_submission");
    record.observation_count = read.count("observation_count");
    record.days_pub_minus_first = read.number("days_pub_minus_first");
    record.days_pub_minus_last_submission = read.number("days_pub_minus_last_submission");
    record.title = !record.object_name.empty() ? record.object_name : record.mpec;
    record.is_comet = read.truth("is_comet");
    record.residual_rms = read.number("residual_rms");
    record.ephemeris_uncertainty = read.number("unc");
    record.mpec_uncertainty = read.number("unc_mpec");
    if (!read.ok()) return std::nullopt;
    return record;
}

void restore_cache_file(const fs::path& cache_file, const std::optional<std::string>& saved) {
    if (saved) {
        write_file_atomic(cache_file, *saved);
    } else {
        // Removes a cache file the refresh may have created when none existed before; without an
        // error_code this call throws on failure.
        fs::remove(cache_file);
    }
}

}  // namespace

bool within_limit(const CacheRecord& record) {
    for (const auto& days : {record.days_pub_minus_first, record.days_pub_minus_last_submission}) {
        // Only a delay greater than MAX_DIFF_DAYS fails; one equal to it passes.
        if (days && *days > MAX_DIFF_DAYS) return false;
    }
    return true;
}

Json website_data(const std::vector<CacheRecord>& records, const RunStatistics& stats) {
    Json rows = Json::array();
    for (const CacheRecord& record : records) {
        Json row = Json::object();
        row["mpec"] = record.mpec;
        row["object"] = record.object_name;
        row["temp"] = record.temp_designations;
        row["link"] = record.link;
        row["first_observation"] = optional_json(record.first_observation);
        row["last_observation"] = optional_json(record.last_observation);
        row["last_submission"] = optional_json(record.last_submission_datetime);
        row["observation_count"] = record.observation_count;
        row["publication_datetime"] = optional_json(record.publication_datetime);
        row["days_pub_minus_first"] = optional_json(record.days_pub_minus_first);
        row["days_pub_minus_last_submission"] = optional_json(record.days_pub_minus_last_submission);
        row["unc"] = optional_json(record.ephemeris_uncertainty);
        // The uncertainty and residual fields hold values derived by plot_uncertainty,
        // uncertainty_delta and residual_rms_value, not the raw record fields.
        row["unc_mpec"] = optional_json(plot_uncertainty(record));
        row["delta_unc"] = optional_json(uncertainty_delta(record));
        row["residual_rms"] = optional_json(residual_rms_value(record));
        row["wamo_status"] = wamo_status_label(record);  // the German label the data keeps
        row["source"] = record.source;
        row["is_comet"] = record.is_comet;
        rows.push_back(std::move(row));
    }
    Json data = Json::object();
    // The current time, so two snapshots of the same records differ here.
    data["generated_at"] = iso_text(now_utc());
    data["max_diff_days"] = MAX_DIFF_DAYS;
    data["stats"] = run_statistics_json(stats);
    data["records"] = std::move(rows);
    return data;
}

CacheContents records_from_website_data(const Json& snapshot) {
    CacheContents contents;
    if (!snapshot.is_object()) return contents;
    // A missing or non-array "records" leaves the record list empty, but the statistics are still
    // read.
    if (const auto rows = snapshot.find("records"); rows != snapshot.end() && rows->is_array()) {
        for (const Json& row : *rows) {
            if (!row.is_object()) continue;
            if (auto record = record_from_row(row)) contents.records.push_back(std::move(*record));
        }
    }
    if (const auto stats = snapshot.find("stats"); stats != snapshot.end())
        contents.stats = read_run_statistics(*stats);
    // Fills a missing or null limit from a given requested limit, else from the number of rows
    // kept; with no statistics and 250 readable rows it becomes 250.
    FieldValue& limit = contents.stats.public_dataset_mpec_limit;
    if (!limit.present() || limit.is_null()) {
        if (contents.stats.requested_mpec_limit.given()) {
            limit.take(contents.stats.requested_mpec_limit);
        } else {
            limit = contents.records.size();
        }
    }
    return contents;
}

std::optional<CacheContents> load_public_snapshot() {
    const fs::path file = at_root(WEBSITE_SNAPSHOT_FILE);
    std::error_code error;
    // The error code keeps this from throwing; any filesystem error counts as no snapshot.
    if (!fs::is_regular_file(file, error)) return std::nullopt;
    Json snapshot;
    try {
        snapshot = parse_json(read_file_bytes(file));
    } catch (const std::exception&) {
        return std::nullopt;
    }
    if (!snapshot.is_object()) return std::nullopt;
    CacheContents contents = records_from_website_data(snapshot);
    // A snapshot whose rows were all skipped counts as none.
    if (contents.records.empty()) return std::nullopt;
    return contents;
}

CacheContents load_public_records(long mpec_count, const RefreshFn& refresh) {
    // Zero or a negative count becomes 1.
    const long count = std::max(1L, mpec_count);
    const fs::path cache_file = at_root(CACHE_FILE);
    // An unreadable cache file stops here, before the refresh could replace it.
    std::optional<std::string> saved;
    if (fs::exists(cache_file)) saved = read_file_bytes(cache_file);

    RefreshOptions options;
    // std::endl flushes after each line, so the log appears while the refresh runs.
    options.log = [](std::string_view line) { std::cout << line << std::endl; };
    options.mpec_count = count;
    CacheContents dataset;
    try {
        dataset = refresh(options);
    } catch (...) {
        restore_cache_file(cache_file, saved);
        throw;
    }
    // Also restores after success, so the refresh's changes to the cache never stay on disk; they
    // survive only in the returned dataset.
    restore_cache_file(cache_file, saved);

    // Records the clamped count, so a request for 0 is stored as 1.
    dataset.stats.public_dataset_mpec_limit = count;
    // Stored with the statistics in the snapshot, which others read: German in every language.
    dataset.stats.public_dataset_note = fmt::format(
        "Öffentlicher Beispieldatensatz aus den letzten {} MPECs. Für aktuelle oder größere Auswertungen muss "
        "Orvanta lokal ausgeführt werden.",
        count);
    return dataset;
}

}  // namespace orvanta
