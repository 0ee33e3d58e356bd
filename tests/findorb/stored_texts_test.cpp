// German status texts stored in records, shown in the language in use: the known ones translated
// part by part (in German with the catalogue's umlauts), every other text as stored.
#include "findorb/stored_texts.hpp"

#include <gtest/gtest.h>

#include <string>

#include "findorb/findorb_runner.hpp"
#include "mpec_analysis/analysis_fit.hpp"
#include "mpec_analysis/discovery_rows.hpp"
#include "mpec_analysis/last_submission.hpp"
#include "tests/support/language_scope.hpp"

namespace orvanta {
namespace {

struct StoredCase {
    std::string stored;
    std::string english;
    std::string german = {};  // where it differs from the stored text: the catalogue's spelling
};

const StoredCase CASES[] = {
    {"", ""},
    {"WAMO: 40 Zeilen gefunden", "WAMO: 40 lines found"},
    {"WAMO: 12 Obs in 3 Block(s)", "WAMO: 12 obs in 3 block(s)"},
    {"WAMO: 12 Obs in 3 Block(s), 2 nicht gefunden", "WAMO: 12 obs in 3 block(s), 2 not found"},
    // the two WAMO statuses joined, each translated
    {"WAMO: 5 Obs in 1 Block(s); WAMO alle MPEC-Beobachtungen: letzte Einsendung bestimmt.",
     "WAMO: 5 obs in 1 block(s); WAMO all MPEC observations: last submission determined."},
    {"WAMO-Abfrage fehlgeschlagen: HTTP 503; Letzte Einsendung aus WAMO-Entdeckungsblock abgeleitet. "
     "Vollabfrage fehlgeschlagen: Zeitueberschreitung",
     "WAMO query failed: HTTP 503; Last submission derived from the WAMO discovery block. Full query failed: "
     "Zeitueberschreitung"},
    // an error message with its own "; ": the known start translated, the rest as stored
    {"WAMO-Vollabfrage fehlgeschlagen: Verbindung abgelehnt; erneut versuchen",
     "WAMO full query failed: Verbindung abgelehnt; erneut versuchen"},
    // a known text with "; " of its own, joined to an unknown part
    {"find_orbit nicht gefunden; Anzeige nutzt publizierte MPEC-Residuals.; etwas Neues",
     "find_orbit not found; showing the published MPEC residuals.; etwas Neues"},
    {"find_orbit gefunden: /opt/find o/fo; keine gueltigen MPC-80-Beobachtungen.",
     "find_orbit found: /opt/find o/fo; no valid MPC 80-column observations.",
     "find_orbit gefunden: /opt/find o/fo; keine gültigen MPC-80-Beobachtungen."},
    // varying parts with braces, umlauts and a time limit are taken over as they are
    {"find_orbit C:\\M\xC3\xBCller\\{fo}.exe Zeitlimit 1.5 s ueberschritten",
     "find_orbit C:\\M\xC3\xBCller\\{fo}.exe time limit of 1.5 s exceeded",
     "find_orbit C:\\M\xC3\xBCller\\{fo}.exe Zeitlimit 1.5 s überschritten"},
    // stored texts the catalogue does not know, also ones that only look like a known one
    {"find_orbit /usr/bin/fo exit=0 1.2s", "find_orbit /usr/bin/fo exit=0 1.2s"},
    {"WAMO: ein Text {} mit \"Zeichen\" \xE2\x80\x93 \t und ; ohne Muster",
     "WAMO: ein Text {} mit \"Zeichen\" \xE2\x80\x93 \t und ; ohne Muster"},
    {"WAMO: 12 Obs in 3 Block(s) extra", "WAMO: 12 Obs in 3 Block(s) extra"},
    {"7.3", "7.3"},
    // the ephemeris detail text: its own lines translated, the lines of Find_Orb's files kept
    {"Find_Orb Unc.\nMPEC: 2026-K12\nPublikationszeit: 2026-05-25 14:00:00\nU-Wert: 7.0\n"
     "Beobachtungsbogen: 2026 May 20-25\n\nFind_Orb Ephemeride:\n2026 05 25 14:00  Publikationszeit: x\n"
     "covar.txt (Auszug):\nU=3.0\n",
     "Find_Orb Unc.\nMPEC: 2026-K12\nPublication time: 2026-05-25 14:00:00\nU value: 7.0\n"
     "Observation arc: 2026 May 20-25\n\nFind_Orb ephemeris:\n2026 05 25 14:00  Publikationszeit: x\n"
     "covar.txt (excerpt):\nU=3.0\n"},
    {"Keine separate ephemeri.txt/ephem.json im Cache; angezeigt werden Orbit, Epoch und Kovarianz aus Find_Orb.",
     "No separate ephemeri.txt/ephem.json in the cache; showing orbit, epoch and covariance from Find_Orb."},
};

// German shows what is stored, a known text in the catalogue's spelling (with its umlauts).
TEST(StoredTexts, GermanShowsTheStoredTextsInTheCataloguesSpelling) {
    for (const StoredCase& c : CASES) EXPECT_EQ(shown_stored_text(c.stored), c.german.empty() ? c.stored : c.german);
}

TEST(StoredTexts, EnglishTranslatesTheKnownPartsAndKeepsTheRest) {
    const InLanguage english(Language::english);
    for (const StoredCase& c : CASES) EXPECT_EQ(shown_stored_text(c.stored), c.english) << c.stored;
}

// The texts the producers store are the ones the translation knows.
TEST(StoredTexts, EveryProducedStatusIsTranslated) {
    const InLanguage english(Language::english);
    const FindOrbTimeoutError timeout("", "/opt/fo", std::chrono::milliseconds(90000));
    for (const std::string& stored :
         {std::string(NO_DISCOVERY_OBSERVATIONS_STATUS), std::string(LAST_SUBMISSION_FROM_ROWS),
          std::string(LAST_SUBMISSION_FROM_ALL), std::string(FINDORB_NOT_FOUND_STATUS), findorb_timeout_status(timeout)}) {
        const std::string shown = shown_stored_text(stored);
        EXPECT_NE(shown, stored);
        EXPECT_EQ(shown.find("gefunden"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("Einsendung"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("ueberschritten"), std::string::npos) << shown;
    }
    EXPECT_EQ(shown_stored_text(findorb_timeout_status(timeout)), "find_orbit /opt/fo time limit of 90 s exceeded");
}

}  // namespace
}  // namespace orvanta
