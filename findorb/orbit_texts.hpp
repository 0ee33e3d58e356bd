#pragma once
// What the user sees of the Find_Orb run on all observations of an MPEC (its target folder,
// findorb_output_dir): the ephemeris uncertainty with its label and detail text, the full report
// of the Find_Orb window and the preview of the orbital elements. Nothing here runs Find_Orb,
// writes a file or throws for missing or malformed outputs; a missing or empty file counts as
// absent.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "core/folder_listing.hpp"
#include "core/records.hpp"
#include "core/translate.hpp"

namespace orvanta {

inline constexpr const char* NO_FINDORB_OUTPUTS_LINE = N_("No Find_Orb output files in the cache for this row.");

// The file's text read as Latin-1, or empty text when it is missing or cannot be read.
std::string read_text_if_exists(const std::filesystem::path& path);

struct EphemerisSummary {
    std::optional<double> uncertainty;  // the U value of covar.txt, else of elements.txt
    std::string label;                  // one decimal, empty without uncertainty
    std::string detail_text;
};

// The uncertainty, its label and the detail text of the MPEC's target folder.
EphemerisSummary findorb_ephemeris_summary(std::string_view mpec,
                                           const std::optional<std::string>& publication_datetime = std::nullopt);
// The same with the target folders listed once for many records (a cache load).
EphemerisSummary findorb_ephemeris_summary(std::string_view mpec,
                                           const std::optional<std::string>& publication_datetime,
                                           const FolderListing& findorb_targets);

// The target folder as shown: relative to the program folder where it exists, else in full.
std::string findorb_folder_text(std::string_view mpec);

// The text of the Find_Orb window: header, the detail text, then every output of the target
// folder whole.
std::string find_orbit_report_text(const CacheRecord& record);

// The lines of elements.txt before its first "#" line, without blank lines, limited to 35 lines
// under a heading; empty text when there are none.
std::string find_orbit_elements_preview(const CacheRecord& record);

}  // namespace orvanta
