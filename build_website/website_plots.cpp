#include "build_website/website_plots.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "build_website/mpec_pages.hpp"
#include "build_website/png_plots.hpp"
#include "build_website/website_layout.hpp"
#include "core/paths.hpp"
#include "core/translate.hpp"
#include "plots/plot_metrics.hpp"
#include "plots/plot_preset.hpp"
#include "plots/scatter_svg.hpp"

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
constexpr std::string_view PUBLICATION_METRIC = "Publ.";

// One plot: where it goes, what it shows, and which metrics its axes take.
struct PlotDefinition {
    std::string file;
    std::string title;
    std::string x_caption;
    std::string y_caption;
    std::string x_metric;
    std::string y_metric;
    Rgb colour;
    bool over_publication_date = false;  // the calendar-axis PNG; only records with both values
};

bool is_metric_name(const std::optional<std::string>& name) {
    if (!name) return false;
    const auto& names = plot_metric_names();
    return std::find(names.begin(), names.end(), *name) != names.end();
}

// The records a plot shows as points, in order, with their points.
struct PlotData {
    std::vector<const CacheRecord*> records;
    std::vector<PlotPoint> points;
};

PlotData plot_data(const std::vector<CacheRecord>& records, const PlotDefinition& definition) {
    PlotData data;
    data.records.reserve(records.size());
    data.points.reserve(records.size());
    for (const CacheRecord& record : records) {
        PlotPoint point;
        point.x = plot_metric_value(record, definition.x_metric);
        point.y = plot_metric_value(record, definition.y_metric);
        if (definition.over_publication_date && (!point.x || !point.y)) continue;
        point.label = record.mpec;
        point.is_comet = record.is_comet;
        data.records.push_back(&record);
        data.points.push_back(std::move(point));
    }
    return data;
}

std::string hex(Rgb colour) {
    return fmt::format("#{:02x}{:02x}{:02x}", colour.red, colour.green, colour.blue);
}

// The page's pictures: the width of a phone's column keeps 15-pixel text readable at about 10
// pixels; on wide screens the page shows two of them side by side. The card above names the plot.
// The text of a plot without points is the language's, set where the plot is drawn.
const SvgLayout& page_layout() {
    static const SvgLayout layout = [] {
        SvgLayout l;
        l.min_width = 480;
        l.min_height = 340;
        l.margins = PlotMargins{88, 18, 16, 52};
        l.font_family = "Segoe UI, Arial, sans-serif";
        l.title_size = 0;
        l.tick_size = 15;
        l.caption_size = 15;
        l.x_label_below = 21;
        l.y_label_drop = 5;
        l.caption_above_bottom = 10;
        l.y_caption_x = 20;
        l.point_radius = 4;
        l.scalable = true;
        l.css_class = "plot-svg";
        return l;
    }();
    return layout;
}

// Kinds other than "signed" and "datetime" show negative values at 0, as the PNG plots do; the
// point's title keeps the value itself.
std::optional<double> as_drawn(std::optional<double> value, std::string_view kind) {
    if (!value || kind == "signed" || kind == "datetime") return value;
    return std::max(0.0, *value);
}

std::string page_svg(const PlotDefinition& definition, const PlotData& data) {
    ScatterSettings settings;
    settings.title = definition.title;
    settings.x_label = definition.x_caption;
    settings.y_label = definition.y_caption;
    settings.color = hex(definition.colour);
    settings.x_kind = plot_metric_kind(definition.x_metric);
    settings.y_kind = plot_metric_kind(definition.y_metric);
    std::vector<PlotPoint> points = data.points;
    for (PlotPoint& point : points) {
        point.x = as_drawn(point.x, settings.x_kind);
        point.y = as_drawn(point.y, settings.y_kind);
    }
    const auto links = [&](size_t index) {
        const CacheRecord& record = *data.records[index];
        std::string title = "MPEC " + record.mpec;
        if (!record.object_name.empty()) title += " · " + record.object_name;
        title += fmt::format("\n{}: {}\n{}: {}", definition.x_caption, plot_metric_display(record, definition.x_metric),
                             definition.y_caption, plot_metric_display(record, definition.y_metric));
        return SvgPointLink{std::move(title), mpec_page_link(record.mpec)};
    };
    SvgLayout layout = page_layout();
    layout.empty_text = tr("No data");
    return scatter_svg(settings, points, 0, 0, layout, links);
}

