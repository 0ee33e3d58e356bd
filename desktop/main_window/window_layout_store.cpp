/*
 * Saves and loads the main window's remembered layout as an INI file through QSettings. Reading
 * goes through text_value and small parsers for numbers, flags and rects, and a value that fails
 * its check leaves only that field at its WindowLayout default; no path, no file, a read error or
 * a format key other than LAYOUT_FORMAT leave every field at its default. Writing clears the file,
 * writes only the values that are set and checks the status after sync, and forgetting deletes the
 * file. All three locate the file through window_settings_path.
 */
#include "desktop/main_window/window_layout_store.hpp"

#include <QSettings>
#include <QStringList>
#include <fmt/format.h>

#include <cstdlib>
#include <system_error>

#include "core/error.hpp"
#include "presentation/table_columns.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

// read_window_layout takes a file only when its format key holds this number, and
// write_window_layout writes it every time.
constexpr int LAYOUT_FORMAT = 1;

// A key with a slash is stored by QSettings in an INI section, so "window/rect" becomes key rect
// in section [window].
const QString KEY_FORMAT = QStringLiteral("format");
const QString KEY_WINDOW_RECT = QStringLiteral("window/rect");
const QString KEY_MAXIMIZED = QStringLiteral("window/maximized");
const QString KEY_WINDOW_STATE = QStringLiteral("window/state");
const QString KEY_MAIN_SPLIT = QStringLiteral("panes/main");
const QString KEY_UPPER_SPLIT = QStringLiteral("panes/upper");
const QString KEY_SORT_COLUMN = QStringLiteral("table/sort_column");
const QString KEY_SORT_DESCENDING = QStringLiteral("table/sort_descending");
const QString KEY_EXPORT_FOLDER = QStringLiteral("export/folder");
// A column's key is this prefix plus its id, one key per column.
const QString WIDTH_GROUP = QStringLiteral("table/widths/");

// An unset, empty or relative value gives nothing, so only an absolute folder is ever used.
std::optional<fs::path> absolute_variable(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value != '/') return std::nullopt;
    return fs::path(value);
}

// Whole numbers written as "a,b,c"; none when one of them is no number.
std::optional<std::vector<long>> numbers_from_text(const QString& text) {
    // Empty text still splits into one empty part, which fails toLong, so "" gives none, as does
    // "3,,4"; " 3, 4" is read as 3 and 4 since each part is trimmed.
    std::vector<long> numbers;
    for (const QString& part : text.split(QLatin1Char(','))) {
        bool ok = false;
        const long number = part.trimmed().toLong(&ok);
        if (!ok) return std::nullopt;
        numbers.push_back(number);
    }
    return numbers;
}

// Written without spaces, as "300,200", the form numbers_from_text reads back.
QString numbers_text(const std::vector<int>& numbers) {
    QStringList parts;
    for (int number : numbers) parts << QString::number(number);
    return parts.join(QLatin1Char(','));
}

// Pane sizes: two, none negative, not both empty, each below a screen's reach.
std::vector<int> split_from_text(const QString& text) {
    // "300,0" is kept (a closed pane), while "0,0", "-1,5", "1,2,3" and "300,200000" all give
    // empty, which means the default split.
    const auto numbers = numbers_from_text(text);
    if (!numbers || numbers->size() != 2) return {};
    for (long size : *numbers) {
        if (size < 0 || size > 100000) return {};
    }
    if ((*numbers)[0] + (*numbers)[1] <= 0) return {};
    return {static_cast<int>((*numbers)[0]), static_cast<int>((*numbers)[1])};
}

std::optional<ScreenRect> rect_from_text(const QString& text) {
    const auto numbers = numbers_from_text(text);
    // Exactly four numbers, each within ±100000, or no rect at all.
    if (!numbers || numbers->size() != 4) return std::nullopt;
    for (long value : *numbers) {
        if (value < -100000 || value > 100000) return std::nullopt;
    }
    const auto at = [&](size_t i) { return static_cast<int>((*numbers)[i]); };
    return ScreenRect{at(0), at(1), at(2), at(3)};
}

// Only the exact lowercase words count; "1", "True" or an empty value give none.
std::optional<bool> flag_from_text(const QString& text) {
    if (text == QStringLiteral("true")) return true;
    if (text == QStringLiteral("false")) return false;
    return std::nullopt;
}

// A value as text; a list (an INI value with commas but without quotes) joined again.
QString text_value(const QSettings& settings, const QString& key) {
    // An INI value "300,200" without quotes comes back as the list ["300","200"]; joining it
    // restores "300,200" for the parsers.
    const QVariant value = settings.value(key);
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(QLatin1Char(','));
    return value.canConvert<QString>() ? value.toString() : QString();
}

}  // namespace

// With XDG_CONFIG_HOME=/x this gives /x/orvanta/orvanta.conf; without it, HOME=/h gives
// /h/.config/orvanta/orvanta.conf.
std::optional<fs::path> window_settings_path() {
    std::optional<fs::path> folder = absolute_variable("XDG_CONFIG_HOME");
    if (!folder) {
        const auto home = absolute_variable("HOME");
        if (!home) return std::nullopt;
        folder = *home / ".config";
    }
    return *folder / "orvanta" / "orvanta.conf";
}

