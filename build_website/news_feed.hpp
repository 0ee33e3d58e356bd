#pragma once
// The website's news feed: website/feed.xml, an Atom 1.0 feed of the newest published matches,
// one entry per MPEC, for readers who want to hear of new publications.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/records.hpp"
#include "core/timestamps.hpp"

namespace orvanta {

inline constexpr std::string_view FEED_FILE = "website/feed.xml";
inline constexpr std::string_view FEED_LINK = "feed.xml";  // relative to the pages
inline constexpr size_t FEED_ENTRY_LIMIT = 50;

// The feed's title in the language in use ("Orvanta: new MPECs"); the pages name the feed with it.
std::string feed_title();

// The entries of the feed: the records with a readable publication time, newest first (equal
// times by the MPEC, later first), each MPEC once (its first record), at most `limit`.
std::vector<const CacheRecord*> feed_records(const std::vector<CacheRecord>& published,
                                             size_t limit = FEED_ENTRY_LIMIT);

// The id of an MPEC's entry, the same in every build: tag:{host of the site},2026:mpec:{MPEC},
// the MPEC percent-encoded where it holds other than letters, digits, "-", "." and "_".
std::string feed_entry_id(std::string_view site_url, std::string_view mpec);

// "{object} (MPEC {mpec})", or "MPEC {mpec}" without an object name.
std::string feed_entry_title(const CacheRecord& record);

// The three delays to the minute in the language in use: "Publication minus first observation
// 35:00, minus last observation 33:00, minus last submission 30:00 (hours:minutes)", "-" for a
// missing one.
std::string feed_entry_summary(const CacheRecord& record);

// The whole feed document in the language in use (its xml:lang says which). `site_url` is the website's address (links
// and ids are made absolute with it; without it the entries' pages stand relative to the feed). Each entry links to its
// MPEC's page on the website ("alternate") and to the circular at the MPC ("related"); the feed's "updated" is the
// newest entry's publication, `now` (the current time when not given) for a feed without entries.
std::string news_feed_xml(const std::vector<CacheRecord>& published, std::string_view site_url,
                          std::optional<Instant> now = std::nullopt);

// Writes website/feed.xml (atomically) for the website address of the settings; gives its path.
std::filesystem::path write_news_feed(const std::vector<CacheRecord>& published);

}  // namespace orvanta
