#pragma once
// The MPC's previous NEOCP/PCCP designations page and its search, for the length of one refresh.
// The page is a form: its GET sets the session cookies and carries the form token, and every
// search is a POST of the token that must bring those cookies back. One HTTP session (one
// libcurl handle with its own cookie engine) serves the page and every search.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/log.hpp"
#include "core/records.hpp"
#include "core/translate.hpp"
#include "mpc/http_client.hpp"
#include "mpc/search_answer_index.hpp"

namespace orvanta {

// The log line of a cached answer that cannot be read (the command line counts it as a warning and
// compares it with the same translated text).
// TRANSLATORS: a log line; {} is the cache file.
inline constexpr const char* UNREADABLE_CACHE_FILE_LOG = N_("Cache file unreadable, asking again: {}");

class PreviousDesignationClient {
public:
    // Fetches the page at once (no retries), keeps a copy in cache/raw/previous_neocp_objects.html
    // and reads the form token. The request asks for the page only if it changed since the copy
    // (its ETag / Last-Modified kept beside it); a "304 Not Modified" takes the copy, with the same
    // log line. A failed request throws OrvantaError "Konnte URL nicht laden: {url} ({error})".
    explicit PreviousDesignationClient(LogFn log = log_noop);

    // The rows of the page fetched at creation.
    std::vector<PreviousDesignation> initial_rows() const;

    // The rows that a search of the table for `term` finds. A stored answer in
    // cache/previous_designations/ is used for good, also when it held no rows; a stored file
    // that is no valid JSON counts as absent and is asked for anew. Without a form token no
    // request is sent and no rows come back. An answer that is not JSON is read as HTML rows and
    // not stored. A failed request throws OrvantaError
    // "Konnte fruehere Bezeichnungen fuer {term} nicht abfragen: {url} ({error})".
    // Stored answers that the folder's index knows as they are now are taken from the index
    // without reading their files (mpc/search_answer_index).
    std::vector<PreviousDesignation> search(std::string_view term);

    // Writes the index of the stored answers when searches added to it; false when it could not
    // be written (the answers themselves are stored, and the next refresh reads their files).
    bool save_answer_index();

    // Whether the last search went to the server (false when the stored answer served it or no
    // request could be sent), so a caller can pace only real requests.
    bool last_search_sent_request() const { return last_search_sent_request_; }
    // Whether the form (token and session cookies) came from the server in this session rather
    // than from the copy; a search fetches it first when not.
    bool form_is_fresh() const { return form_is_fresh_; }

    const std::string& url() const { return url_; }
    const std::string& form_token() const { return token_; }
    const std::string& page_text() const { return page_; }

private:
    void fetch_form();
    void take_form(const HttpResponse& response);

    LogFn log_;
    std::string url_;
    HttpSession session_;
    SearchAnswerIndex answers_;
    std::string token_;
    std::string page_;
    bool last_search_sent_request_ = false;
    bool form_is_fresh_ = false;
};

// The raw copy of the previous-designations page.
std::filesystem::path previous_page_copy_path();

// The file that holds the stored search answer of a term.
std::filesystem::path previous_search_cache_path(std::string_view term);

// The form token of a previous-designations page, empty when the page has none.
std::string previous_designations_form_token(std::string_view page);

}  // namespace orvanta
