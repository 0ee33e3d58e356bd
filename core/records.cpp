/*
 * Converts the analysed cache record and its previous-designation rows to and from JSON. Writing
 * puts every field under its own key, turns an empty optional into null and writes an empty list
 * for a residual table that is not an array. Reading goes through FieldReader, which looks up one
 * key at a time and either fills the record field or throws OrvantaError naming the field, so the
 * first bad field ends the whole read. Fields read with with_default may be missing and keep the
 * CacheRecord default, while the first thirteen fields must be present. cache_record_fields lists
 * the keys in the order the writer emits them.
 */
#include "core/records.hpp"

#include <fmt/format.h>

#include <cmath>

#include "core/error.hpp"
#include "core/json_numbers.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace {

// An empty optional becomes JSON null rather than a missing key, so the written object always
// carries every key and the reader meets null, not a missing field.
Json optional_to_json(const std::optional<std::string>& value) { return value ? Json(*value) : Json(nullptr); }
Json optional_to_json(const std::optional<double>& value) { return value ? Json(*value) : Json(nullptr); }

// Never returns, so the readers below can call it inside a branch and go on as if the value were
// valid.
[[noreturn]] void field_error(std::string_view field, std::string_view problem) {
    throw OrvantaError(trf("Cache record invalid: field \"{}\" {}", field, problem));
}

// Reads one field of the JSON object: `read` gets the value when the key is there; without the
// key the field keeps its default, or the read fails when it has none.
class FieldReader {
public:
    explicit FieldReader(const Json& object) : object_(object) {}

    // Returns nullptr only when the key is missing and the field may keep its default; a missing
    // key without a default throws "is missing" here, so callers never see nullptr in that case.
    const Json* find(std::string_view field, bool has_default) const {
        const auto it = object_.find(std::string(field));
        if (it == object_.end()) {
            if (!has_default) field_error(field, tr_ctx("record field", "is missing"));
            return nullptr;
        }
        return &*it;
    }

    void text(std::string_view field, std::string& out, bool has_default = false) const {
        if (const Json* v = find(field, has_default)) {
            // Null keeps the default only for a field that has one; for a required text field null
            // falls through to the type check and throws "is not text".
            if (v->is_null() && has_default) return;
            if (!v->is_string()) field_error(field, tr("is not text"));
            out = v->get<std::string>();
        }
    }

    // Unlike text, null is accepted even without a default and empties the optional; has_default
    // only decides whether the key itself may be missing.
    void optional_text(std::string_view field, std::optional<std::string>& out, bool has_default = false) const {
        if (const Json* v = find(field, has_default)) {
            if (v->is_null()) {
                out.reset();
            } else if (v->is_string()) {
                out = v->get<std::string>();
            } else {
                field_error(field, tr("is not text"));
            }
        }
    }

    // Any JSON number is taken as a double, integers included; null empties the optional whatever
    // has_default says.
    void optional_number(std::string_view field, std::optional<double>& out, bool has_default = false) const {
        if (const Json* v = find(field, has_default)) {
            if (v->is_null()) {
                out.reset();
            } else if (v->is_number()) {
                out = v->get<double>();
            } else {
                field_error(field, tr("is not a number"));
            }
        }
    }

    void whole_number(std::string_view field, long& out, bool has_default = false) const {
        if (const Json* v = find(field, has_default)) {
            if (v->is_null() && has_default) return;
            // A float counts as whole when it is finite and has no fraction: 12.0 passes, while
            // 12.5, NaN and infinity fail with "is not a whole number".
            const bool whole = v->is_number_integer() || (v->is_number_float() && std::isfinite(v->get<double>()) &&
                                                          v->get<double>() == std::floor(v->get<double>()));
            if (!whole) field_error(field, tr("is not a whole number"));
            // json_whole gives no value when the number does not fit, which is reported as out of
            // range rather than as a wrong type.
            const auto value = json_whole(*v);
            if (!value) field_error(field, tr("is out of the number range"));
            out = *value;
        }
    }

