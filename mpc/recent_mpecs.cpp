/*
 * Turns the recent-MPEC index page and single MPEC pages into RecentMpec entries, converts entries
 * to and from their JSON map form, and loads a page through the cache path named after its
 * identifier. Both parse_mpec_summary_from_page and parse_previous_mpec_link start from
 * own_identifier, the page's own "M.P.E.C." identifier. The summary reads the title and the
 * publication date from the page, and the link search uses the identifier's sort key to reject
 * links to later MPECs. load_mpec_page and mpec_page_cached apply the same two regex checks, so an
 * entry that mpec_page_cached accepts also passes the validation in load_mpec_page.
 */
#include "mpc/recent_mpecs.hpp"

#include <fmt/format.h>

#include <chrono>

#include "core/error.hpp"
#include "core/months.hpp"
#include "core/paths.hpp"
#include "core/regex.hpp"
#include "core/text.hpp"
#include "core/translate.hpp"
#include "mpc/html_text.hpp"
#include "mpc/mpec_identifiers.hpp"
#include "mpc/circular_text.hpp"
#include "mpc/page_fetch.hpp"

namespace orvanta {

namespace {

// Handed to fetch_text_cached by load_mpec_page together with the cache path of the entry.
constexpr double MPEC_PAGE_TIMEOUT_SECONDS = 15.0;
constexpr int MPEC_PAGE_RETRIES = 1;

// The page's own identifier: the first "M.P.E.C." with white space and an identifier in
// capitals; empty if there is none.
std::string own_identifier(std::string_view page) {
    // There is no CASELESS flag, so only capitals and digits count after the dash; a page with
    // just a lowercase identifier gives an empty result, and callers then fall back.
    static const Regex own(R"re(M\.P\.E\.C\.\s+([0-9]{4}-[A-Z0-9]+))re");
    const auto match = own.search(page);
    return match ? std::string(trim(match->group(1))) : std::string();
}

// Walks the pre text line by line and returns the first trimmed line that is not empty, does not
// start with "M.P.E.C." and holds none of the header words ISSN, Minor Planet, Issued or "URL ";
// returns empty if every line is skipped.
std::string title_from_circular_lines(std::string_view page) {
    const std::string pre_text = extract_pre_text(page);
    std::string_view rest = pre_text;
    while (!rest.empty()) {
        const size_t line_end = rest.find('\n');
        const std::string_view line = trim(rest.substr(0, line_end));
        // Without a further newline, substr(0, npos) takes the whole remainder as the last line
        // and rest becomes empty, which ends the loop.
        rest = line_end == std::string_view::npos ? std::string_view() : rest.substr(line_end + 1);
        if (line.empty() || line.starts_with("M.P.E.C.")) continue;
        if (line.find("ISSN") != std::string_view::npos || line.find("Minor Planet") != std::string_view::npos ||
            line.find("Issued") != std::string_view::npos || line.find("URL ") != std::string_view::npos)
            continue;
        return std::string(line);
    }
    return {};
}

// A string is taken as it is and null becomes empty; any other value becomes its JSON dump, so the
// number 5 gives "5" and true gives "true".
std::string json_text(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    if (value.is_null()) return {};
    return value.dump();
}

}  // namespace

std::vector<RecentMpec> parse_recent_mpecs(std::string_view page, size_t limit) {
    // One entry: "<p><li><a href=...><i>MPEC</i> 2026-K12</a> (2026 May 25)<ul><li>title</ul>".
    // The pattern is applied in pieces so that a page full of unfinished entries costs one pass:
    // where the ")" of the date or the closing "</ul>" is missing, no later entry has one either.
    static const Regex opening(
        R"re(<p>\s*<li>\s*<a\s+href="([^"]*)">\s*<i>MPEC</i>\s*([0-9]{4}-[A-Za-z0-9]+)\s*</a>\s*\()re",
        Regex::CASELESS);
    static const Regex title_opening(R"re(\s*<ul>\s*<li>)re", Regex::CASELESS);
    static const Regex list_closing(R"re(</ul>)re", Regex::CASELESS);
    // Without the marker the whole page is searched.
    const size_t list_start = page.find("The following list");
    if (list_start != std::string_view::npos) page.remove_prefix(list_start);

    std::vector<RecentMpec> entries;
    bool found = false;
    size_t pos = 0;
    while (true) {
        const auto entry = opening.search(page, pos);
        if (!entry) break;
        // If no ")" follows this opening, none follows any later one either, so the search stops
        // instead of rescanning.
        const size_t date_end = page.find(')', entry->end());
        if (date_end == std::string_view::npos) break;
        // The title list has to start directly after the ")". If it does not, the search resumes
        // one character past this opening, and because the pattern begins with "<p>" the same
        // entry cannot match again.
        const auto title_start = title_opening.match_at(page, date_end + 1);
        if (!title_start) {
            pos = entry->start() + 1;
            continue;
        }
        const auto title_end = list_closing.search(page, title_start->end());
        if (!title_end) break;
        // found is set before the limit check. With limit 0 a valid page therefore returns an
        // empty vector instead of throwing.
        found = true;
        if (entries.size() >= limit) break;
        // The fields are identifier, title, link and listed date; the date is the tag-stripped
        // text between "(" and ")", for example "2026 May 25".
        entries.push_back(RecentMpec{std::string(trim(entry->group(2))),
                                     strip_tags(page.substr(title_start->end(), title_end->start() - title_start->end())),
                                     absolute_url(entry->group(1)),
                                     strip_tags(page.substr(entry->end(), date_end - entry->end()))});
        // This stops right after the limit-th entry, so no further search runs.
        if (entries.size() >= limit) break;
        pos = title_end->end();
    }
    // Thrown only when no entry was complete; partial entries alone still count as none.
    if (!found) throw OrvantaError(tr("No MPEC entries found on the Recent MPECs page."));
    return entries;
}

RecentMpec parse_mpec_summary_from_page(std::string_view page, std::string_view link, std::string_view fallback_mpec) {
    static const Regex bold(R"re(<b>(.*?)</b>)re", Regex::CASELESS | Regex::DOTALL);
    RecentMpec summary;
    summary.mpec = own_identifier(page);
    if (summary.mpec.empty()) summary.mpec = std::string(trim(fallback_mpec));

    std::string_view after_issn = page;
    const size_t issn = page.find("ISSN 1523-6714");
    // Without the ISSN marker the first bold element of the whole page is taken.
    if (issn != std::string_view::npos) after_issn.remove_prefix(issn);
    if (const auto match = bold.search(after_issn)) summary.title = strip_tags(match->group(1));
    // Used also when the bold text strips to nothing.
    if (summary.title.empty()) summary.title = title_from_circular_lines(page);

    if (const auto published = parse_publication_datetime(page)) {
        // Floors the instant to whole days and takes the calendar date, which is then formatted
        // with zero padding into the header's "2026 May 05" form.
        const std::chrono::year_month_day date{std::chrono::floor<std::chrono::days>(*published)};
        summary.listed_date =
            fmt::format("{:04d} {} {:02d}", static_cast<int>(date.year()),
                        month_abbreviation(static_cast<int>(static_cast<unsigned>(date.month()))),
                        static_cast<unsigned>(date.day()));
    }
    // The link is stored as given, unlike the index parser, which makes it absolute.
    summary.link = std::string(link);
    return summary;
}

std::optional<RecentMpec> parse_previous_mpec_link(std::string_view page) {
    static const Regex read_link(
        R"re(<a\s+href="([^"]*)">\s*<img[^>]*>\s*Read\s*<i>MPEC</i>\s*([0-9]{4}-[A-Z0-9]+)</a>)re",
        Regex::CASELESS | Regex::DOTALL);
    static const Regex any_link(R"re(<a\s+href="([^"]*)">(.*?)</a>)re", Regex::CASELESS | Regex::DOTALL);
    static const Regex labelled(R"re(MPEC\s+([0-9]{4}-[A-Z0-9]+))re", Regex::CASELESS);

    // When the page has no identifier or no sort key, own_key is empty and before_own accepts
    // every candidate.
    const auto own_key = mpec_sort_key(own_identifier(page));
    const auto before_own = [&](const std::optional<MpecSortKey>& key) { return !own_key || !key || *key < *own_key; };

    std::optional<RecentMpec> previous;
    // The first accepted "Read MPEC" link wins; returning false ends the walk there. A candidate
    // without a sort key passes in this pass, though the second pass rejects it.
    read_link.for_each(page, [&](const Match& match) {
        const std::string mpec(trim(match.group(2)));
        // The arrow links look alike; the one to the next MPEC is not a predecessor.
        if (!before_own(mpec_sort_key(mpec))) return true;
        previous = RecentMpec{mpec, "", absolute_url(match.group(1)), ""};
        return false;
    });
    if (previous) return previous;

    // Fallback: among links whose stripped label holds "MPEC" and an identifier, keep the one with
    // the greatest key that still sorts before the page's own.
    std::optional<MpecSortKey> best_key;
    any_link.for_each(page, [&](const Match& match) {
        const std::string label_text = strip_tags(match.group(2));
        const auto label = labelled.search(label_text);
        if (!label) return true;
        const std::string mpec(trim(label->group(1)));
        const auto key = mpec_sort_key(mpec);
        if (!key || !before_own(key)) return true;
        // The comparison is strict, so among equal keys the link that comes first in page order is
        // kept.
        if (!best_key || *key > *best_key) {
            best_key = key;
            previous = RecentMpec{mpec, "", absolute_url(match.group(1)), ""};
        }
        return true;
    });
    return previous;
}

Json recent_mpec_to_json(const RecentMpec& entry) {
    Json value = Json::object();
    value["mpec"] = entry.mpec;
    value["title"] = entry.title;
    value["link"] = entry.link;
    value["listed_date"] = entry.listed_date;
    return value;
}

std::optional<RecentMpec> recent_mpec_from_dict(const Json& value) {
    if (!value.is_object() || !value.contains("mpec") || !value.contains("link")) return std::nullopt;
    RecentMpec entry;
    entry.mpec = json_text(value.at("mpec"));
    entry.link = json_text(value.at("link"));
    if (value.contains("title")) entry.title = json_text(value.at("title"));
    if (value.contains("listed_date")) entry.listed_date = json_text(value.at("listed_date"));
    return entry;
}

namespace {

const Regex& mpec_identifier() {
    static const Regex identifier(R"re([0-9]{4}-[A-Za-z0-9]+)re");
    return identifier;
}

const Regex& mpec_web_link() {
    static const Regex web_link(R"re(https?://.+)re", Regex::CASELESS);
    return web_link;
}

}  // namespace

bool mpec_page_cached(const RecentMpec& entry) {
    std::error_code error;
    // The error_code overload turns a filesystem error into false instead of an exception. Both
    // regex checks run before any cache path is built from the identifier.
    return mpec_identifier().full_match(entry.mpec) && mpec_web_link().full_match(entry.link) &&
           std::filesystem::exists(mpec_cache_path(entry.mpec), error);
}

std::string load_mpec_page(const RecentMpec& entry, const LogFn& log) {
    // The identifier is checked before mpec_cache_path uses it, so an edited entry cannot name a
    // path outside the cache pattern.
    if (!mpec_identifier().full_match(entry.mpec)) {
        throw OrvantaError(trf("Invalid MPEC identifier: {}", entry.mpec));
    }
    if (!mpec_web_link().full_match(entry.link)) {
        throw OrvantaError(trf("Invalid link for MPEC {}: {}", entry.mpec, entry.link));
    }
    return fetch_text_cached(entry.link, mpec_cache_path(entry.mpec), true, log, MPEC_PAGE_TIMEOUT_SECONDS,
                             MPEC_PAGE_RETRIES);
}

}  // namespace orvanta