WindowLayout read_window_layout() {
    WindowLayout layout;
    try {
        const auto path = window_settings_path();
        std::error_code error;
        // The error_code overload keeps a file that cannot be checked from throwing; it just reads
        // as absent.
        if (!path || !fs::is_regular_file(*path, error)) return layout;
        const QSettings settings(QString::fromStdString(path->string()), QSettings::IniFormat);
        // A file of another format (or another program's) is not taken at all.
        if (settings.status() != QSettings::NoError || text_value(settings, KEY_FORMAT) != QString::number(LAYOUT_FORMAT))
            return layout;
        layout.window_rect = rect_from_text(text_value(settings, KEY_WINDOW_RECT));
        layout.maximized = flag_from_text(text_value(settings, KEY_MAXIMIZED)).value_or(false);
        // Taken only when QSettings hands it back as a byte array, as it was written.
        if (const QVariant state = settings.value(KEY_WINDOW_STATE); state.typeId() == QMetaType::QByteArray)
            layout.window_state = state.toByteArray();
        layout.main_split = split_from_text(text_value(settings, KEY_MAIN_SPLIT));
        layout.upper_split = split_from_text(text_value(settings, KEY_UPPER_SPLIT));
        // Only the table's known columns are looked up, so widths stored under unknown ids are
        // ignored, and a width remembered_column_width rejects is left out.
        for (const TableColumn& column : table_columns()) {
            const QString key = WIDTH_GROUP + QString::fromUtf8(column.id.data(), static_cast<qsizetype>(column.id.size()));
            bool ok = false;
            const long width = text_value(settings, key).toLong(&ok);
            if (!ok) continue;
            if (const auto kept = remembered_column_width(width)) layout.column_widths.emplace_back(column.id, *kept);
        }
        const std::string sort_column = text_value(settings, KEY_SORT_COLUMN).toStdString();
        const auto descending = flag_from_text(text_value(settings, KEY_SORT_DESCENDING));
        // A sort is taken only when the column is known and the direction is a readable flag;
        // otherwise neither is used.
        if (known_sort_column(sort_column) && descending) layout.sort = TableSort{sort_column, *descending};
        const QString folder = text_value(settings, KEY_EXPORT_FOLDER);
        // Only an absolute folder is kept.
        if (folder.startsWith(QLatin1Char('/'))) layout.export_folder = fs::path(folder.toStdString());
    } catch (...) {
        // Whatever the file holds, the window starts with its defaults.
        return WindowLayout{};
    }
    return layout;
}

void write_window_layout(const WindowLayout& layout) {
    const auto path = window_settings_path();
    if (!path) return;
    std::error_code error;
    // A failure here is not thrown; a folder that could not be made shows up as a bad status after
    // sync.
    fs::create_directories(path->parent_path(), error);
    // Qt replaces the file as a whole (a temporary file, then a rename).
    QSettings settings(QString::fromStdString(path->string()), QSettings::IniFormat);
    // Removes keys from earlier writes, so a value left unset now reads back as its default.
    settings.clear();
    settings.setValue(KEY_FORMAT, LAYOUT_FORMAT);
    if (layout.window_rect) {
        const ScreenRect& rect = *layout.window_rect;
        settings.setValue(KEY_WINDOW_RECT, numbers_text({rect.x, rect.y, rect.width, rect.height}));
    }
    // Written as the words flag_from_text accepts, not as a QVariant bool.
    settings.setValue(KEY_MAXIMIZED, layout.maximized ? QStringLiteral("true") : QStringLiteral("false"));
    if (!layout.window_state.isEmpty()) settings.setValue(KEY_WINDOW_STATE, layout.window_state);
    if (!layout.main_split.empty()) settings.setValue(KEY_MAIN_SPLIT, numbers_text(layout.main_split));
    if (!layout.upper_split.empty()) settings.setValue(KEY_UPPER_SPLIT, numbers_text(layout.upper_split));
    for (const auto& [id, width] : layout.column_widths) {
        settings.setValue(WIDTH_GROUP + QString::fromStdString(id), QString::number(width));
    }
    if (layout.sort) {
        settings.setValue(KEY_SORT_COLUMN, QString::fromStdString(layout.sort->column));
        settings.setValue(KEY_SORT_DESCENDING,
                          layout.sort->descending ? QStringLiteral("true") : QStringLiteral("false"));
    }
    if (layout.export_folder) settings.setValue(KEY_EXPORT_FOLDER, QString::fromStdString(layout.export_folder->string()));
    // Writes the file before the status is read, so the status reflects the write itself.
    settings.sync();
    if (settings.status() != QSettings::NoError)
        throw OrvantaError(trf("Could not save the window layout: {}", path->string()));
}

void forget_window_layout() {
    const auto path = window_settings_path();
    if (!path) return;
    std::error_code error;
    // Removing a file that does not exist gives no error, so forgetting without a saved layout
    // succeeds.
    fs::remove(*path, error);
    if (error)
        throw OrvantaError(trf("Could not remove the window layout: {}: {}", path->string(), error.message()));
}

}  // namespace orvanta
