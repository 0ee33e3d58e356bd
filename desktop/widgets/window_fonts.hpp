#pragma once
// The window's fonts. Its sizes are laid out for the Windows desktop font, "Segoe UI" at 9 points;
// where that family is missing the nearest installed one stands in.

namespace orvanta {

// The application window sets them up while it styles itself; the QApplication must exist.
void use_window_fonts();

}  // namespace orvanta
