#pragma once
// Reading an MPEC page: everything the analysis takes from a circular. Every function takes
// the page text (or its preformatted text) and returns values; none fetches, writes or raises
// for a page that lacks the expected parts.
#include "analysis/discovery_block.hpp"
#include "analysis/mpec_observations.hpp"
#include "analysis/mpec_orbit.hpp"
#include "analysis/mpec_residuals.hpp"
#include "analysis/mpec_sections.hpp"
#include "mpc/mpec_page_text.hpp"
