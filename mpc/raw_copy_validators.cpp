/*
 * Keeps a page's ETag and Last-Modified in a JSON file next to its raw copy, together with the URL
 * and the copy's byte size and text_digest. validated_copy checks all of these before handing back
 * the copy for a conditional request. store_validators runs after the copy is written, and
 * conditional_headers turns the validators into request headers.
 */
#include "mpc/raw_copy_validators.hpp"

#include <system_error>

#include "core/file_io.hpp"
#include "core/json_io.hpp"
#include "core/text_digest.hpp"
#include "core/write_if_changed.hpp"

namespace orvanta {

namespace {

// A missing key or a non-string value reads as empty, so a damaged field then fails the URL check
// or the empty-validators check.
std::string text_at(const Json& object, const char* key) {
    const auto value = object.find(key);
    return value != object.end() && value->is_string() ? value->get<std::string>() : std::string();
}

}  // namespace

PageValidators validators_of(const HttpResponse& response) { return {response.etag, response.last_modified}; }

Headers conditional_headers(const PageValidators& validators) {
    Headers headers;
    // Only non-empty validators become headers; when both are kept, both are sent.
    if (!validators.etag.empty()) headers.emplace_back("If-None-Match", validators.etag);
    if (!validators.last_modified.empty()) headers.emplace_back("If-Modified-Since", validators.last_modified);
    return headers;
}

// Appends to the whole name: "x.html" gives "x.html.validators.json".
std::filesystem::path validators_path(const std::filesystem::path& copy) {
    std::filesystem::path path = copy;
    path += ".validators.json";
    return path;
}

std::optional<ValidatedCopy> validated_copy(const std::filesystem::path& copy, std::string_view url) {
    const auto stored = read_text_file_if_exists(validators_path(copy));
    if (!stored) return std::nullopt;
    Json file;
    try {
        file = parse_json(*stored);
    } catch (const Json::exception&) {
        return std::nullopt;
    }
    if (!file.is_object() || text_at(file, "url") != url) return std::nullopt;
    ValidatedCopy result;
    result.validators = {text_at(file, "etag"), text_at(file, "last_modified")};
    if (result.validators.empty()) return std::nullopt;
    std::error_code error;
    // The error_code overload makes a missing or unreadable path give false instead of throwing.
    if (!std::filesystem::is_regular_file(copy, error)) return std::nullopt;
    try {
        result.text = read_file_bytes(copy);
    } catch (const std::filesystem::filesystem_error&) {
        return std::nullopt;
    }
    // Both the size and the digest must match the bytes now on disk, so a copy rewritten since the
    // validators were stored is not served.
    const auto size = file.find("copy_size");
    if (size == file.end() || !size->is_number_unsigned() || size->get<size_t>() != result.text.size() ||
        text_at(file, "copy_digest") != text_digest(result.text)) {
        return std::nullopt;
    }
    return result;
}

void store_validators(const std::filesystem::path& copy, std::string_view url, std::string_view text,
                      const PageValidators& validators) {
    const auto path = validators_path(copy);
    // An answer without validators removes the old file so that it cannot pair with the new copy;
    // a failed removal is ignored.
    if (validators.empty()) {
        std::error_code ignored;
        std::filesystem::remove(path, ignored);
        return;
    }
    Json file = Json::object();
    file["url"] = url;
    file["etag"] = validators.etag;
    file["last_modified"] = validators.last_modified;
    file["copy_size"] = text.size();
    file["copy_digest"] = text_digest(text);
    // The validators only spare the server a download: when they cannot be kept, the next fetch
    // asks without condition (an older file names another copy's digest and is not taken).
    try {
        // write_file_if_changed leaves an identical file untouched.
        write_file_if_changed(path, dump_pretty(file));
    } catch (const std::filesystem::filesystem_error&) {
    }
}

}  // namespace orvanta
