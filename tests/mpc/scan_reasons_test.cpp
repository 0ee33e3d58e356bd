// The scan's reasons: the resume file keeps them in German whatever language wrote them, and they
// are shown in the language in use.
#include "mpc/scan_reasons.hpp"

#include <gtest/gtest.h>

#include <string>

#include "tests/support/language_scope.hpp"

namespace orvanta {
namespace {

TEST(ScanReasons, ErrorMessagesAreKeptInGermanAndShownInTheLanguageInUse) {
    struct Case {
        Language language;
        std::string message;  // as the error says it in that language
        std::string stored;   // as the resume file keeps it
    };
    const Case cases[] = {
        {Language::english, "Could not load URL: http://h/mpec/K26/K26K15.html (HTTP 503 Service Unavailable)",
         "Konnte URL nicht laden: http://h/mpec/K26/K26K15.html (HTTP 503 Service Unavailable)"},
        {Language::german, "Konnte URL nicht laden: http://h/x.html (HTTP 404 Not Found)",
         "Konnte URL nicht laden: http://h/x.html (HTTP 404 Not Found)"},
        // not one of the scan's reasons, or with a "; " of its own: kept as it is
        {Language::english, "Connection refused", "Connection refused"},
        {Language::english, "Could not load URL: http://h/x.html (HTTP 429; asks to wait)",
         "Could not load URL: http://h/x.html (HTTP 429; asks to wait)"},
        {Language::english, "", ""},
    };
    for (const Case& c : cases) {
        const InLanguage language(c.language);
        EXPECT_EQ(stored_scan_reason(c.message), c.stored) << c.message;
        EXPECT_EQ(shown_scan_reason(c.stored), c.message) << c.stored;
    }
}

}  // namespace
}  // namespace orvanta
