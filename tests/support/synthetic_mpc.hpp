#pragma once
// The whole fake MPC and WAMO of a synthetic chain of MPECs: the index and pages, empty
// confirmation lists, the previous-designations form naming every tenth MPEC as a former NEOCP
// object, and WAMO answers made up for any line. The refresh benchmarks run against it.
#include <fmt/format.h>

#include <string>
#include <vector>

#include "tests/support/fake_previous_designations.hpp"
#include "tests/support/fake_server.hpp"
#include "tests/support/fake_wamo.hpp"
#include "tests/support/synthetic_mpec_chain.hpp"

namespace orvanta::testing {

// The previous-designations table naming every `every`-th MPEC of the chain.
inline std::string previous_designations_page(const std::vector<ChainMpec>& chain, size_t every) {
    std::string rows;
    for (size_t i = 0; i < chain.size(); i += every) {
        rows += fmt::format(
            "<tr><td>T{:06d}</td><td>{}</td><td>Designated</td><td><a href=\"{}\">MPEC {}</a></td>"
            "<td>2026-05-25 14:03:00</td></tr>\n",
            i, chain[i].title, chain_mpec_path(chain[i].mpec), chain[i].mpec);
    }
    return "<html><body><form><input type=\"hidden\" name=\"csrfmiddlewaretoken\" value=\"tok123\"></form>"
           "<table><tr><th>Temp Desig</th><th>Designation</th><th>Status</th><th>Reference</th><th>Date</th></tr>\n" +
           rows + "</table></body></html>";
}

// Serves the chain (100 MPECs on the index, `padding_lines` lines of padding per page) and
// everything else a refresh asks for; WAMO at "/api/wamo".
inline void serve_synthetic_mpc(FakeServer& server, const std::vector<ChainMpec>& chain, size_t padding_lines) {
    serve_mpec_chain(server, chain, 100, {}, padding_lines);
    server.page("/iau/NEO/toconfirm_tabular.html", "<table><tr><th>Temp Desig</th><th>NObs</th></tr></table>");
    server.page("/iau/NEO/pccp_tabular.html", "<table><tr><th>Temp Desig</th><th>NObs</th></tr></table>");
    FakePreviousDesignations form;
    form.page = previous_designations_page(chain, 10);
    form.token = "tok123";
    serve_previous_designations(server, form);
    FakeWamoData answers;
    answers.synthesise = [](const std::string& line) {
        Json entries = Json::array();
        entries.push_back(wamo_entry(line, "2026-05-25T10:00:00.000_0000Abcd", "2026-05-25T10:00:00.000_0000Abcd"));
        return entries;
    };
    server.route("/api/wamo", fake_wamo(answers));
}

}  // namespace orvanta::testing
