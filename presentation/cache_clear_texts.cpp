/*
 * Builds the texts of the cache clearing dialog through the translation helpers, choosing the
 * singular or plural form by the file count.
 */
#include "presentation/cache_clear_texts.hpp"

#include <fmt/format.h>

#include "core/translate.hpp"

namespace orvanta {

std::string cache_clear_intro_text(const StorageStats& everything) {
    // The count is cast only to choose the plural form; the original file_count is still the value
    // formatted.
    const auto count = static_cast<unsigned long>(everything.file_count);
    std::string text = trf_n("The cache holds {} ({:.3f} GB) in {} file.", "The cache holds {} ({:.3f} GB) in {} files.",
                             count, format_storage_size(everything.total_bytes),
                             static_cast<double>(everything.total_bytes) / 1073741824.0, everything.file_count);
    text += "\n\n";
    text += tr("Choose the cache areas to clear. The chosen MPECs, WAMO data or Find_Orb results must then be "
               "downloaded and computed again.\n"
               "The OK button is enabled only after 10 seconds.");
    return text;
}

std::string cache_area_check_label(std::string_view label, const StorageStats& stats) {
    // TRANSLATORS: check box of one cache area: its name, its size, its number of files
    return trf_n("{}: {}, {} file", "{}: {}, {} files", static_cast<unsigned long>(stats.file_count), label,
                 format_storage_size(stats.total_bytes), stats.file_count);
}

std::string cache_clear_ok_text(int remaining_seconds) {
    // Zero and negative counts both give the plain "OK".
    return remaining_seconds > 0 ? fmt::format("OK in {} s", remaining_seconds) : "OK";
}

}  // namespace orvanta
