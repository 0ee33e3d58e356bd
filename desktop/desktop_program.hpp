#pragma once
// The window as the program's main face: checks for a display, runs the application until its
// main window closes and ends the process cleanly.
#include <filesystem>
#include <optional>

namespace orvanta {

// Qt's data folder (QStandardPaths, GenericDataLocation) where it follows the XDG rules; nothing
// where the environment leaves Qt without a sound answer (a relative XDG_DATA_HOME, no HOME), so
// that the core's rule decides there.
std::optional<std::filesystem::path> qt_data_home();

// True when a display is named (DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM set and not empty).
bool display_available();

// The German message for a start without a display.
const char* no_display_message();

// Runs the window; gives the exit status. Without a display the message goes to the error output
// and the status is 1; so it is when the program folder cannot be created or written (the
// message also in a box). When background work still runs at the end, the process ends at once
// (without static destructors under live threads); the cache file is whole, being written by
// replacement, and the PID file is gone.
int run_desktop_program(int argc, char** argv);

}  // namespace orvanta
