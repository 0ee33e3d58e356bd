/*
 * Mounts a fake previous-designations form on a FakeServer and holds the form-decoding helpers it
 * uses. The setup is moved into a shared const object that the route's handler captures, so every
 * request reads that one copy. A GET hands out the cookie; a POST passes through method, cookie,
 * content type and field checks in that order before an answer is looked up by search term.
 */
#include "tests/support/fake_previous_designations.hpp"

#include <memory>

namespace orvanta::testing {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// '+' becomes a space and "%XX" with two hex digits becomes that byte; a bad escape such as "%zz"
// or a trailing "%4" is kept literally.
std::string url_decode(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
            out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

bool holds_cookie(const FakeRequest& request, const std::string& cookie) {
    const std::string sent = request.header("cookie");
    size_t pos = 0;
    // The <= bound lets an empty header still give one empty part to compare. "a=1; sessionid=x"
    // splits into "a=1" and "sessionid=x", and each whole part must equal `cookie`.
    while (pos <= sent.size()) {
        size_t end = sent.find(';', pos);
        if (end == std::string::npos) end = sent.size();
        std::string part = sent.substr(pos, end - pos);
        while (!part.empty() && part.front() == ' ') part.erase(part.begin());
        if (part == cookie) return true;
        pos = end + 1;
    }
    return false;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> decode_form(const std::string& body) {
    std::vector<std::pair<std::string, std::string>> fields;
    size_t pos = 0;
    // Fields split at '&' and then at the first '='; "a&b=1" gives ("a","") and ("b","1"), and a
    // trailing '&' adds nothing, since the loop stops at the end.
    while (pos < body.size()) {
        size_t end = body.find('&', pos);
        if (end == std::string::npos) end = body.size();
        const std::string field = body.substr(pos, end - pos);
        const size_t equals = field.find('=');
        if (equals == std::string::npos) {
            fields.emplace_back(url_decode(field), "");
        } else {
            fields.emplace_back(url_decode(field.substr(0, equals)), url_decode(field.substr(equals + 1)));
        }
        pos = end + 1;
    }
    return fields;
}

void serve_previous_designations(FakeServer& server, FakePreviousDesignations setup) {
    auto form = std::make_shared<const FakePreviousDesignations>(std::move(setup));
    server.route(PREVIOUS_DESIGNATIONS_PATH, [form](const FakeRequest& request) {
        if (request.method == "GET") {
            FakeResponse response = FakeResponse::html(form->page, form->page_content_type);
            response.headers.emplace_back("Set-Cookie", form->cookie + "; Path=/; HttpOnly");
            return response;
        }
        if (request.method != "POST") return FakeResponse::error(405, "Method Not Allowed");
        if (!holds_cookie(request, form->cookie)) return FakeResponse::error(403, "Forbidden");
        // The content type is compared whole, so one carrying "; charset=utf-8" gets 400.
        if (request.header("content-type") != "application/x-www-form-urlencoded")
            return FakeResponse::error(400, "Bad Request");
        const auto fields = decode_form(request.body);
        // The token and the term must be the only fields, in this order; with an empty configured
        // token every POST gets 403.
        if (fields.size() != 2 || fields[0].first != "csrfmiddlewaretoken" || fields[0].second != form->token ||
            form->token.empty() || fields[1].first != "desig") {
            return FakeResponse::error(403, "Forbidden");
        }
        const auto answer = form->answers.find(fields[1].second);
        FakeResponse response;
        response.content_type = form->answer_content_type;
        // A term with no entry in `answers` gets `unknown_answer`, with the same content type.
        response.body = answer == form->answers.end() ? form->unknown_answer : answer->second;
        return response;
    });
}

}  // namespace orvanta::testing
