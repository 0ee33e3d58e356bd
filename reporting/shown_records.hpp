#pragma once
// Which records the overview pages list: those the table shows, or all when it shows none.
#include "core/record_range.hpp"

namespace orvanta {

inline RecordRange shown_or_all_records(RecordRange shown, RecordRange all) { return shown.empty() ? all : shown; }

}  // namespace orvanta
