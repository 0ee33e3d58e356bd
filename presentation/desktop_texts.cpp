#include "presentation/desktop_texts.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "core/text.hpp"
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

std::string child_window_list_text(const std::vector<std::string>& titles) {
    std::string text = "Folgende Zusatzfenster schliessen?\n\n";
    text += fmt::format("{:>3}  {}\n", "Nr.", "Titel");
    text += std::string(60, '-');
    for (size_t index = 0; index < titles.size(); ++index) {
        text += fmt::format("\n{:>3}  {}", index + 1, titles[index]);
    }
    return text;
}

std::optional<long> typed_mpec_count(std::string_view text) {
    std::string_view digits = trim(text);
    if (!digits.empty() && digits.front() == '+') digits.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    const double whole = std::trunc(value);
    if (whole >= static_cast<double>(std::numeric_limits<long>::max())) return std::nullopt;
    return std::max(1L, static_cast<long>(std::max(whole, 0.0)));
}

}  // namespace orvanta