    void boolean(std::string_view field, bool& out, bool has_default = false) const {
        if (const Json* v = find(field, has_default)) {
            if (v->is_null() && has_default) return;
            if (!v->is_boolean()) field_error(field, tr("is not a truth value"));
            out = v->get<bool>();
        }
    }

    // No null check here: a null list fails "is not a list" even when the field has a default. The
    // clear makes the read list replace the default instead of adding to it.
    void text_list(std::string_view field, std::vector<std::string>& out, bool has_default = false) const {
        if (const Json* v = find(field, has_default)) {
            if (!v->is_array()) field_error(field, tr("is not a list"));
            out.clear();
            for (const auto& item : *v) {
                if (!item.is_string()) field_error(field, tr("holds a value that is not text"));
                out.push_back(item.get<std::string>());
            }
        }
    }

    void map_list(std::string_view field, Json& out, bool has_default = false) const {
        if (const Json* v = find(field, has_default)) {
            if (v->is_null() && has_default) return;
            if (!v->is_array()) field_error(field, tr("is not a list"));
            // Every entry is checked before the copy, so out stays unchanged unless the whole
            // array consists of objects.
            for (const auto& item : *v) {
                if (!item.is_object()) field_error(field, tr("holds an entry that is not an object"));
            }
            out = *v;
        }
    }

private:
    const Json& object_;
};

}  // namespace

// Built once on first call; the order matches the keys cache_record_to_json writes, field for
// field.
const std::vector<std::string>& cache_record_fields() {
    static const std::vector<std::string> fields{
        "mpec",
        "object_name",
        "source",
        "temp_designations",
        "link",
        "first_observation",
        "last_observation",
        "observation_count",
        "publication_datetime",
        "days_pub_minus_first",
        "days_pub_minus_last",
        "listed_date",
        "title",
        "last_submission_datetime",
        "days_pub_minus_last_submission",
        "last_submission_is_fallback",
        "is_comet",
        "residual_rms",
        "initial_residual_rms",
        "residual_count",
        "find_orbit_status",
        "wamo_status",
        "ephemeris_uncertainty",
        "ephemeris_uncertainty_label",
        "ephemeris_detail_text",
        "mpec_uncertainty",
        "discovery_residual_table",
        "previous_designations",
        "cached_html",
    };
    return fields;
}

Json previous_designation_to_json(const PreviousDesignation& row) {
    Json json = Json::object();
    json["trksub"] = row.trksub;
    json["iau_desig"] = row.iau_desig;
    json["status"] = row.status;
    json["reference"] = row.reference;
    json["reference_link"] = row.reference_link;
    json["datetime_ut"] = row.datetime_ut;
    return json;
}

