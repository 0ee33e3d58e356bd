#pragma once
// Which backups of the cache file (cache/backups/mpec_cache_{YYYYmmdd_HHMMSS}[_{ns}].json) stay.
// Kept is every backup that one of three rules keeps: the newest `last` backups; the newest backup
// of each of the newest `daily` days that have backups; the newest of each of the newest `monthly`
// months that have backups (the days and months of the local time in the file name). Days and
// months without backups do not count, so a machine that was off for weeks keeps as many backups
// as one that ran every hour. Everything else of the backup name pattern may go; other names are
// never touched.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvanta {

struct BackupRetention {
    bool delete_old = true;  // false: every backup stays
    long last = 10;
    long daily = 30;
    long monthly = 12;
    bool operator==(const BackupRetention&) const = default;
};

// The setting ORVANTA_BACKUPS_KEEP: empty for the rule above; "off" or "all" (also "aus",
// "alle") keeps every backup; otherwise "last=N", "daily=N", "monthly=N" separated by commas
// and/or blanks, each replacing its default (at least 1 for last, at least 0 for the others).
// Anything else gives the German message naming the value and nothing is deleted.
struct BackupRetentionSetting {
    BackupRetention rule;
    std::string error;  // not empty: the value could not be read; rule keeps everything
};
BackupRetentionSetting parse_backup_retention(std::string_view text);
BackupRetentionSetting backup_retention_setting();

// A backup file's name taken apart: the local time "YYYYmmdd_HHMMSS" and the running number added
// when two backups fell in one second (0 without). Nothing for a name outside the pattern.
struct BackupName {
    std::string stamp;
    unsigned long long number = 0;
};
std::optional<BackupName> parse_backup_name(std::string_view name);

// The names among `names` that the rule lets go, newest first. `now_stamp` is the local time now
// ("YYYYmmdd_HHMMSS"): backups stamped later (a clock that was put back) stay and do not count;
// `keep` (the backup just written) always stays. Names outside the pattern stay.
std::vector<std::string> backups_to_delete(const std::vector<std::string>& names, const BackupRetention& rule,
                                           std::string_view now_stamp, std::string_view keep = {});

}  // namespace orvanta
