#pragma once
// The window as the program's main face: checks for a display, runs the application until its
// main window closes and ends the process cleanly.
namespace orvanta {

// True when a display is named (DISPLAY, WAYLAND_DISPLAY or QT_QPA_PLATFORM set and not empty).
bool display_available();

// The German message for a start without a display.
const char* no_display_message();

// Runs the window; gives the exit status. Without a display the message goes to the error output
// and the status is 1. When background work still runs at the end, the process ends at once
// (without static destructors under live threads); the cache file is whole, being written by
// replacement, and the PID file is gone.
int run_desktop_program(int argc, char** argv);

}  // namespace orvanta
