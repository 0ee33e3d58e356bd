#pragma once
// The texts of the cache clearing dialog: its introduction with the cache's size, the label of each
// area's check box and the countdown of its OK button.
#include <string>
#include <string_view>

#include "core/storage_stats.hpp"

namespace orvanta {

// "The cache holds {size} ({gb} GB) in {count} files.", an empty line, what clearing means
// and that OK comes after 10 seconds.
std::string cache_clear_intro_text(const StorageStats& everything);

// "{label}: {size}, {count} files".
std::string cache_area_check_label(std::string_view label, const StorageStats& stats);

// "OK in {remaining} s" while counting down, "OK" at 0.
std::string cache_clear_ok_text(int remaining_seconds);

}  // namespace orvanta
