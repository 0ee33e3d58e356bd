// Files below the program folder that a user or another program may have edited: the scan's
// resume file, the steps of its journal and the plot preset.
#include <string>
#include <vector>

#include "core/error.hpp"
#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "fuzz/fuzz_support.hpp"
#include "mpc/scan_resume.hpp"
#include "plots/plot_preset.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orvanta;
    const std::string_view text = fuzz::as_text(data, size);
    fuzz::put_file(SCAN_RESUME_FILE, text);
    (void)load_scan_resume(20, std::nullopt, "2026-K12");
    (void)load_scan_resume(20, make_utc(2026, 5, 1), "2026-K12");
    (void)scan_resume_summary_json(scan_resume_summary());

    // The text as steps of a journal that belongs to the resume file beside it.
    static const auto [resume_text, journal_text] = [] {
        fuzz::program_folder();
        ScanResumeWriter writer(20, std::nullopt);
        std::vector<RecentMpec> entries{{"2026-K12", "", "https://x/a", ""}};
        writer.write(entries, {});
        entries.push_back({"2026-K11", "", "https://x/b", ""});
        writer.write(entries, {{"2026-K10", "https://x/c", "Grund"}});
        return std::pair{read_file_bytes(at_root(SCAN_RESUME_FILE)), read_file_bytes(at_root(SCAN_RESUME_JOURNAL_FILE))};
    }();
    fuzz::put_file(SCAN_RESUME_FILE, resume_text);
    fuzz::put_file(SCAN_RESUME_JOURNAL_FILE, journal_text + std::string(text));
    (void)load_scan_resume(20, std::nullopt, "2026-K12");
    (void)scan_resume_summary_json(scan_resume_summary());
    fuzz::put_file(SCAN_RESUME_JOURNAL_FILE, "");

    const auto preset_path = fuzz::put_file(PLOT_PRESET_FILE, text);
    try {
        if (const auto preset = read_plot_preset(preset_path)) (void)plot_preset_to_json(*preset);
    } catch (const OrvantaError&) {
        // a damaged preset: the German error is the answer
    }
    return 0;
}
