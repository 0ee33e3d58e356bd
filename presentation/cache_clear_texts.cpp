#include "presentation/cache_clear_texts.hpp"

#include <fmt/format.h>

namespace orvanta {

std::string cache_clear_intro_text(const StorageStats& everything) {
    return fmt::format(
        "Im Cache liegen {} ({:.3f} GB) in {} Datei(en).\n\n"
        "Wähle die zu löschenden Cache-Bereiche. Danach müssen die ausgewählten MPECs, WAMO-Daten oder "
        "Find_Orb-Ergebnisse neu heruntergeladen und berechnet werden.\n"
        "Der OK-Knopf wird erst nach 10 Sekunden freigeschaltet.",
        format_storage_size(everything.total_bytes), static_cast<double>(everything.total_bytes) / 1073741824.0,
        everything.file_count);
}

std::string cache_area_check_label(std::string_view label, const StorageStats& stats) {
    return fmt::format("{}: {}, {} Datei(en)", label, format_storage_size(stats.total_bytes), stats.file_count);
}

std::string cache_clear_ok_text(int remaining_seconds) {
    return remaining_seconds > 0 ? fmt::format("OK in {} s", remaining_seconds) : "OK";
}

}  // namespace orvanta
