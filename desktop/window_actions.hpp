#pragma once
// Buttons of the main window whose actions the report, cache and website parts provide: the
// report buttons and the cache buttons of the log block, and "Website bauen" of the header.
namespace orvanta {

class OrvantaApp;

void open_wamo_reports_overview(OrvantaApp& app);  // "WAMO"
void open_cache_inspector(OrvantaApp& app);        // "Cache"
void confirm_clear_cache(OrvantaApp& app);         // "Cache löschen"
void open_validation_report(OrvantaApp& app);      // "Valid."
void open_scan_report(OrvantaApp& app);            // "Scan"
void build_local_website(OrvantaApp& app);         // "Website bauen"

}  // namespace orvanta
