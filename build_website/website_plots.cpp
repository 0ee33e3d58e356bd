#include "build_website/website_plots.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "build_website/png_plots.hpp"
#include "build_website/website_layout.hpp"
#include "core/paths.hpp"
#include "plots/plot_preset.hpp"
#include "plots/plot_metrics.hpp"
#include "presentation/record_values.hpp"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

constexpr Rgb BLUE{31, 119, 180};
constexpr Rgb GREEN{44, 160, 44};
constexpr Rgb RED{211, 74, 50};
constexpr Rgb PURPLE{111, 66, 193};
constexpr Rgb TEAL{12, 136, 116};

constexpr std::string_view DEFAULT_X_METRIC = "Publ.-Eins.";
constexpr std::string_view DEFAULT_Y_METRIC = "UncM";

bool is_metric_name(const std::optional<std::string>& name) {
    if (!name) return false;
    const auto& names = plot_metric_names();
    return std::find(names.begin(), names.end(), *name) != names.end();
}

std::optional<double> hours_pub_minus_last_submission(const CacheRecord& record) {
    return days_to_hours(record.days_pub_minus_last_submission);
}

std::optional<double> observation_count(const CacheRecord& record) {
    return static_cast<double>(record.observation_count);
}

using Value = std::optional<double> (*)(const CacheRecord&);

std::vector<PlotPoint> scatter_points(const std::vector<CacheRecord>& records, Value x, Value y) {
    std::vector<PlotPoint> points;
    points.reserve(records.size());
    for (const CacheRecord& record : records) {
        PlotPoint point;
        point.x = x(record);
        point.y = y(record);
        point.label = record.mpec;
        point.is_comet = record.is_comet;
        points.push_back(std::move(point));
    }
    return points;
}

// Publication moments (hours since the epoch) with the value, for records where both exist.
std::vector<PlotPoint> publication_points(const std::vector<CacheRecord>& records, Value y) {
    std::vector<PlotPoint> points;
    for (const CacheRecord& record : records) {
        PlotPoint point;
        point.x = datetime_plot_value(record.publication_datetime);
        point.y = y(record);
        if (!point.x || !point.y) continue;
        point.label = record.mpec;
        point.is_comet = record.is_comet;
        points.push_back(std::move(point));
    }
    return points;
}

}  // namespace

std::vector<std::pair<std::string, fs::path>> write_preset_plot_files(const std::vector<CacheRecord>& records) {
    std::optional<PlotPreset> preset;
    try {
        preset = read_plot_preset(at_root(PLOT_PRESET_FILE));
    } catch (const std::exception&) {
        return {};
    }
    if (!preset) return {};

    constexpr std::array<Rgb, 3> colours{BLUE, GREEN, RED};
    std::vector<std::pair<std::string, fs::path>> written;
    for (size_t index = 0; index < std::min<size_t>(3, preset->plots.size()); ++index) {
        const auto& entry = preset->plots[index];
        if (!entry) continue;
        const std::string x_metric = is_metric_name(entry->x) ? *entry->x : std::string(DEFAULT_X_METRIC);
        const std::string y_metric = is_metric_name(entry->y) ? *entry->y : std::string(DEFAULT_Y_METRIC);
        std::vector<PlotPoint> points;
        points.reserve(records.size());
        for (const CacheRecord& record : records) {
            PlotPoint point;
            point.x = plot_metric_value(record, x_metric);
            point.y = plot_metric_value(record, y_metric);
            point.label = record.mpec;
            point.is_comet = record.is_comet;
            points.push_back(std::move(point));
        }
        const size_t number = index + 1;
        const std::string title = fmt::format("GUI-Plot {}: {} vs {}", number, x_metric, y_metric);
        const fs::path path = at_root(WEBSITE_PLOTS_DIR) / fmt::format("gui-plot-{}.png", number);
        draw_scatter_png(path, title, x_metric, y_metric, points, colours[index], plot_metric_kind(x_metric),
                         plot_metric_kind(y_metric));
        written.emplace_back(title, path);
    }
    return written;
}

std::vector<std::pair<std::string, std::string>> write_plot_files(const std::vector<CacheRecord>& records) {
    const fs::path folder = at_root(WEBSITE_PLOTS_DIR);
    std::vector<std::pair<std::string, std::string>> plots;
    const auto scatter = [&](std::string_view file, std::string_view title, std::string_view x_caption,
                             std::string_view y_caption, Value x, Value y, std::string_view x_kind,
                             std::string_view y_kind, Rgb colour) {
        draw_scatter_png(folder / file, title, x_caption, y_caption, scatter_points(records, x, y), colour, x_kind,
                         y_kind);
        plots.emplace_back(title, fmt::format("plots/{}", file));
    };
    const auto publication = [&](std::string_view file, std::string_view title, std::string_view y_caption, Value y,
                                 std::string_view y_kind, Rgb colour) {
        draw_publication_png(folder / file, title, y_caption, publication_points(records, y), y_kind, colour);
        plots.emplace_back(title, fmt::format("plots/{}", file));
    };

    scatter("publ-eins-uncm.png", "Publikation minus letzte Einsendung vs UncM", "Publikation minus letzte Einsendung",
            "UncM", hours_pub_minus_last_submission, plot_uncertainty, "hours", "unc", BLUE);
    scatter("publ-eins-beob.png", "Publikation minus letzte Einsendung vs Anz.", "Publikation minus letzte Einsendung",
            "Anz.", hours_pub_minus_last_submission, observation_count, "hours", "obs", GREEN);
    scatter("beob-uncm.png", "Anz. vs UncM", "Anz.", "UncM", observation_count, plot_uncertainty, "obs", "unc", RED);
    publication("publikationsdatum-uncm.png", "Publikationsdatum des MPEC vs UncM", "UncM", plot_uncertainty, "unc",
                PURPLE);
    publication("publikationsdatum-publ-erste.png", "Publikationsdatum des MPEC vs Publ.-Erste", "Publ.-Erste",
                [](const CacheRecord& record) { return days_to_hours(record.days_pub_minus_first); }, "hours", TEAL);

    for (const auto& [title, path] : write_preset_plot_files(records)) {
        plots.emplace_back(title, fmt::format("plots/{}", path.filename().string()));
    }
    return plots;
}

}  // namespace orvanta
