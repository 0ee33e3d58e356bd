/*
 * Talks to the previous-designations form over one HTTP session. The constructor either
 * revalidates the stored page copy with a conditional GET or fetches the form. Search answers come
 * from the answer index, the per-term JSON file, or a POST carrying the form token. take_form is
 * where a fetched page is decoded, stored with its validators, logged and its token read, and it
 * marks the form fresh. A form served from the copy is not fresh, so search first calls fetch_form
 * to get cookies and a matching token, then puts back the page text it started with.
 */
#include "mpc/previous_designation_client.hpp"

#include <fmt/format.h>

#include "core/error.hpp"
#include "core/file_io.hpp"
#include "core/json_io.hpp"
#include "core/paths.hpp"
#include "core/regex.hpp"
#include "core/settings.hpp"
#include "core/translate.hpp"
#include "core/write_if_changed.hpp"
#include "mpc/page_fetch.hpp"
#include "mpc/previous_designations.hpp"
#include "mpc/raw_copy_validators.hpp"

namespace orvanta {

namespace {

constexpr std::chrono::milliseconds REQUEST_TIMEOUT{30000};

// A rows value that is not a string gives no rows instead of throwing; a string is parsed as the
// HTML of table rows.
std::vector<PreviousDesignation> rows_of_value(const Json& value) {
    if (!value.is_string()) return {};
    return parse_previous_designations(value.get_ref<const std::string&>());
}

std::vector<PreviousDesignation> rows_of_answer(const Json& answer) {
    return rows_of_value(SearchAnswerIndex::rows_value_of(answer));
}

// No value for text the JSON parser rejects. This lets a damaged cache file count as absent and a
// non-JSON answer be read as HTML.
std::optional<Json> parse_json_or_none(std::string_view text) {
    try {
        return parse_json(text);
    } catch (const Json::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::filesystem::path previous_page_copy_path() { return at_root(RAW_CACHE_DIR) / "previous_neocp_objects.html"; }

// The same file name is the key of the answer index in search.
std::filesystem::path previous_search_cache_path(std::string_view term) {
    return at_root(PREVIOUS_SEARCH_CACHE_DIR) / safe_cache_name(term, ".json");
}

// Matches the name attribute quoted or not, in any case, then whitespace and a double-quoted
// value, e.g. `name="csrfmiddlewaretoken" value="abc"` gives "abc". A page with value before name
// yields an empty token, and search then sends nothing.
std::string previous_designations_form_token(std::string_view page) {
    static const Regex token(R"re(name=["']?csrfmiddlewaretoken["']?\s+value="([^"]*)")re", Regex::CASELESS);
    const auto match = token.search(page);
    return match ? std::string(match->group(1)) : std::string();
}

PreviousDesignationClient::PreviousDesignationClient(LogFn log)
    : log_(std::move(log)), url_(previous_designations_url()), answers_(at_root(PREVIOUS_SEARCH_CACHE_DIR)) {
    // The directories must exist before take_form writes the copy.
    ensure_cache_dirs();
    const auto copy = previous_page_copy_path();
    // Asked only if changed since the copy; a 304 serves the copy, whose form token goes with
    // cookies that this session does not hold: the first search that needs the server then
    // fetches the form anew (form_is_fresh).
    if (auto stored = validated_copy(copy, url_)) {
        HttpRequest request;
        request.url = url_;
        request.timeout = REQUEST_TIMEOUT;
        request.headers = conditional_headers(stored->validators);
        HttpResponse response;
        try {
            response = session_.perform(request);
        } catch (const HttpError& error) {
            throw OrvantaError(trf(URL_NOT_LOADED_ERROR, url_, error.what()));
        }
        // validated_copy already checked the text against the stored size and digest. The
        // existence test covers a copy gone since then. The log line matches the one a fetch
        // writes.
        if (response.status == 304 && std::filesystem::exists(copy)) {
            page_ = std::move(stored->text);
            token_ = previous_designations_form_token(page_);
            form_is_fresh_ = false;
            log_(trf("Cache written: {}", relative_to_root(copy)));
            return;
        }
        // Any other status is taken as the new page and stored.
        if (response.status != 304) {
            take_form(response);
            return;
        }
    }
    // Reached without a matching copy, or after a 304 whose copy vanished: an unconditional GET.
    fetch_form();
}

void PreviousDesignationClient::fetch_form() {
    HttpRequest request;
    request.url = url_;
    request.timeout = REQUEST_TIMEOUT;
    HttpResponse response;
    try {
        response = session_.perform(request);
    } catch (const HttpError& error) {
        throw OrvantaError(trf(URL_NOT_LOADED_ERROR, url_, error.what()));
    }
    // A 304 to an unconditional request has nothing to be served from, so it is an error rather
    // than an empty page.
    if (response.status == 304) {
        throw OrvantaError(trf(URL_NOT_LOADED_ERROR, url_, tr("HTTP 304 Not Modified without a conditional request")));
    }
    take_form(response);
}

void PreviousDesignationClient::take_form(const HttpResponse& response) {
    page_ = decode_body(response, "utf-8");
    const auto copy = previous_page_copy_path();
    // The copy is written before store_validators, which records the size and digest of exactly
    // this text; in the other order the validators would describe the old copy.
    write_file_if_changed(copy, page_);
    store_validators(copy, url_, page_, validators_of(response));
    log_(trf("Cache written: {}", relative_to_root(copy)));
    token_ = previous_designations_form_token(page_);
    // The cookies set by this GET are now held by session_, so a search can POST the token at
    // once.
    form_is_fresh_ = true;
}

bool PreviousDesignationClient::save_answer_index() { return answers_.save(); }

std::vector<PreviousDesignation> PreviousDesignationClient::initial_rows() const {
    return parse_previous_designations(page_);
}

std::vector<PreviousDesignation> PreviousDesignationClient::search(std::string_view term) {
    // Reset first so every early return reports that no request went out.
    last_search_sent_request_ = false;
    const auto cache_file = previous_search_cache_path(term);
    const std::string name = cache_file.filename().string();
    const std::string shown = relative_to_root(cache_file);
    const SearchAnswerIndex::Lookup stored_answer = answers_.look_up(name);
    if (stored_answer.exists) {
        // The index holds the rows value as the file is now, so the file is not read.
        if (stored_answer.rows_value) {
            log_(trf("Cache read: {}", shown));
            return rows_of_value(*stored_answer.rows_value);
        }
        // A readable file is added to the index, so save_answer_index can write it.
        if (const auto stored = parse_json_or_none(read_text_file(cache_file))) {
            answers_.remember(name, *stored);
            log_(trf("Cache read: {}", shown));
            return rows_of_answer(*stored);
        }
        // Falls through to the server; the new answer overwrites the file.
        log_(trf(UNREADABLE_CACHE_FILE_LOG, shown));
    }
    // Without a token no request is sent and last_search_sent_request_ stays false.
    if (token_.empty()) return {};
    if (!form_is_fresh_) {
        // The form came from the copy: its session cookies and token are fetched now.
        const std::string initial_page = page_;
        try {
            fetch_form();
        } catch (const OrvantaError& error) {
            // A failed form fetch still reached for the server, so it counts as a request for the
            // caller's pacing.
            last_search_sent_request_ = true;
            throw OrvantaError(trf("Could not query previous designations for {}: {}", term, error.what()));
        }
        page_ = initial_page;  // the rows of the refresh stay those it started with
        // The freshly fetched form may carry no token.
        if (token_.empty()) return {};
    }

    HttpRequest request;
    request.method = "POST";
    request.url = url_;
    request.timeout = REQUEST_TIMEOUT;
    request.headers = {{"Referer", url_},
                       {"Content-Type", "application/x-www-form-urlencoded"},
                       {"X-Requested-With", "XMLHttpRequest"}};
    request.body = form_encode({{"csrfmiddlewaretoken", token_}, {"desig", std::string(term)}});
    HttpResponse response;
    // Set before perform, so a thrown HttpError still reports a sent request.
    last_search_sent_request_ = true;
    try {
        response = session_.perform(request);
    } catch (const HttpError& error) {
        throw OrvantaError(
            trf("Could not query previous designations for {}: {} ({})", term, url_, error.what()));
    }
    const std::string text = decode_body(response, "utf-8");
    const auto answer = parse_json_or_none(text);
    // Not JSON: read as HTML rows and neither stored nor indexed, so the next search asks again.
    if (!answer) return parse_previous_designations(text);
    write_json_file(cache_file, *answer);
    answers_.remember(name, *answer);
    log_(trf("Cache written: {}", shown));
    return rows_of_answer(*answer);
}

}  // namespace orvanta
