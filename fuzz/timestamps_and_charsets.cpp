// Times and charsets as outside texts give them: ISO times, WAMO submission identifiers, MPEC
// dates and identifiers, and page bytes in the charset their answer names. The first line of the
// input is the Content-Type header, the rest the body.
#include "core/text.hpp"
#include "core/timestamps.hpp"
#include "fuzz/fuzz_support.hpp"
#include "mpc/http_client.hpp"
#include "mpc/mpec_identifiers.hpp"
#include "wamo/submission_times.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orvanta;
    const std::string_view text = fuzz::as_text(data, size);
    (void)parse_iso_datetime(text);
    if (const auto precise = parse_iso_datetime_precise(text)) (void)iso_text(*precise);
    (void)parse_submission_time(text);
    (void)parse_listed_mpec_date(text);
    (void)mpec_sort_key(text);
    (void)mpec_link_for_designation(text);

    const size_t line_end = text.find('\n');
    HttpResponse response;
    response.status = 200;
    response.content_type = std::string(text.substr(0, line_end));
    response.body = line_end == std::string_view::npos ? std::string() : std::string(text.substr(line_end + 1));
    const std::string charset = charset_of(response.content_type);
    const std::string decoded = decode_body(response);
    (void)decode_to_utf8(response.body, charset);
    (void)utf8_to_latin1(decoded);
    if (utf8_sanitize(decoded) != decoded) fuzz::property_failed("decoded text is no clean UTF-8");
    (void)utf8_sanitize(text);
    return 0;
}
