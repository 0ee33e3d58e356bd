#include "presentation/desktop_texts.hpp"

#include <gtest/gtest.h>

namespace orvanta {
namespace {

// After a refresh the bar is full; its text says how many MPECs the scan read of those asked for.
TEST(FinishedRefreshText, ScannedAgainstRequested) {
    const struct {
        long scanned;
        std::optional<long> requested;
        bool cancelled;
        const char* text;
    } cases[] = {
        {120, 1000, false, "Fertig: 120 von 1000 MPECs gescannt"},
        {200, 200, false, "Fertig: 200 von 200 MPECs gescannt"},
        {30, 40, true, "Abgebrochen: 30 von 40 MPECs gescannt"},
        {3, std::nullopt, false, "Fertig: 3 MPECs gescannt"},
        {0, 0, false, "Fertig: 0 von 0 MPECs gescannt"},
        // One MPEC reads as before: German has one form for every count here.
        {1, 1, false, "Fertig: 1 von 1 MPECs gescannt"},
        {1, std::nullopt, true, "Abgebrochen: 1 MPECs gescannt"},
    };
    for (const auto& c : cases) EXPECT_EQ(finished_refresh_text(c.scanned, c.requested, c.cancelled), c.text);
}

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
