// Find_Orb's output files of one run: total.json, elements.txt, covar.txt and the ephemeris text,
// each read from the same bytes.
#include "findorb/ephemeris_texts.hpp"
#include "findorb/findorb_outputs.hpp"
#include "fuzz/fuzz_support.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orvanta;
    const std::string_view text = fuzz::as_text(data, size);
    for (const char* name : {"total.json", "elements.txt", "covar.txt"}) {
        fuzz::put_file(std::string("run/") + name, text);
    }
    (void)parse_findorb_outputs(fuzz::program_folder() / "run");
    (void)parse_findorb_elements_text(text);
    (void)parse_findorb_covariance_text(text);
    for (const std::string& row : ephemeris_rows_from_text(text)) (void)ephemeris_row_datetime(row);
    (void)ephemeris_header(text);
    return 0;
}
