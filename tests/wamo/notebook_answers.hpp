#pragma once
// The real WAMO answers saved in the service's tutorial notebook: the printed outputs of its
// cells, read back. Some outputs are cut off for display; from those the complete entries are
// taken, under the sent text that the output names for them.
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "core/json_io.hpp"

namespace orvanta::testing {

struct NotebookAnswers {
    std::vector<Json> whole_answers;                   // outputs that print a whole answer
    std::vector<std::pair<std::string, Json>> groups;  // sent text -> complete entries printed for it
};

NotebookAnswers read_notebook_answers(const std::filesystem::path& notebook);

}  // namespace orvanta::testing
