#pragma once
// What the main window remembers between starts: its place, size and state, the sizes of its
// panes, the widths of the table's columns, the sort, and the folder of the last table export. It
// lives in the user's settings folder (orvanta/orvanta.conf below $XDG_CONFIG_HOME, else below
// ~/.config); a missing, damaged or foreign file, or a value that makes no sense, gives the
// default of that value.
#include <QByteArray>

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "presentation/table_sort.hpp"
#include "presentation/window_placement.hpp"

namespace orvanta {

struct WindowLayout {
    std::optional<ScreenRect> window_rect;  // the window's place and size when not maximised
    bool maximized = false;
    QByteArray window_state;                  // the main window's own state (QMainWindow::saveState)
    std::vector<int> main_split;              // table with log / plots; empty: the default split
    std::vector<int> upper_split;             // table / log; empty: the default split
    std::vector<std::pair<std::string, int>> column_widths;  // by column id
    std::optional<TableSort> sort;
    std::optional<std::filesystem::path> export_folder;
};

// The settings file; none without an absolute $XDG_CONFIG_HOME or $HOME (then nothing is
// remembered).
std::optional<std::filesystem::path> window_settings_path();

// The remembered layout; never throws.
WindowLayout read_window_layout();
// Writes the layout (the settings file is replaced as a whole); throws OrvantaError when it cannot
// be written.
void write_window_layout(const WindowLayout& layout);
// Removes the remembered layout, so that the next start has the defaults; throws OrvantaError
// when the file cannot be removed.
void forget_window_layout();

}  // namespace orvanta