// Lenient, unlike cache_record_from_json: a value that is not an object gives a row of empty
// texts, and any key that is missing or not text gives an empty string; it never throws.
PreviousDesignation previous_designation_from_json(const Json& value) {
    PreviousDesignation row;
    if (!value.is_object()) return row;
    const auto text = [&](const char* key) {
        const auto it = value.find(key);
        return it != value.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    row.trksub = text("trksub");
    row.iau_desig = text("iau_desig");
    row.status = text("status");
    row.reference = text("reference");
    row.reference_link = text("reference_link");
    row.datetime_ut = text("datetime_ut");
    return row;
}

Json cache_record_to_json(const CacheRecord& r) {
    Json json = Json::object();
    json["mpec"] = r.mpec;
    json["object_name"] = r.object_name;
    json["source"] = r.source;
    json["temp_designations"] = r.temp_designations;
    json["link"] = r.link;
    json["first_observation"] = optional_to_json(r.first_observation);
    json["last_observation"] = optional_to_json(r.last_observation);
    json["observation_count"] = r.observation_count;
    json["publication_datetime"] = optional_to_json(r.publication_datetime);
    json["days_pub_minus_first"] = optional_to_json(r.days_pub_minus_first);
    json["days_pub_minus_last"] = optional_to_json(r.days_pub_minus_last);
    json["listed_date"] = r.listed_date;
    json["title"] = r.title;
    json["last_submission_datetime"] = optional_to_json(r.last_submission_datetime);
    json["days_pub_minus_last_submission"] = optional_to_json(r.days_pub_minus_last_submission);
    json["last_submission_is_fallback"] = r.last_submission_is_fallback;
    json["is_comet"] = r.is_comet;
    json["residual_rms"] = optional_to_json(r.residual_rms);
    json["initial_residual_rms"] = optional_to_json(r.initial_residual_rms);
    json["residual_count"] = r.residual_count;
    json["find_orbit_status"] = r.find_orbit_status;
    json["wamo_status"] = r.wamo_status;
    json["ephemeris_uncertainty"] = optional_to_json(r.ephemeris_uncertainty);
    json["ephemeris_uncertainty_label"] = r.ephemeris_uncertainty_label;
    json["ephemeris_detail_text"] = r.ephemeris_detail_text;
    json["mpec_uncertainty"] = optional_to_json(r.mpec_uncertainty);
    // A table that is not an array is written as an empty list, so the written form always passes
    // the list check map_list makes on reading.
    json["discovery_residual_table"] = r.discovery_residual_table.is_array() ? r.discovery_residual_table : Json::array();
    Json previous = Json::array();
    for (const auto& row : r.previous_designations) previous.push_back(previous_designation_to_json(row));
    json["previous_designations"] = std::move(previous);
    json["cached_html"] = optional_to_json(r.cached_html);
    return json;
}

// A value that is not an object throws before any field is read.
CacheRecord cache_record_from_json(const Json& value) {
    if (!value.is_object()) throw OrvantaError(tr("Cache record invalid: not a JSON object"));
    const FieldReader f(value);
    CacheRecord r;
    // Named only to make the calls below readable; fields passed it may be missing from older or
    // smaller JSON objects.
    constexpr bool with_default = true;
    f.text("mpec", r.mpec);
    f.text("object_name", r.object_name);
    f.text("source", r.source);
    f.text_list("temp_designations", r.temp_designations);
    f.text("link", r.link);
    f.optional_text("first_observation", r.first_observation);
    f.optional_text("last_observation", r.last_observation);
    f.whole_number("observation_count", r.observation_count);
    f.optional_text("publication_datetime", r.publication_datetime);
    f.optional_number("days_pub_minus_first", r.days_pub_minus_first);
    f.optional_number("days_pub_minus_last", r.days_pub_minus_last);
    f.text("listed_date", r.listed_date);
    f.text("title", r.title);
    f.optional_text("last_submission_datetime", r.last_submission_datetime, with_default);
    f.optional_number("days_pub_minus_last_submission", r.days_pub_minus_last_submission, with_default);
    f.boolean("last_submission_is_fallback", r.last_submission_is_fallback, with_default);
    f.boolean("is_comet", r.is_comet, with_default);
    f.optional_number("residual_rms", r.residual_rms, with_default);
    f.optional_number("initial_residual_rms", r.initial_residual_rms, with_default);
    f.whole_number("residual_count", r.residual_count, with_default);
    f.text("find_orbit_status", r.find_orbit_status, with_default);
    f.text("wamo_status", r.wamo_status, with_default);
    f.optional_number("ephemeris_uncertainty", r.ephemeris_uncertainty, with_default);
    f.text("ephemeris_uncertainty_label", r.ephemeris_uncertainty_label, with_default);
    f.text("ephemeris_detail_text", r.ephemeris_detail_text, with_default);
    f.optional_number("mpec_uncertainty", r.mpec_uncertainty, with_default);
    f.map_list("discovery_residual_table", r.discovery_residual_table, with_default);
    // The designations are read into a temporary array so map_list checks each entry is an object;
    // a missing or null key leaves the array empty and the record gets no rows.
    Json previous = Json::array();
    f.map_list("previous_designations", previous, with_default);
    // Each entry is converted leniently, so a row with missing or non-text keys still appears,
    // with empty texts.
    for (const auto& row : previous) r.previous_designations.push_back(previous_designation_from_json(row));
    f.optional_text("cached_html", r.cached_html, with_default);
    return r;
}

}  // namespace orvanta
