#include "app/cli_log_kind.hpp"

#include <array>
#include <string>

#include "core/translate.hpp"
#include "mpc/previous_designation_client.hpp"
#include "mpc/recent_mpec_scan.hpp"
#include "record_store/findorb_refit.hpp"
#include "wamo/wamo_report.hpp"

namespace orvanta {
namespace {

// The log lines that report a problem the run went on from, by the message ids their producers
// log them with. A line counts when it is one of these texts with its placeholders filled, in the
// language in use or in English.
// Lines that begin with "Warning" (the refresh's own warnings) are known by that word.
constexpr std::array<const char*, 7> WARNING_TEXTS{
    SKIPPED_MPEC_LOG,
    STILL_SKIPPED_MPEC_LOG,
    UNREADABLE_CACHE_FILE_LOG,
    UNREADABLE_WAMO_CACHE_LOG,
    FINDORB_NO_CACHED_MPEC,
    FINDORB_MPEC_UNREADABLE,
    FINDORB_NO_OBSERVATIONS,
};

// Whether `line` is `text` with each of its placeholders ("{}", "{:.1f}") replaced by something:
// the pieces between them appear in their order, the first at the line's start, the last at its end.
bool fills(std::string_view line, std::string_view text) {
    size_t at = 0;  // where the next piece may start in the line
    size_t from = 0;
    bool first = true;
    for (;;) {
        const size_t open = text.find('{', from);
        const std::string_view piece = text.substr(from, open == std::string_view::npos ? open : open - from);
        const bool last = open == std::string_view::npos;
        if (first) {
            if (!line.starts_with(piece)) return false;
            at = piece.size();
            if (last) return line.size() == piece.size();
        } else if (last) {
            return line.size() >= at + piece.size() && line.ends_with(piece);
        } else {
            const size_t found = line.find(piece, at);
            if (found == std::string_view::npos) return false;
            at = found + piece.size();
        }
        first = false;
        const size_t close = text.find('}', open);
        if (close == std::string_view::npos) return false;
        from = close + 1;
    }
}

// Whether the line is the text in the language in use or as its English id.
bool is_text(std::string_view line, const char* id) {
    return fills(line, tr(id)) || fills(line, id);
}

bool begins_with_word(std::string_view line, const char* translated, std::string_view english) {
    return line.starts_with(translated) || line.starts_with(english);
}

}  // namespace

LogLineKind log_line_kind(std::string_view line) {
    // TRANSLATORS: the first word of a log line that reports an error ("Error: ...").
    if (begins_with_word(line, tr_ctx("beginning of a log line", "Error"), "Error")) return LogLineKind::error;
    // TRANSLATORS: the first word of a log line that reports a warning ("Warning: ...").
    if (begins_with_word(line, tr_ctx("beginning of a log line", "Warning"), "Warning")) return LogLineKind::warning;
    for (const char* id : WARNING_TEXTS) {
        if (is_text(line, id)) return LogLineKind::warning;
    }
    return LogLineKind::info;
}

}  // namespace orvanta
