#pragma once
// The offline replay: a folder of MPC pages and WAMO answers served by the fake server, so that the
// program's refresh runs end to end on a machine without internet. The folder mirrors the server's
// paths:
//   mpec/RecentMPECs.html, mpec/K26/K26K20.html ...   the index and the circulars
//   iau/NEO/toconfirm_tabular.html, pccp_tabular.html the current NEOCP and PCCP lists
//   mpcops/neocp/neocp_prev_des/index.html            the previous-designations page (with its form token)
//   mpcops/neocp/neocp_prev_des/searches.json         search term -> the server's JSON answer
//   wamo/*.json                                       saved WAMO answers (found / not_found / malformed)
// WAMO lines that no saved answer names are answered with made-up entries in the real shape, so
// every circular works, also real ones added from the MPC material beside the project.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>

#include "core/json_io.hpp"
#include "tests/support/fake_server.hpp"

namespace orvanta::testing {

inline constexpr const char* REPLAY_WAMO_PATH = "/api/wamo";

struct OfflineReplayOptions {
    std::filesystem::path data_dir;                      // the committed set when empty
    std::optional<std::filesystem::path> real_mpec_dir;  // real circulars (K24Y17.html ...) to add
};

struct OfflineReplaySummary {
    std::filesystem::path data_dir;
    size_t mpec_pages = 0;        // circulars served, real ones included
    size_t real_pages = 0;        // of these, added from the real material
    size_t index_entries = 0;     // entries of the served index
    size_t searches = 0;          // search terms with a stored answer
    size_t saved_wamo_lines = 0;  // lines answered from saved WAMO answers
};

// The committed replay set: tests/fixtures/replay/.
std::filesystem::path offline_replay_data_dir();

// Puts the folder's pages and answers on the server. Real circulars are served below
// /mpec/K{yy}/, listed at the end of the index and findable by the search of their title's
// designation. Throws OrvantaError when the folder or its index is missing or a stored answer is
// no valid JSON.
OfflineReplaySummary install_offline_replay(FakeServer& server, const OfflineReplayOptions& options = {});

// WAMO's entries for an observation line that no saved answer names: one published entry whose
// submission took place one hour after the last observation of the same night and station on the
// circular that prints the line (after the line's own time for a line of no circular), so that
// submission times read like real ones. `mpec` and `designation` fill "ref" and "iau_desig"
// (empty for a line of no circular). A line without a readable date gives WAMO's message for a
// malformed line (a text).
Json synthesised_wamo_entries(const std::string& line, const std::string& mpec, const std::string& designation,
                              std::optional<std::chrono::sys_seconds> last_of_night);

}  // namespace orvanta::testing
