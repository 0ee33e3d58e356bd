/*
 * Checks which analysis files of a record exist on disk, and diffs or copies record fields through
 * each record's JSON form. The existence tests feed find_missing_artifacts, which keeps a record
 * when any of its three WAMO files or its Find_Orb summary is absent. The field functions let a
 * caller take the changed keys of one state and later lay only those keys over another record.
 */
#include "record_store/record_artifacts.hpp"

#include <filesystem>

#include "findorb/findorb_interface.hpp"
#include "findorb/findorb_workdir.hpp"
#include "wamo/wamo_query.hpp"
#include "wamo/wamo_report.hpp"

namespace orvanta {

namespace {

// The error_code overload reports a failure, such as a denied folder, as false instead of
// throwing, so an unreachable file counts as missing.
bool exists_quietly(const std::filesystem::path& path) {
    std::error_code error;
    return std::filesystem::exists(path, error);
}

}  // namespace

bool wamo_artifacts_complete(const CacheRecord& record) {
    return exists_quietly(wamo_cache_path(record.mpec, "all")) && exists_quietly(wamo_report_path(record.mpec)) &&
           exists_quietly(wamo_report_html_path(record.mpec));
}

bool findorb_summary_present(const CacheRecord& record) {
    return exists_quietly(findorb_output_dir(record.mpec) / FINDORB_SUMMARY_FILE);
}

std::vector<CacheRecord> find_missing_artifacts(const std::vector<CacheRecord>& records) {
    std::vector<CacheRecord> missing;
    for (const CacheRecord& record : records) {
        if (!wamo_artifacts_complete(record) || !findorb_summary_present(record)) missing.push_back(record);
    }
    return missing;
}

std::vector<std::string> changed_record_fields(const CacheRecord& before, const CacheRecord& after) {
    const Json old_form = cache_record_to_json(before);
    const Json new_form = cache_record_to_json(after);
    std::vector<std::string> changed;
    for (const std::string& field : cache_record_fields()) {
        if (old_form.at(field) != new_form.at(field)) changed.push_back(field);
    }
    return changed;
}

void apply_record_fields(CacheRecord& target, const CacheRecord& source, const std::vector<std::string>& fields) {
    // An empty list returns before the JSON round trip, leaving target exactly as it was.
    if (fields.empty()) return;
    Json target_form = cache_record_to_json(target);
    const Json source_form = cache_record_to_json(source);
    for (const std::string& field : fields) {
        const auto value = source_form.find(field);
        if (value != source_form.end()) target_form[field] = *value;
    }
    target = cache_record_from_json(target_form);
}

}  // namespace orvanta
