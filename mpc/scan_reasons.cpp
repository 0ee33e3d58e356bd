#include "mpc/scan_reasons.hpp"

#include "core/stored_text.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace {

// The reasons written by mpc/recent_mpec_scan.cpp and mpc/scan_resume.cpp, and the download error
// of page_fetch.cpp as older resume files hold it.
constexpr StoredPattern SCAN_REASONS[] = {
    // TRANSLATORS: why a scan stopped: the MPEC, its listed date, then the date limit.
    {"Datumsgrenze erreicht bei {}: {} < {}.", N_("Date limit reached at {}: {} < {}.")},
    // TRANSLATORS: why a scan stopped: MPECs loaded, then MPECs asked for.
    {"Unterbrochen nach {}/{} geladenen MPECs.", N_("Interrupted after {}/{} loaded MPECs.")},
    {"MPEC-Kette endet nach {}; kein weiterer berechenbarer Vorgaenger.",
     N_("MPEC chain ends after {}; no further computable predecessor.")},
    {"MPEC-Kette endet bei {}; kein Vorher-Link und kein berechenbarer Vorgaenger.",
     N_("MPEC chain ends at {}; no previous link and no computable predecessor.")},
    {"Scan-Resume konnte nicht gelesen werden", N_("Scan resume could not be read")},
    // TRANSLATORS: why a page was skipped; {} is the MPEC whose page failed.
    {"Berechneter Vorgaenger nach Fehler bei {}", N_("Computed predecessor after an error at {}")},
    // TRANSLATORS: why a page was skipped; {} is the MPEC whose predecessor it is.
    {"Berechneter Vorgaenger von {}", N_("Computed predecessor of {}")},
    {"Konnte URL nicht laden: {}", N_("Could not load URL: {}")},
};

}  // namespace

std::string shown_scan_reason(std::string_view stored) {
    return shown_stored_text(stored, SCAN_REASONS);
}

std::string stored_scan_reason(std::string_view shown) {
    return stored_form(shown, SCAN_REASONS);
}

}  // namespace orvanta
