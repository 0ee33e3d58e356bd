/*
 * Checks each cache record against twelve fixed conditions and writes the outcome twice: as a
 * plain-text report and as an HTML page. validation_sections builds the sections in a fixed order,
 * and each record adds at most one item to each section. write_validation_report puts a summary
 * header and those sections into text and writes it through write_file_atomic. It then maps each
 * MPEC identifier to its record, so that linkify_mpec_references can turn identifiers inside the
 * HTML items into links. The records are only read.
 */
#include "reporting/validation_report.hpp"

#include <fmt/format.h>

#include <cmath>

#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "core/regex.hpp"
#include "core/text.hpp"
#include "core/translate.hpp"
#include "findorb/stored_texts.hpp"
#include "formatting/html_report.hpp"
#include "formatting/text_cells.hpp"
#include "formatting/value_format.hpp"
#include "mpec_page/cached_page.hpp"
#include "presentation/record_values.hpp"
#include "record_store/cache_stats.hpp"
#include "wamo/wamo_report.hpp"
#include "wamo/wamo_report_format.hpp"
#include "wamo/wamo_status.hpp"

namespace orvanta {

namespace {

// A missing value is neither below nor above any limit, so records without a time difference never
// reach the time-difference sections. The comparisons are strict: below(-0.2, 0.0) is true, while
// above(3.0, 3.0) is false.
bool below(std::optional<double> value, double limit) { return value && *value < limit; }
bool above(std::optional<double> value, double limit) { return value && *value > limit; }

// Used by both time-difference sections. It always shows both differences, even when only one of
// them crossed the limit.
std::string time_difference_item(const CacheRecord& record) {
    // TRANSLATORS: the MPEC, publication minus first observation, publication minus last submission.
    return trf("{}: Pub.-First={}, Pub.-Sub.={}", record.mpec, format_diff_full(record.days_pub_minus_first),
               format_diff_full(record.days_pub_minus_last_submission));
}

// A value of the statistics as shown: "-" when missing or null, texts as they are, other values
// as JSON.
std::string stat_text(const FieldValue& value) {
    // Missing and null values both print as a dash, so no header line is left with an empty value.
    if (!value.present() || value.is_null()) return "-";
    // The argument of value_or is evaluated before the call, so the JSON dump is built every time.
    // It is used only when the value has no text form.
    return value.text().value_or(value.json().dump());
}

// The five header values, already as display strings.
struct Summary {
    std::string hits, scanned, cached_pages, hit_rate, skipped;
};

// hits is the number of records passed in, not a value from the statistics: three records give
// "3". hit_rate_label's result is later written as a whole line of its own, without a label.
Summary summary_of(const std::vector<CacheRecord>& records, const RunStatistics& stats) {
    return Summary{std::to_string(records.size()), stat_text(stats.recent_mpecs_scanned),
                   stat_text(stats.cached_mpec_pages), hit_rate_label(stats), stat_text(stats.scan_skipped_count)};
}

// Drops the blank line left after the last section. For example, "...OK\n\n" becomes "...OK", and
// the caller then appends exactly one "\n".
std::string rstrip(std::string text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\n' || text.back() == '\r' || text.back() == '\t'))
        text.pop_back();
    return text;
}

}  // namespace

// The loop below fills the sections by index 0 to 11, in the order of these titles. Inserting or
// moving a title means renumbering every index that follows it.
std::vector<ValidationSection> validation_sections(const std::vector<CacheRecord>& records) {
    std::vector<ValidationSection> sections{
        {tr("Missing publication date"), {}},
        {tr("Missing WAMO all data"), {}},
        {tr("Partial WAMO data"), {}},
        {tr("WAMO errors"), {}},
        {tr("Missing UncM"), {}},
        {tr("UncM 0/unknown, left out of UncM plots"), {}},
        {tr("Missing Find_Orb Unc."), {}},
        {tr("RMS 0/unknown, left out of RMS plots"), {}},
        {tr("Negative time differences"), {}},
        {tr("Conspicuously large time differences over 3 days"), {}},
        {tr("Conspicuous Unc deviation abs(dUnc) >= 2"), {}},
        {tr("MPEC without observations"), {}},
    };
    // Items keep record order, and one record can appear in several sections.
    for (const CacheRecord& record : records) {
        const std::string& id = record.mpec;
        // An absent date and an empty date both count as missing.
        if (!record.publication_datetime || record.publication_datetime->empty()) sections[0].items.push_back(id);
        // Each record falls into exactly one kind. Only the first three kinds add an item.
        switch (wamo_status_kind_for_record(record)) {
            case WamoStatusKind::missing: sections[1].items.push_back(id); break;
            case WamoStatusKind::partial: sections[2].items.push_back(id); break;
            // An error item carries the stored WAMO status text after the identifier.
            case WamoStatusKind::error: sections[3].items.push_back(id + ": " + shown_stored_text(record.wamo_status)); break;
            case WamoStatusKind::complete: break;
        }
        // An absent UncM goes here, and a stored 0.0 goes to the next section. A record therefore
        // never lands in both.
        if (!record.mpec_uncertainty) sections[4].items.push_back(id);
        if (record.mpec_uncertainty && *record.mpec_uncertainty == 0.0) sections[5].items.push_back(id);
        if (!record.ephemeris_uncertainty) sections[6].items.push_back(id);
        // For the RMS only a stored zero is listed. An absent RMS is not reported.
        if (record.residual_rms && *record.residual_rms == 0.0) sections[7].items.push_back(id);
        if (below(record.days_pub_minus_first, 0.0) || below(record.days_pub_minus_last_submission, 0.0))
            sections[8].items.push_back(time_difference_item(record));
        // Either difference over 3 days is enough. For example, Pub.-First=3.5 with Pub.-Sub.=0.2
        // is listed.
        if (above(record.days_pub_minus_first, 3.0) || above(record.days_pub_minus_last_submission, 3.0))
            sections[9].items.push_back(time_difference_item(record));
        // Records without a delta are skipped. The bound is inclusive: a dUnc of -2.0 is listed,
        // 1.9 is not.
        if (const auto delta = uncertainty_delta(record); delta && std::fabs(*delta) >= 2.0) {
            sections[10].items.push_back(fmt::format("{}: Unc.={} UncM={} dUnc={}", id,
                                                     format_ephemeris_uncertainty(record.ephemeris_uncertainty),
                                                     format_ephemeris_uncertainty(record.mpec_uncertainty),
                                                     format_signed_number(delta)));
        }
        // Zero and negative observation counts both count as "without observations".
        if (record.observation_count <= 0) sections[11].items.push_back(id);
    }
    return sections;
}

// The text is escaped first and the links are inserted afterwards, so the inserted markup is not
// escaped again. An identifier is four digits, a hyphen, a capital letter and digits, standing as
// a word of its own.
std::string linkify_mpec_references(std::string_view text,
                                    const std::map<std::string, const CacheRecord*>& records_by_mpec) {
    // Static, so the pattern is built once and shared by all calls.
    static const Regex identifier(R"(\b\d{4}-[A-Z]\d+\b)");
    return identifier.replace_all(html_escape(text), [&](const Match& match) {
        const std::string id(match.group());
        const auto found = records_by_mpec.find(id);
        // An unknown identifier or a null record pointer leaves the matched text as it was. It
        // consists only of digits, a letter and a hyphen, so escaping has not changed it.
        if (found == records_by_mpec.end() || found->second == nullptr) return id;
        std::string link = html_file_link(cached_mpec_path(*found->second), id);
        const auto wamo_html = wamo_report_html_path(id);
        // With the error_code overload, a failing existence check counts as "not there" instead of
        // throwing. Only the WAMO link is then dropped.
        std::error_code error;
        if (fs::exists(wamo_html, error)) link += " " + html_file_link(wamo_html, std::string("WAMO"));
        return link;
    });
}

ValidationReport write_validation_report(const std::vector<CacheRecord>& records, const RunStatistics& stats,
                                         std::optional<std::string> now) {
    const std::vector<ValidationSection> sections = validation_sections(records);
    const Summary summary = summary_of(records, stats);
    // A given `now` is written verbatim. Without one, the current local time is used.
    const std::string created = now ? *now : local_now_text();

    // These four lines are built once and reused in both the text and the HTML, so the two files
    // carry the same wording.
    const std::string hits_line = trf("Matches: {}", summary.hits);
    const std::string scanned_line = trf("Scanned: {}", summary.scanned);
    const std::string pages_line = trf("Cached MPEC pages: {}", summary.cached_pages);
    const std::string skipped_line = trf("Skipped scan pages: {}", summary.skipped);
    std::string text = std::string(tr("Orvanta validation report")) + "\n";
    text += trf("Created: {}", created) + "\n";
    text += "Cache: " + at_root(CACHE_FILE).string() + "\n";
    text += hits_line + "\n";
    text += scanned_line + "\n";
    text += pages_line + "\n";
    text += summary.hit_rate + "\n";
    text += skipped_line + "\n\n";
    for (const ValidationSection& section : sections) {
        // The title is underlined with as many dashes as char_count reports for it.
        text += section.title + "\n" + std::string(char_count(section.title), '-') + "\n";
        // An empty section still gets a line, so every title is followed by something.
        if (section.items.empty()) text += "OK\n";
        for (const std::string& item : section.items) text += item + "\n";
        text += "\n";
    }
    // Leaves the text ending in exactly one newline, whatever the last section wrote.
    text = rstrip(std::move(text)) + "\n";
    const fs::path text_path = at_root(VALIDATION_TEXT_FILE);
    write_file_atomic(text_path, text);

    std::map<std::string, const CacheRecord*> by_mpec;
    // emplace keeps the first record for a repeated MPEC. The pointers refer into `records`, which
    // outlives the map here.
    for (const CacheRecord& record : records) by_mpec.emplace(record.mpec, &record);
    std::string body = "<p>" + html_escape(trf("Created: {}", now ? *now : local_now_text())) + "</p>";
    body += "<h2>" + html_escape(tr("Local files")) + "</h2><ul>";
    body += "<li>Cache: " + html_file_link(at_root(CACHE_FILE)) + "</li>";
    body += "<li>" + trf("Reports: {}", html_file_link(at_root(REPORT_DIR))) + "</li>";
    body += "<li>" + trf("MPEC HTML cache: {}", html_file_link(at_root(HTML_CACHE_DIR))) + "</li>";
    body += "<li>" + trf("WAMO cache: {}", html_file_link(at_root(WAMO_CACHE_DIR))) + "</li>";
    body += "<li>" + trf("Find_Orb cache: {}", html_file_link(at_root(FINDORB_CACHE_DIR))) + "</li>";
    body += "</ul>";
    body += "<p>" + html_escape(hits_line) + "<br>" + html_escape(scanned_line) + "<br>" + html_escape(pages_line) +
            "<br>" + html_escape(summary.hit_rate) + "<br>" + html_escape(skipped_line) + "</p>";
    for (const ValidationSection& section : sections) {
        body += "<h2>" + html_escape(section.title) + "</h2>";
        if (section.items.empty()) {
            body += "<p>OK</p>";
            continue;
        }
        body += "<ul>";
        // Escaping happens inside linkify_mpec_references, so the items are passed unescaped.
        for (const std::string& item : section.items) body += "<li>" + linkify_mpec_references(item, by_mpec) + "</li>";
        body += "</ul>";
    }
    // The page's own path is not kept. The result names only the text file.
    write_html_report(html_report_path("validierung"), tr("Orvanta validation"), body);
    return ValidationReport{text_path, text};
}

}  // namespace orvanta
