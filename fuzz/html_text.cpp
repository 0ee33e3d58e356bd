// The HTML text helpers every page reader shares: references, tags, links, table rows and cells.
#include "fuzz/fuzz_support.hpp"
#include "mpc/html_table_rows.hpp"
#include "mpc/html_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orvanta;
    const std::string_view html = fuzz::as_text(data, size);
    (void)decode_html_entities(html);
    (void)strip_tags(html);
    (void)absolute_url(html.substr(0, 300), "https://minorplanetcenter.net/mpec/K26/K26K12.html");
    for (const std::string_view row : html_table_rows(html)) {
        for (const HtmlTableCell& cell : html_row_cells(row)) {
            // Rows and cells are views into the text they were read from.
            if (cell.html.data() < html.data() || cell.html.data() + cell.html.size() > html.data() + html.size()) {
                fuzz::property_failed("a cell lies outside the page");
            }
        }
    }
    (void)parse_table_rows(html);
    return 0;
}
