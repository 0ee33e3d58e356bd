#pragma once
// The sections of a circular's preformatted text. Headings are found without regard to case;
// a section ends at the line break before the next heading that may follow it.
#include <cstddef>
#include <string>
#include <string_view>

namespace orvanta {

// The lines after the "Observations:" heading line up to the line break before "Observer
// details:", "Orbital elements:" or "Residuals in seconds of arc"; "" without heading or end.
std::string observation_section(std::string_view pre_text);

// The text after "Residuals in seconds of arc" and the white space behind it, up to the line
// break before "Ephemeris:", the "A. U. Tomatic" signature or "</pre>", else to the end of the
// text; "" without the heading.
std::string residual_section(std::string_view pre_text);

// Where the observation lines begin: after the line of the "Observations:" heading; npos
// without heading or line. (The section's start, for readers that walk its lines themselves.)
size_t observation_lines_start(std::string_view pre_text);
// Whether `rest`, the text of a line after its leading white space, is a heading that ends the
// observation section.
bool ends_observation_section(std::string_view rest);

// The same sections as views into `pre_text` (which must outlive them), for the parsers that
// need the position of a section in the text.
std::string_view observation_section_view(std::string_view pre_text);
std::string_view residual_section_view(std::string_view pre_text);

// The orbital-elements block: from "Orbital elements:" and the white space behind it up to the
// line break before "Residuals in seconds of arc" or "Ephemeris:", else to the end; the whole
// text when there is no such heading.
std::string_view orbital_elements_view(std::string_view pre_text);

}  // namespace orvanta
