#include "presentation/desktop_texts.hpp"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

// The "Webseite" window never offers an address nobody configured: without ORVANTA_WEBSITE_URL it
// offers the locally built site, or says that there is neither.
TEST(WebsiteWindowText, OffersOnlyWhatExists) {
    const struct {
        const char* name;
        std::optional<std::string> local;
        std::string online;
        std::vector<std::string> lines;
        bool local_button;
        bool online_button;
    } cases[] = {
        {"both",
         "/daten/website/index.html",
         "https://beispiel.example/orvanta/",
         {"Die lokale Website wird aus dem aktuellen Cache gebaut.", "Lokal: /daten/website/index.html",
          "Online: https://beispiel.example/orvanta/"},
         true,
         true},
        {"online only",
         std::nullopt,
         "https://beispiel.example/orvanta/",
         {"Die lokale Website wird aus dem aktuellen Cache gebaut.", "Lokal: noch nicht erzeugt",
          "Online: https://beispiel.example/orvanta/"},
         false,
         true},
        {"local only",
         "/daten/website/index.html",
         "",
         {"Die lokale Website wird aus dem aktuellen Cache gebaut.", "Lokal: /daten/website/index.html",
          "Online: keine Online-Website eingerichtet (ORVANTA_WEBSITE_URL ist nicht gesetzt)."},
         true,
         false},
        {"neither",
         std::nullopt,
         "",
         {"Die lokale Website wird aus dem aktuellen Cache gebaut.", "Lokal: noch nicht erzeugt",
          "Online: keine Online-Website eingerichtet (ORVANTA_WEBSITE_URL ist nicht gesetzt)."},
         false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const WebsiteWindowText text = website_window_text(c.local, c.online);
        EXPECT_EQ(text.lines, c.lines);
        EXPECT_EQ(text.local_button, c.local_button);
        EXPECT_EQ(text.online_button, c.online_button);
    }
}

}  // namespace
}  // namespace orvanta
