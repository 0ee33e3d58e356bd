/*
 * Builds the website's Atom feed as one string and writes it to disk. feed_records picks the
 * newest dated records, one per MPEC, and news_feed_xml writes the feed header, then one entry per
 * chosen record, using the feed_entry_* helpers for titles, summaries and ids and the MPEC page
 * helpers for links. Every text and address passes through markup before it enters the XML. Ids
 * are tag URIs built from the site's host and a fixed year string, so an entry keeps its id from
 * build to build. write_news_feed joins this to the configured website address and writes the file
 * atomically.
 */
#include "build_website/news_feed.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <set>

#include "build_website/mpec_pages.hpp"
#include "core/file_io.hpp"
#include "core/language.hpp"
#include "core/paths.hpp"
#include "core/settings.hpp"
#include "core/translate.hpp"
#include "formatting/value_format.hpp"
#include "mpc/mpec_identifiers.hpp"
#include "presentation/export_markup.hpp"
#include "presentation/record_values.hpp"

namespace orvanta {

namespace {

// Every tag id names this year with the site's host, so ids never change with the build date.
constexpr std::string_view TAG_DATE = "2026";
// Used when the site address gives no host, or the host holds a byte other than a letter, digit,
// "-" or "."; the ".invalid" top-level name is reserved and never resolves.
constexpr std::string_view FALLBACK_HOST = "orvanta.invalid";

// Wraps append_markup_text so that it returns a string; all feed text and every href go through
// it.
std::string markup(std::string_view text) {
    std::string out;
    append_markup_text(out, text);
    return out;
}

std::string with_trailing_slash(std::string_view url) {
    std::string text(url);
    if (text.empty() || text.back() != '/') text += '/';
    return text;
}

// The host of an address: between "://" (or the start) and the next "/", without user and port,
// in small letters.
std::string host_of(std::string_view url) {
    if (const size_t scheme = url.find("://"); scheme != std::string_view::npos) url.remove_prefix(scheme + 3);
    url = url.substr(0, url.find_first_of("/?#"));
    // The last "@" ends the user part, which leaves "Example.ORG:8080".
    if (const size_t user = url.rfind('@'); user != std::string_view::npos) url.remove_prefix(user + 1);
    // Drops the port, which leaves "Example.ORG"; the loop below lowercases it to "example.org".
    url = url.substr(0, url.find(':'));
    std::string host;
    for (const char c : url) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.') {
            host += c;
        } else if (c >= 'A' && c <= 'Z') {
            host += static_cast<char>(c - 'A' + 'a');
        } else {
            // Any other byte, such as "_" or the "[" of a bracketed address, makes the whole host
            // fall back.
            return std::string(FALLBACK_HOST);
        }
    }
    return host.empty() ? std::string(FALLBACK_HOST) : host;
}

// Keeps letters, digits, "-", "." and "_"; every other byte becomes "%" and two uppercase hex
// digits, so "A/B" gives "A%2FB".
std::string percent_encoded(std::string_view text) {
    std::string out;
    for (const char c : text) {
        // The byte goes through unsigned char so that bytes above 127 print as two hex digits and
        // not as a negative number.
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
            c == '_') {
            out += c;
        } else {
            out += fmt::format("%{:02X}", byte);
        }
    }
    return out;
}

// Every timestamp in the feed goes through this one helper, so the feed's time and the entries'
// times share one format.
std::string rfc3339(Instant instant) { return iso_text(PreciseInstant{instant}); }

}  // namespace

std::string feed_title() {
    return tr("Orvanta: new MPECs");
}

std::vector<const CacheRecord*> feed_records(const std::vector<CacheRecord>& published, size_t limit) {
    struct Dated {
        const CacheRecord* record;
        Instant published;
    };
    std::vector<Dated> dated;
    for (const CacheRecord& record : published) {
        // Records whose publication time does not parse are dropped here, so they never appear in
        // the feed and never set its "updated" time.
        if (const auto time = parse_iso_datetime(record.publication_datetime)) dated.push_back({&record, *time});
    }
    // Orders by mpec_sort_key when both keys exist and differ; otherwise it falls back to
    // descending plain string order.
    const auto later_mpec = [](const std::string& a, const std::string& b) {
        const auto key_a = mpec_sort_key(a);
        const auto key_b = mpec_sort_key(b);
        if (key_a && key_b && *key_a != *key_b) return *key_a > *key_b;
        return a > b;
    };
    // The sort is stable, so records with the same time and MPEC keep their input order. The dedup
    // below therefore keeps, for each MPEC, its record with the newest publication time, and on a
    // tie the one that comes first in the input.
    std::stable_sort(dated.begin(), dated.end(), [&](const Dated& a, const Dated& b) {
        if (a.published != b.published) return a.published > b.published;
        return later_mpec(a.record->mpec, b.record->mpec);
    });
    std::vector<const CacheRecord*> chosen;
    std::set<std::string_view> seen;
    for (const Dated& entry : dated) {
        // A limit of 0 gives an empty list.
        if (chosen.size() >= limit) break;
        // The set holds views into the records' own strings; these stay valid while `published`
        // lives, which covers this whole function.
        if (!seen.insert(entry.record->mpec).second) continue;
        chosen.push_back(entry.record);
    }
    return chosen;
}

