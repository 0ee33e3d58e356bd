#pragma once
// A large circular made up for robustness tests and benchmarks: a header with the "Issued"
// line, observation lines in the 80-column form (four per night and station, the first one
// starred), orbital elements with U, the residual block in three columns of 26 characters read
// from top to bottom, and an ephemeris. Header-only, so the benchmarks can use it too.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta::testing {

struct SyntheticMpecPage {
    std::string html;
    size_t observations = 0;
};

inline SyntheticMpecPage synthetic_mpec_page(size_t target_bytes) {
    static constexpr std::array<std::string_view, 5> STATIONS{"F51", "G96", "J95", "703", "T05"};
    // Each observation line (81 bytes) comes with a residual entry (26 bytes).
    const size_t count = std::max<size_t>(4, target_bytes / 107);
    std::string observations;
    std::string residuals;
    observations.reserve(count * 81);
    residuals.reserve(count * 27);
    std::vector<std::string> entries;
    entries.reserve(count);
    for (size_t i = 0; i < count; ++i) {
        const size_t group = i / 4;
        const int month = static_cast<int>(1 + (group / 28) % 12);
        const int day = static_cast<int>(1 + group % 28);
        const int year = 2000 + static_cast<int>((group / (28 * 12)) % 100);
        const std::string_view station = STATIONS[group % STATIONS.size()];
        const double fraction = 0.1 + 0.01 * static_cast<double>(i % 4);
        observations += fmt::format("     K26K00A{}1C{:04d} {:02d} {:02d}.{:06d}15 02 11.21 +21 14 03.8          18.9 "
                                    "GVEK012{}\n",
                                    i == 0 ? '*' : ' ', year, month, day, static_cast<int>(fraction * 1e6), station);
        entries.push_back(fmt::format("{:02d}{:02d}{:02d} {}  0.{}+  0.{}-", year % 100, month, day, station, i % 10,
                                      (i / 10) % 10));
    }
    const size_t rows = (count + 2) / 3;
    for (size_t row = 0; row < rows; ++row) {
        std::string line;
        for (size_t column = 0; column < 3; ++column) {
            const size_t index = column * rows + row;
            if (index >= count) break;
            if (column > 0) line.resize(column * 26, ' ');
            line += entries[index];
        }
        residuals += line + '\n';
    }
    SyntheticMpecPage page;
    page.observations = count;
    page.html =
        "<html><head><title>MPEC 2026-K12 : 2026 KA</title></head><body>\n<center>\n"
        "<a href=\"/mpec/K26/K26K11.html\"><img src=\"/iau/figs/LArrow.gif\" ALIGN=MIDDLE ALT=\"\"> Read "
        "<i>MPEC</i> 2026-K11</a>\n</center>\n<pre>\n"
        "<b>M.P.E.C. 2026-K12                             Issued 2026 May 25, 14:03 UT\n\n"
        "            URL https://www.minorplanetcenter.net/    ISSN 1523-6714\n\n"
        "                                 <b>2026 KA</b>\n\nObservations:\n" +
        observations +
        "\nObserver details:\nF51 Pan-STARRS 1, Haleakala.\n\nOrbital elements:\n2026 KA\n"
        "P   1.06           H   27.37          G   0.15           U   5\n"
        "Residuals in seconds of arc\n" +
        residuals +
        "\nEphemeris:\n2026 KA                  a,e,i = 1.04, 0.34, 2                   q = 0.6800\n\n"
        "M. P. C. Staff               (C) Copyright 2026 MPC           M.P.E.C. 2026-K12\n</pre>\n</body></html>\n";
    return page;
}

}  // namespace orvanta::testing
