#include "presentation/desktop_texts.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "formatting/value_format.hpp"

namespace orvanta {

std::string progress_percent_text(double value, double maximum) {
    const double top = std::max(1.0, maximum);
    const double shown = std::clamp(value, 0.0, top);
    return fmt::format("{:.1f} Prozent", shown * 100.0 / top);
}

std::string scan_progress_text(double done, double total, std::optional<double> elapsed_seconds) {
    const double percent = total <= 0 ? 100.0 : std::clamp(done * 100.0 / total, 0.0, 100.0);
    std::string remaining = "--:--";
    if (elapsed_seconds && done > 0 && done < total) {
        const double rate = done / std::max(*elapsed_seconds, 0.001);
        remaining = format_duration_short((total - done) / rate);
    }
    return fmt::format("{:.1f} Prozent - Rest {}", percent, remaining);
}

std::string finished_refresh_text(long scanned, std::optional<long> requested, bool cancelled) {
    const char* state = cancelled ? "Abgebrochen" : "Fertig";
    if (!requested) return fmt::format("{}: {} MPECs gescannt", state, scanned);
    return fmt::format("{}: {} von {} MPECs gescannt", state, scanned, *requested);
}

std::string child_window_list_text(const std::vector<std::string>& titles) {
    std::string text = "Folgende Zusatzfenster schliessen?\n\n";
    text += fmt::format("{:>3}  {}\n", "Nr.", "Titel");
    text += std::string(60, '-');
    for (size_t index = 0; index < titles.size(); ++index) {
        text += fmt::format("\n{:>3}  {}", index + 1, titles[index]);
    }
    return text;
}

WebsiteWindowText website_window_text(const std::optional<std::string>& local_start_page,
                                      const std::string& online_address) {
    WebsiteWindowText text;
    text.lines.emplace_back("Die lokale Website wird aus dem aktuellen Cache gebaut.");
    text.lines.push_back("Lokal: " + local_start_page.value_or("noch nicht erzeugt"));
    text.local_button = local_start_page.has_value();
    if (online_address.empty()) {
        text.lines.emplace_back("Online: keine Online-Website eingerichtet (ORVANTA_WEBSITE_URL ist nicht gesetzt).");
    } else {
        text.lines.push_back("Online: " + online_address);
        text.online_button = true;
    }
    return text;
}

}  // namespace orvanta