std::string feed_entry_id(std::string_view site_url, std::string_view mpec) {
    return fmt::format("tag:{},{}:mpec:{}", host_of(site_url), TAG_DATE, percent_encoded(mpec));
}

std::string feed_entry_title(const CacheRecord& record) {
    // An empty object name gives the bare "MPEC {mpec}" title.
    if (record.object_name.empty()) return "MPEC " + record.mpec;
    return fmt::format("{} (MPEC {})", record.object_name, record.mpec);
}

std::string feed_entry_summary(const CacheRecord& record) {
    const std::string first = format_hours_from_days(pub_minus_first_days(record));
    const std::string last = format_hours_from_days(pub_minus_last_days(record));
    const std::string submission = format_hours_from_days(pub_minus_last_submission_days(record));
    return trf(
        // TRANSLATORS: the three delays as hours:minutes, e.g. 35:00
        "Publication minus first observation {}, minus last observation {}, minus last submission {} (hours:minutes)",
        first, last, submission);
}

std::string news_feed_xml(const std::vector<CacheRecord>& published, std::string_view site_url,
                          std::optional<Instant> now) {
    // With an empty site_url, site becomes "/", so the feed's self and alternate links are
    // "/feed.xml" and "/", and host_of finds no host and uses the fallback.
    const std::string site = with_trailing_slash(site_url);
    // Without the site's address the entries' pages stand relative to the feed, which lies beside them.
    const std::string page_base = site_url.empty() ? std::string() : site;
    // Uses the default limit of FEED_ENTRY_LIMIT entries.
    const std::vector<const CacheRecord*> entries = feed_records(published);
    // The front entry is the newest, because feed_records sorts newest first; the dereference is
    // sound because feed_records kept only records whose time parses. `now` is read only when
    // there are no entries.
    const Instant updated = entries.empty() ? now.value_or(now_utc())
                                            : *parse_iso_datetime(entries.front()->publication_datetime);

    std::string xml = fmt::format(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<feed xmlns=\"http://www.w3.org/2005/Atom\" "
        "xml:lang=\"{}\">\n",
        language_code(current_language()));
    xml += fmt::format("  <title>{}</title>\n", markup(feed_title()));
    xml += fmt::format("  <subtitle>{}</subtitle>\n",
                       markup(tr("The newest published matches of the website: MPECs of earlier NEOCP/PCCP objects "
                                 "with publication minus first observation, last observation and last submission.")));
    xml += fmt::format("  <id>{}</id>\n", markup(fmt::format("tag:{},{}:feed", host_of(site), TAG_DATE)));
    xml += fmt::format("  <link rel=\"self\" type=\"application/atom+xml\" href=\"{}\"/>\n",
                       markup(site + std::string(FEED_LINK)));
    xml += fmt::format("  <link rel=\"alternate\" type=\"text/html\" href=\"{}\"/>\n", markup(site));
    xml += fmt::format("  <updated>{}</updated>\n", rfc3339(updated));
    xml += "  <author><name>Orvanta</name></author>\n";
    xml += "  <generator>Orvanta</generator>\n";
    for (const CacheRecord* record : entries) {
        const std::string time = rfc3339(*parse_iso_datetime(record->publication_datetime));
        xml += "  <entry>\n";
        xml += fmt::format("    <title>{}</title>\n", markup(feed_entry_title(*record)));
        // Without a site address this is "mpec/{file}", which resolves beside feed.xml in
        // website/.
        xml += fmt::format("    <link rel=\"alternate\" type=\"text/html\" href=\"{}\"/>\n",
                           markup(page_base + mpec_page_link(record->mpec)));
        xml += fmt::format("    <link rel=\"related\" type=\"text/html\" href=\"{}\"/>\n",
                           markup(mpc_page_url(*record)));
        // The id's host comes from the normalised site, so the same site with or without a
        // trailing slash gives the same id.
        xml += fmt::format("    <id>{}</id>\n", markup(feed_entry_id(site, record->mpec)));
        xml += fmt::format("    <published>{}</published>\n", time);
        // An entry's content comes only from its record, so its "updated" time is its publication
        // time.
        xml += fmt::format("    <updated>{}</updated>\n", time);
        xml += fmt::format("    <summary>{}</summary>\n", markup(feed_entry_summary(*record)));
        xml += "  </entry>\n";
    }
    xml += "</feed>\n";
    return xml;
}

// The path comes from at_root; write_file_atomic writes the feed through the settings' website
// address from online_website_url.
std::filesystem::path write_news_feed(const std::vector<CacheRecord>& published) {
    const std::filesystem::path path = at_root(FEED_FILE);
    write_file_atomic(path, news_feed_xml(published, online_website_url()));
    return path;
}

}  // namespace orvanta
