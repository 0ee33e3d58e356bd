#pragma once
// A made-up chain of MPEC pages in the real pages' shape, and the recent-MPEC index that lists
// its newest ones, for the scan's tests and benchmark. Each page has the arrow links to the
// circulars before and after it inside <center> above and below the <pre> block, the
// "M.P.E.C. ... Issued" line with a full month name, the ISSN line and the bold title.
// Header-only, so the benchmarks can use it too.
#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/fake_server.hpp"

namespace orvanta::testing {

struct ChainMpec {
    std::string mpec;  // 2026-K12
    std::string title;
    int year = 2026;
    int month = 5;
    int day = 25;
    bool previous_link = true;  // the "Read MPEC" arrow link to the circular before
};

inline constexpr std::string_view HALF_MONTH_LETTERS = "ABCDEFGHJKLMNOPQRSTUVWXY";

// "/mpec/K26/K26K12.html"; numbers from 100 packed as a letter and a digit (123 -> C3).
inline std::string chain_mpec_path(std::string_view mpec) {
    const std::string yy(mpec.substr(2, 2));
    const char letter = mpec[5];
    const int number = std::stoi(std::string(mpec.substr(6)));
    const std::string packed = number < 100
                                   ? fmt::format("{:02d}", number)
                                   : fmt::format("{}{}", static_cast<char>('A' + number / 10 - 10), number % 10);
    return fmt::format("/mpec/K{}/K{}{}{}.html", yy, yy, letter, packed);
}

// "2026 May 25" as the index lists it.
inline std::string chain_listed_date(const ChainMpec& mpec) {
    static constexpr std::array<std::string_view, 12> MONTHS{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    return fmt::format("{} {} {:02d}", mpec.year, MONTHS[static_cast<size_t>(mpec.month - 1)], mpec.day);
}

// `count` circulars, newest first. The newest half-month is `letter` of `year` with the numbers
// min(count, per_half_month) down to 1; every older half-month holds per_half_month circulars.
// Within a half-month the issue day grows with the number (1st..14th or 16th..29th), so the
// dates never grow along the chain.
inline std::vector<ChainMpec> synthetic_mpec_chain(size_t count, int per_half_month = 100, int year = 2026,
                                                   char letter = 'K') {
    std::vector<ChainMpec> chain;
    chain.reserve(count);
    int half = static_cast<int>(HALF_MONTH_LETTERS.find(letter));
    int number = static_cast<int>(std::min<size_t>(count, static_cast<size_t>(per_half_month)));
    while (chain.size() < count) {
        ChainMpec mpec;
        mpec.mpec = fmt::format("{}-{}{:02d}", year, HALF_MONTH_LETTERS[static_cast<size_t>(half)], number);
        mpec.title = fmt::format("{} {}{}", year, HALF_MONTH_LETTERS[static_cast<size_t>(half)], number);
        mpec.year = year;
        mpec.month = half / 2 + 1;
        mpec.day = (half % 2 == 0 ? 1 : 16) + (number - 1) * 14 / per_half_month;
        chain.push_back(std::move(mpec));
        if (--number == 0) {
            number = per_half_month;
            if (--half < 0) {
                half = static_cast<int>(HALF_MONTH_LETTERS.size()) - 1;
                --year;
            }
        }
    }
    return chain;
}

// The page of chain[i]; `padding_lines` observation-like lines of 81 bytes make it bigger.
inline std::string chain_mpec_page(const std::vector<ChainMpec>& chain, size_t i, size_t padding_lines = 0) {
    static constexpr std::array<std::string_view, 12> MONTH_NAMES{"January",   "February", "March",    "April",
                                                                  "May",       "June",     "July",     "August",
                                                                  "September", "October",  "November", "December"};
    const ChainMpec& mpec = chain[i];
    std::string arrows = "<center>\n";
    if (mpec.previous_link && i + 1 < chain.size()) {
        arrows += fmt::format(
            "<a href=\"{}\"><img src=\"/iau/figs/LArrow.gif\" ALIGN=MIDDLE ALT=\"\"> Read <i>MPEC</i> {}</a>\n",
            chain_mpec_path(chain[i + 1].mpec), chain[i + 1].mpec);
    }
    if (i > 0) {
        arrows += fmt::format(
            "<a href=\"{}\"><img src=\"/iau/figs/RArrow.gif\" ALIGN=MIDDLE ALT=\"\"> Read <i>MPEC</i> {}</a>\n",
            chain_mpec_path(chain[i - 1].mpec), chain[i - 1].mpec);
    }
    arrows += "</center>\n";
    std::string padding;
    for (size_t line = 0; line < padding_lines; ++line) {
        padding += fmt::format(
            "     K{:02d}X{:02d}A  C{} {:02d} {:02d}.{:05d} 15 02 11.21 +21 14 03.8          18.9 GV     F51\n",
            mpec.year % 100, line % 100, mpec.year, mpec.month, mpec.day, line % 100000);
    }
    return fmt::format(
        "<html>\n<head>\n<title>MPEC {0} : {1}</title>\n</head>\n<body>\n<h2>MPEC {0} : {1}</h2>\n"
        "A form allowing access to any <i>MPEC</i> is at <a href=\"{6}#form\">the bottom of this page</a>.\n"
        "<p><hr><p>\n{5}<p><hr>\n<pre>\n"
        "<b>M.P.E.C. {0}                             Issued {2} {3} {4}, 14:03 UT\n\n"
        "     The Minor Planet Electronic Circulars contain information on unusual\n"
        "                              MPC@CFA.HARVARD.EDU\n"
        "            URL https://www.minorplanetcenter.net/    ISSN 1523-6714\n\n"
        "                                 <b>{1}</b>\n\nObservations:\n{7}\n"
        "M. P. C. Staff               (C) Copyright {2} MPC           M.P.E.C. {0}\n</pre>\n"
        "<p><hr><p>\n{5}</body>\n</html>\n",
        mpec.mpec, mpec.title, mpec.year, MONTH_NAMES[static_cast<size_t>(mpec.month - 1)], mpec.day, arrows,
        chain_mpec_path(mpec.mpec), padding);
}

// The recent-MPEC index listing the first `count` circulars of the chain.
inline std::string chain_index_page(const std::vector<ChainMpec>& chain, size_t count) {
    std::string page =
        "<html>\n<head><title>Recent MPECs</title></head>\n<body>\n"
        "<ul id=\"nav\"><li><a href=\"/mpec/RecentMPECs.html\">MPECs</a></li></ul>\n"
        "<h2>Recent <i>Minor Planet Electronic Circulars</i></h2>\n<p>\n"
        "The following list gives the most recent <i>MPECs</i>, newest first.\n<ul>\n";
    for (size_t i = 0; i < std::min(count, chain.size()); ++i) {
        page += fmt::format("<p><li><a href=\"{}\"><i>MPEC</i> {}</a> ({})\n<ul><li>{}</ul>\n",
                            chain_mpec_path(chain[i].mpec), chain[i].mpec, chain_listed_date(chain[i]), chain[i].title);
    }
    page += "</ul>\n</body>\n</html>\n";
    return page;
}

// Serves the chain's pages (except those in `missing`, which answer 404) and, at
// /mpec/RecentMPECs.html, the index listing its first `index_count`. Each page is made when it is
// asked for, so that a chain of many thousand pages costs the server little memory.
inline void serve_mpec_chain(FakeServer& server, const std::vector<ChainMpec>& chain, size_t index_count,
                             const std::set<std::string>& missing = {}, size_t padding_lines = 0) {
    const auto served = std::make_shared<const std::vector<ChainMpec>>(chain);
    for (size_t i = 0; i < chain.size(); ++i) {
        if (missing.count(chain[i].mpec) != 0) continue;
        server.route(chain_mpec_path(chain[i].mpec), [served, i, padding_lines](const FakeRequest&) {
            return FakeResponse::html(chain_mpec_page(*served, i, padding_lines));
        });
    }
    server.page("/mpec/RecentMPECs.html", chain_index_page(chain, index_count));
}

}  // namespace orvanta::testing
