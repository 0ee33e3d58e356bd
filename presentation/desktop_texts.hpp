#pragma once
// Texts of the desktop window that need no window: the progress texts and the list of open
// auxiliary windows.
#include <optional>
#include <string>
#include <vector>

namespace orvanta {

// "{p:.1f} percent" with p = value × 100 / maximum (maximum at least 1, value clamped to it).
std::string progress_percent_text(double value, double maximum);

// Percentage and remaining time of a refresh: "{p:.1f} percent - left {remaining}". p is 100 when
// total <= 0, else done × 100 / total clamped to 0…100. The remaining time is "--:--" unless the
// seconds since the refresh started are known and 0 < done < total; then it is (total − done)
// divided by the rate done / max(elapsed, 0.001), as MM:SS or H:MM:SS.
std::string scan_progress_text(double done, double total, std::optional<double> elapsed_seconds);

// The bar's text after a refresh, which stands at 100 % then: "Done: {scanned} of {requested}
// MPECs scanned" ("Cancelled: ..." for a cancelled run); without a requested count
// "Done: {scanned} MPECs scanned".
std::string finished_refresh_text(long scanned, std::optional<long> requested, bool cancelled);

// The question before closing the auxiliary windows: "Close the following additional windows?",
// an empty line, the heading "No.  Title", 60 hyphens and one numbered line per title.
std::string child_window_list_text(const std::vector<std::string>& titles);

// The lines of the "Webseite" window and which of its buttons it offers.
struct WebsiteWindowText {
    std::vector<std::string> lines;
    bool local_button = false;   // "Lokale Website": the local start page exists
    bool online_button = false;  // "Online-Website": an online address is configured
};

// "The local website is built from the current cache.", "Local: {start page}" (or "Local: not
// created yet") and "Online: {address}"; without a configured address (empty) the last
// line says that no online website is configured, and only the local site is offered.
WebsiteWindowText website_window_text(const std::optional<std::string>& local_start_page,
                                      const std::string& online_address);

}  // namespace orvanta
