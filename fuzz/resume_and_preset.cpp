// Files below the program folder that a user or another program may have edited: the scan's
// resume file and the plot preset.
#include "core/error.hpp"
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

    const auto preset_path = fuzz::put_file(PLOT_PRESET_FILE, text);
    try {
        if (const auto preset = read_plot_preset(preset_path)) (void)plot_preset_to_json(*preset);
    } catch (const OrvantaError&) {
        // a damaged preset: the German error is the answer
    }
    return 0;
}
