/*
 * Formats the desktop window's progress, completion, window list and website texts. Each function
 * stands alone and takes everything it shows as arguments. trf_n chooses the plural form by its
 * count argument.
 */
#include "presentation/desktop_texts.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "core/translate.hpp"
#include "formatting/value_format.hpp"

namespace orvanta {

std::string progress_percent_text(double value, double maximum) {
    // The maximum is raised to at least 1, so a zero or negative maximum cannot divide by zero.
    // For example, value 30 with maximum 0 is clamped to 1 and shows 100.0 percent.
    const double top = std::max(1.0, maximum);
    const double shown = std::clamp(value, 0.0, top);
    // TRANSLATORS: text on the progress bar
    return trf("{:.1f} percent", shown * 100.0 / top);
}

std::string scan_progress_text(double done, double total, std::optional<double> elapsed_seconds) {
    // A non-positive total counts as finished, and 150 done of a total of 100 is clamped to 100.0.
    const double percent = total <= 0 ? 100.0 : std::clamp(done * 100.0 / total, 0.0, 100.0);
    std::string remaining = "--:--";
    // The estimate stays "--:--" when there is no elapsed time, before any progress, or once done
    // reaches total. The 0.001 floor keeps the rate finite at 0 elapsed seconds. For example, 20
    // done of 100 after 40 s gives a rate of 0.5 per second and 160 s left.
    if (elapsed_seconds && done > 0 && done < total) {
        const double rate = done / std::max(*elapsed_seconds, 0.001);
        remaining = format_duration_short((total - done) / rate);
    }
    // TRANSLATORS: text on the progress bar: percentage done, then the remaining time (MM:SS)
    return trf("{:.1f} percent - left {}", percent, remaining);
}

std::string finished_refresh_text(long scanned, std::optional<long> requested, bool cancelled) {
    // The plural follows the requested count when there is one, else the scanned count. A negative
    // count is taken as 0, but only for choosing the form.
    const auto count = static_cast<unsigned long>(std::max(0L, requested.value_or(scanned)));
    if (!requested) {
        return cancelled ? trf_n("Cancelled: {} MPEC scanned", "Cancelled: {} MPECs scanned", count, scanned)
                         : trf_n("Done: {} MPEC scanned", "Done: {} MPECs scanned", count, scanned);
    }
    // TRANSLATORS: MPECs scanned of MPECs asked for; the plural follows the second number
    return cancelled ? trf_n("Cancelled: {} of {} MPEC scanned", "Cancelled: {} of {} MPECs scanned", count, scanned,
                             *requested)
                     : trf_n("Done: {} of {} MPEC scanned", "Done: {} of {} MPECs scanned", count, scanned, *requested);
}

std::string child_window_list_text(const std::vector<std::string>& titles) {
    std::string text = tr("Close the following additional windows?");
    text += "\n\n";
    // TRANSLATORS: headings of the numbered list of windows: number, window title
    text += fmt::format("{:>3}  {}\n", tr("No."), tr("Title"));
    // The hyphen line has no line feed of its own. Each list line starts with one, so the text
    // ends without a line feed.
    text += std::string(60, '-');
    for (size_t index = 0; index < titles.size(); ++index) {
        text += fmt::format("\n{:>3}  {}", index + 1, titles[index]);
    }
    return text;
}

WebsiteWindowText website_window_text(const std::optional<std::string>& local_start_page,
                                      const std::string& online_address) {
    WebsiteWindowText text;
    text.lines.emplace_back(tr("The local website is built from the current cache."));
    text.lines.push_back(trf("Local: {}", local_start_page.value_or(tr("not created yet"))));
    // The local button is offered exactly when a start page is given. An empty online address
    // means none is configured.
    text.local_button = local_start_page.has_value();
    if (online_address.empty()) {
        text.lines.emplace_back(tr("Online: no online website set up (ORVANTA_WEBSITE_URL is not set)."));
    } else {
        text.lines.push_back(trf("Online: {}", online_address));
        text.online_button = true;
    }
    return text;
}

}  // namespace orvanta
