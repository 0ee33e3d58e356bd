#pragma once
// Reading an MPEC page: everything the analysis takes from a circular. Every function takes
// the page text (or its preformatted text) and returns values; none fetches, writes or throws
// for a page that lacks the expected parts.
#include "mpc/circular_text.hpp"
#include "mpec_page/discovery_block.hpp"
#include "mpec_page/mpec_observations.hpp"
#include "mpec_page/mpec_orbit.hpp"
#include "mpec_page/mpec_residuals.hpp"
#include "mpec_page/mpec_sections.hpp"
#include "mpec_page/parsed_mpec_page.hpp"
