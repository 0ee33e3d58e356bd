#pragma once
// The website's icons, painted from the program's logo (presentation/logo_marks): favicon.svg,
// favicon-32.png and favicon.ico (the 32-pixel PNG in an icon file, for browsers that ask for
// /favicon.ico on their own).
#include <string>
#include <vector>

namespace orvanta {

// The logo on a square of the field's colour as PNG bytes of size x size pixels. Throws
// OrvantaError where PNG drawing is unavailable.
std::string logo_png(int size);

// An icon file holding one PNG picture of size x size pixels.
std::string ico_with_png(const std::string& png, int size);

// Writes the icons into website/; without PNG drawing only the SVG. Gives the names written.
std::vector<std::string> write_site_icons();

}  // namespace orvanta
