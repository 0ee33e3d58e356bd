/*
 * Reads backup file names and the retention setting, and picks the backups that may be deleted.
 * parse_backup_name splits a name into its stamp and running number. parse_backup_retention turns
 * the setting text into a BackupRetention, or into a rule that deletes nothing plus a message.
 * backups_to_delete parses every name, sorts newest first and marks what the three rules keep. The
 * stamps are fixed-width digits, so comparing them as strings orders them by time.
 */
#include "record_store/backup_retention.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <set>

#include "core/settings.hpp"
#include "core/text.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace {

constexpr std::string_view PREFIX = "mpec_cache_";
constexpr std::string_view SUFFIX = ".json";

bool all_digits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// The parts of the text between commas and blanks.
std::vector<std::string> parts_of(std::string_view text) {
    std::vector<std::string> parts;
    std::string part;
    for (const char c : text) {
        if (c == ',' || c == ' ' || c == '\t') {
            if (!part.empty()) parts.push_back(std::move(part));
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty()) parts.push_back(std::move(part));
    return parts;
}

// Accepts only a whole non-negative decimal number. An empty text, a leading "+", trailing
// characters, a value too large for long, or a negative value (from_chars takes a leading "-")
// give nothing.
std::optional<long> count_value(std::string_view text) {
    long value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0) return std::nullopt;
    return value;
}

}  // namespace

std::optional<BackupName> parse_backup_name(std::string_view name) {
    if (!name.starts_with(PREFIX) || !name.ends_with(SUFFIX)) return std::nullopt;
    const std::string_view middle = name.substr(PREFIX.size(), name.size() - PREFIX.size() - SUFFIX.size());
    // YYYYmmdd_HHMMSS, optionally "_" and the running number
    if (middle.size() < 15 || middle[8] != '_' || !all_digits(middle.substr(0, 8)) ||
        !all_digits(middle.substr(9, 6))) {
        return std::nullopt;
    }
    BackupName parsed{std::string(middle.substr(0, 15)), 0};
    if (middle.size() == 15) return parsed;
    const std::string_view number = middle.substr(16);
    // A trailing "_" without digits fails, because all_digits rejects empty text. At most 19
    // digits always fit in unsigned long long, so the conversion below cannot overflow.
    if (middle[15] != '_' || !all_digits(number) || number.size() > 19) return std::nullopt;
    std::from_chars(number.data(), number.data() + number.size(), parsed.number);
    return parsed;
}

BackupRetentionSetting parse_backup_retention(std::string_view text) {
    BackupRetentionSetting setting;
    // Trimmed and lowercased, so " OFF " or "Last=5" read as "off" and "last=5"; the message below
    // still quotes the text as given.
    const std::string value = lower(trim(text));
    if (value.empty()) return setting;
    if (value == "off" || value == "all" || value == "aus" || value == "alle") {
        setting.rule.delete_old = false;
        return setting;
    }
    // Any bad part also discards the parts read before it, so the whole rule falls back to
    // deleting nothing.
    const auto fail = [&] {
        setting.rule = BackupRetention{};
        setting.rule.delete_old = false;
        setting.error =
            trf("ORVANTA_BACKUPS_KEEP=\"{}\" is not readable (expected e.g. \"last=10,daily=30,monthly=12\" or "
                "\"off\"); no backups are deleted.",
                std::string(text));
        return setting;
    };
    for (const std::string& part : parts_of(value)) {
        const size_t equals = part.find('=');
        if (equals == std::string::npos) return fail();
        const std::string key = part.substr(0, equals);
        const auto count = count_value(std::string_view(part).substr(equals + 1));
        if (!count) return fail();
        // "last=0" is not taken here and reaches the final branch, failing like an unknown key. A
        // key given twice keeps its later value.
        if (key == "last" && *count >= 1) {
            setting.rule.last = *count;
        } else if (key == "daily") {
            setting.rule.daily = *count;
        } else if (key == "monthly") {
            setting.rule.monthly = *count;
        } else {
            return fail();
        }
    }
    return setting;
}

BackupRetentionSetting backup_retention_setting() {
    return parse_backup_retention(setting("ORVANTA_BACKUPS_KEEP", ""));
}

std::vector<std::string> backups_to_delete(const std::vector<std::string>& names, const BackupRetention& rule,
                                           std::string_view now_stamp, std::string_view keep) {
    if (!rule.delete_old) return {};
    struct Backup {
        const std::string* name;
        BackupName parsed;
    };
    std::vector<Backup> backups;
    for (const std::string& name : names) {
        auto parsed = parse_backup_name(name);
        // Backups stamped after now_stamp are left out of the list, so no rule counts them and
        // they are never returned for deletion.
        if (parsed && parsed->stamp <= now_stamp) backups.push_back({&name, std::move(*parsed)});
    }
    // Equal stamps order by running number and then by name, so the order does not depend on the
    // order of `names`.
    std::sort(backups.begin(), backups.end(), [](const Backup& a, const Backup& b) {
        if (a.parsed.stamp != b.parsed.stamp) return a.parsed.stamp > b.parsed.stamp;
        if (a.parsed.number != b.parsed.number) return a.parsed.number > b.parsed.number;
        return *a.name > *b.name;
    });
    // Newest first: the first backup of each new day (month) is that day's (month's) newest.
    const auto newest_per_period = [&](size_t stamp_length, long periods, std::vector<bool>& kept) {
        std::set<std::string_view> seen;
        // Stops once `periods` distinct prefixes have been seen, so 0 keeps nothing. Example with
        // daily=2 and sorted days D3, D3, D2, D1: indexes 0 and 2 are kept, and the loop ends
        // before D1.
        for (size_t i = 0; i < backups.size() && static_cast<long>(seen.size()) < periods; ++i) {
            if (seen.insert(std::string_view(backups[i].parsed.stamp).substr(0, stamp_length)).second) kept[i] = true;
        }
    };
    std::vector<bool> kept(backups.size(), false);
    for (size_t i = 0; i < backups.size() && static_cast<long>(i) < rule.last; ++i) kept[i] = true;
    // A prefix of 8 characters is the YYYYmmdd day and 6 is the YYYYmm month. The passes only ever
    // set kept, so a backup that any rule keeps stays.
    newest_per_period(8, rule.daily, kept);
    newest_per_period(6, rule.monthly, kept);
    std::vector<std::string> deletions;
    for (size_t i = 0; i < backups.size(); ++i) {
        if (!kept[i] && *backups[i].name != keep) deletions.push_back(*backups[i].name);
    }
    return deletions;
}

}  // namespace orvanta