// The PNG of a plot in website/plots/: the file one downloads, and the page's fallback.
fs::path draw_png(const PlotDefinition& definition, const PlotData& data) {
    const fs::path path = at_root(WEBSITE_PLOTS_DIR) / definition.file;
    if (definition.over_publication_date) {
        draw_publication_png(path, definition.title, definition.y_caption, data.points,
                             plot_metric_kind(definition.y_metric), definition.colour);
    } else {
        draw_scatter_png(path, definition.title, definition.x_caption, definition.y_caption, data.points,
                         definition.colour, plot_metric_kind(definition.x_metric),
                         plot_metric_kind(definition.y_metric));
    }
    return path;
}

std::vector<PlotDefinition> preset_plot_definitions() {
    std::optional<PlotPreset> preset;
    try {
        preset = read_plot_preset(at_root(PLOT_PRESET_FILE));
    } catch (const std::exception&) {
        return {};
    }
    if (!preset) return {};

    constexpr std::array<Rgb, 3> colours{BLUE, GREEN, RED};
    std::vector<PlotDefinition> definitions;
    for (size_t index = 0; index < std::min<size_t>(3, preset->plots.size()); ++index) {
        const auto& entry = preset->plots[index];
        if (!entry) continue;
        const std::string x_metric = is_metric_name(entry->x) ? *entry->x : std::string(DEFAULT_X_METRIC);
        const std::string y_metric = is_metric_name(entry->y) ? *entry->y : std::string(DEFAULT_Y_METRIC);
        const size_t number = index + 1;
        // TRANSLATORS: the title of a plot the window's plot preset names: its number, then the two metrics
        std::string title = trf("GUI plot {}: {} vs {}", number, x_metric, y_metric);
        definitions.push_back(PlotDefinition{fmt::format("gui-plot-{}.png", number), std::move(title), x_metric,
                                             y_metric, x_metric, y_metric, colours[index]});
    }
    return definitions;
}

}  // namespace

std::vector<std::pair<std::string, fs::path>> write_preset_plot_files(const std::vector<CacheRecord>& records) {
    std::vector<std::pair<std::string, fs::path>> written;
    for (const PlotDefinition& definition : preset_plot_definitions()) {
        written.emplace_back(definition.title, draw_png(definition, plot_data(records, definition)));
    }
    return written;
}

std::vector<WebsitePlot> write_plot_files(const std::vector<CacheRecord>& records) {
    // Titles and captions in the language in use; the metrics are the plot metrics' own names.
    const std::string pub_sub = tr("Publication minus last submission");
    const std::string pub_date = tr("Publication date of the MPEC");
    const std::string count = tr("Obs.");
    const std::string pub_first = tr("Publ.-First");
    std::vector<PlotDefinition> definitions{
        {"publ-eins-uncm.png", pub_sub + " vs UncM", pub_sub, "UncM", "Publ.-Eins.", "UncM", BLUE},
        {"publ-eins-beob.png", pub_sub + " vs " + count, pub_sub, count, "Publ.-Eins.", "Anz.", GREEN},
        {"beob-uncm.png", count + " vs UncM", count, "UncM", "Anz.", "UncM", RED},
        {"publikationsdatum-uncm.png", pub_date + " vs UncM", pub_date, "UncM", std::string(PUBLICATION_METRIC), "UncM",
         PURPLE, true},
        {"publikationsdatum-publ-erste.png", pub_date + " vs " + pub_first, pub_date, pub_first,
         std::string(PUBLICATION_METRIC), "Publ.-Erste", TEAL, true},
    };
    for (PlotDefinition& definition : preset_plot_definitions()) definitions.push_back(std::move(definition));

    std::vector<WebsitePlot> plots;
    plots.reserve(definitions.size());
    for (const PlotDefinition& definition : definitions) {
        const PlotData data = plot_data(records, definition);
        draw_png(definition, data);
        plots.push_back(
            WebsitePlot{definition.title, fmt::format("plots/{}", definition.file), page_svg(definition, data)});
    }
    return plots;
}

}  // namespace orvanta
