#pragma once
// The frame that every HTML report of the program shares: one style sheet, one way of naming
// report files, and links to local files that mark the missing ones.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvanta {

// The style sheet of every report page.
inline constexpr std::string_view REPORT_STYLE_SHEET =
    "body{font-family:Segoe UI,Arial,sans-serif;margin:24px;color:#17212b;background:#f7f8fa}"
    "h1{font-size:22px;margin:0 0 18px}h2{font-size:17px;margin:26px 0 8px}"
    "table{border-collapse:collapse;background:white}"
    "th,td{border:1px solid #ccd3da;padding:5px 7px;vertical-align:top}th{background:#eef2f6}"
    "td.num{text-align:right}a{color:#075a9c}.missing{color:#a33}"
    "pre{background:white;border:1px solid #ccd3da;padding:12px;overflow:auto}";

// reports/{name}.html below the program folder; every run of characters other than A-Z, a-z,
// 0-9, "_", "." and "-" becomes one "_", "_" is stripped from both ends, "report" stands in for
// nothing ("WAMO Berichte!" -> reports/WAMO_Berichte.html).
std::filesystem::path html_report_path(std::string_view name);

// The path relative to the program folder (both fully resolved) with the platform's separator;
// a path outside the program folder as it is.
std::string display_path(const std::filesystem::path& path);

// The file URI of a path, fully resolved: file:///tmp/a%20b.html (file:///C:/... on Windows).
std::string file_uri(const std::filesystem::path& path);
// The same for a path that is resolved already (nothing is looked up).
std::string file_uri_of_resolved(const std::filesystem::path& resolved_path);

// A link to a local file or folder. The shown text is the label, or display_path of the path
// when there is no label. An existing path gives <a href="{file URI}">{text}</a>; a missing one
// <span class="missing">{text} fehlt</span>. Texts and URI are escaped.
std::string html_file_link(const std::filesystem::path& path, const std::optional<std::string>& label = std::nullopt);

// What one look at a path tells: whether it exists (links followed), whether it is a link itself,
// and for a plain file (links followed) its modification time.
struct PathProbe {
    bool exists = false;
    bool is_link = false;
    bool is_directory = false;
    std::optional<std::filesystem::file_time_type> file_modified;
};

// html_file_link for many paths in a few folders, as a report over all records needs it: each
// folder is resolved once, a path is looked at once (probe), and a path that is a link itself is
// resolved on its own. Gives exactly what html_file_link gives.
class FileLinker {
public:
    PathProbe probe(const std::filesystem::path& path) const;
    std::string link(const std::filesystem::path& path, const PathProbe& probe, const std::string& label);

private:
    std::filesystem::path resolved_folder(const std::filesystem::path& folder);
    std::vector<std::pair<std::filesystem::path, std::filesystem::path>> folders_;
};

// The whole page: doctype, html lang=de, meta charset, title, style sheet, and the body under
// an h1 heading of the title. The title is escaped; the body is inserted as it is (the reports
// escape their own texts).
std::string html_page(std::string_view title, std::string_view body);

// Writes html_page(title, body) to the file in UTF-8 (atomically, folders created) and gives
// the path.
std::filesystem::path write_html_report(const std::filesystem::path& path, std::string_view title,
                                        std::string_view body);

}  // namespace orvanta
