#pragma once
// The MPC's previous-designations form on the fake server. The GET sets a session cookie and
// serves the page with its form token; the search POST is answered only when that cookie came
// back, the form carries the token first and the term second, and the body is form-encoded
// (else 403 or 400), so a passing search proves that cookie and token travelled.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/fake_server.hpp"

namespace orvanta::testing {

inline constexpr const char* PREVIOUS_DESIGNATIONS_PATH = "/mpcops/neocp/neocp_prev_des/";

struct FakePreviousDesignations {
    std::string page;                           // served by the GET
    std::string page_content_type = "text/html; charset=utf-8";  // empty: no Content-Type header
    std::string token;                          // the form token the POST must carry
    std::string cookie = "sessionid=q7f3k2m9x1";  // set by the GET, expected back
    std::map<std::string, std::string> answers;   // search term -> answer body
    std::string answer_content_type = "application/json";
    std::string unknown_answer = R"({"neocp_prev_des": ""})";  // for terms without an answer
};

// Installs the form on the server's previous-designations path.
void serve_previous_designations(FakeServer& server, FakePreviousDesignations setup);

// The fields of a form-encoded body in their order, decoded.
std::vector<std::pair<std::string, std::string>> decode_form(const std::string& body);

}  // namespace orvanta::testing
