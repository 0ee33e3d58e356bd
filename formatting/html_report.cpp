/*
 * Builds the shared parts of the HTML reports: file paths under the reports folder, paths shown
 * relative to the program folder, percent-encoded file URIs, links that mark missing files, and
 * the whole page around a body. FileLinker gives the same links as html_file_link but resolves
 * each folder only once. Call probe once per path, then pass that probe to link.
 */
#include "formatting/html_report.hpp"

#include <fmt/format.h>
#include <sys/stat.h>

#include <chrono>
#include <system_error>

#include "core/file_io.hpp"
#include "core/language.hpp"
#include "core/paths.hpp"
#include "core/text.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace {

// TRANSLATORS: a link to a file that is not there; {} is the file.
constexpr const char* MISSING_FILE_TEXT = N_("{} missing");

}  // namespace

namespace {

// The characters a file URI keeps as they are, besides "~" and "/".
bool is_plain_name_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '-';
}

std::string clean_report_name(std::string_view name) { return clean_name(name, "report"); }

// The path with links and "." and ".." resolved as far as it exists; the rest as written.
std::filesystem::path resolved(const std::filesystem::path& path) {
    std::error_code error;
    // weakly_canonical resolves the leading part of the path that exists. Any error falls back to
    // a purely lexical normal form, which follows no links.
    std::filesystem::path result = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    if (error) return std::filesystem::absolute(path).lexically_normal();
    return result;
}

}  // namespace

std::filesystem::path html_report_path(std::string_view name) {
    // Text with nothing left after cleaning gets the name "report", so "!!" gives
    // reports/report.html.
    return at_root(REPORT_DIR) / (clean_report_name(name) + ".html");
}

std::string display_path(const std::filesystem::path& path) {
    const std::filesystem::path root = resolved(program_root());
    std::filesystem::path relative = resolved(path).lexically_relative(root);
    // lexically_relative gives empty text when the paths cannot be related, as with different
    // drive roots. It gives a leading ".." when the path lies outside the root. Both cases show
    // the path as passed in.
    if (relative.empty() || *relative.begin() == "..") return path.string();
    return relative.make_preferred().string();
}

std::string file_uri(const std::filesystem::path& path) { return file_uri_of_resolved(resolved(path)); }

std::string file_uri_of_resolved(const std::filesystem::path& resolved_path) {
    std::string text = resolved_path.generic_string();
    std::string uri = "file://";
    size_t start = 0;
    // A drive letter stays as written: file:///C:/...
    if (text.size() >= 2 && text[1] == ':') {
        uri += '/';
        uri += text.substr(0, 2);
        start = 2;
    }
    for (size_t i = start; i < text.size(); ++i) {
        const char c = text[i];
        if (is_plain_name_char(c) || c == '~' || c == '/') {
            uri += c;
        } else {
            // Each other byte is encoded alone, so a blank becomes %20 and each byte of a UTF-8
            // character gets its own escape.
            uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        }
    }
    return uri;
}

std::string html_file_link(const std::filesystem::path& path, const std::optional<std::string>& label) {
    const std::string shown = label && !label->empty() ? *label : display_path(path);
    std::error_code error;
    // An error while checking counts as missing, as does a dangling link.
    if (std::filesystem::exists(path, error)) {
        return fmt::format("<a href=\"{}\">{}</a>", html_escape(file_uri(path)), html_escape(shown));
    }
    return fmt::format("<span class=\"missing\">{}</span>", trf(MISSING_FILE_TEXT, html_escape(shown)));
}

PathProbe FileLinker::probe(const std::filesystem::path& path) const {
    PathProbe probe;
    struct stat info {};
    // lstat looks at the path itself without following a link; failure leaves every field false.
    if (::lstat(path.c_str(), &info) != 0) return probe;
    if (S_ISLNK(info.st_mode)) {
        probe.is_link = true;
        if (::stat(path.c_str(), &info) != 0) return probe;  // a dangling link counts as missing
    }
    probe.exists = true;
    probe.is_directory = S_ISDIR(info.st_mode);
    if (S_ISREG(info.st_mode)) {
        // The seconds and nanoseconds of st_mtim become the file clock's time point by way of
        // system time.
        const auto since_epoch = std::chrono::seconds{info.st_mtim.tv_sec} + std::chrono::nanoseconds{info.st_mtim.tv_nsec};
        probe.file_modified = std::filesystem::file_time_type::clock::from_sys(
            std::chrono::sys_time<std::chrono::nanoseconds>(since_epoch));
    }
    return probe;
}

std::filesystem::path FileLinker::resolved_folder(const std::filesystem::path& folder) {
    // Linear search over the folders this linker has seen; folders_ only grows.
    for (const auto& [known, resolved_path] : folders_) {
        if (known == folder) return resolved_path;
    }
    folders_.emplace_back(folder, resolved(folder));
    return folders_.back().second;
}

std::string FileLinker::link(const std::filesystem::path& path, const PathProbe& probe, const std::string& label) {
    const std::string shown = label.empty() ? display_path(path) : label;
    if (!probe.exists) return fmt::format("<span class=\"missing\">{}</span>", trf(MISSING_FILE_TEXT, html_escape(shown)));
    const std::filesystem::path absolute = std::filesystem::absolute(path).lexically_normal();
    const bool plain_name = absolute.has_filename() && absolute.filename() != "." && absolute.filename() != "..";
    const std::filesystem::path target =
        probe.is_link || !plain_name ? resolved(path) : resolved_folder(absolute.parent_path()) / absolute.filename();
    return fmt::format("<a href=\"{}\">{}</a>", html_escape(file_uri_of_resolved(target)), html_escape(shown));
}

std::string html_page(std::string_view title, std::string_view body) {
    const std::string escaped = html_escape(title);
    // {0} appears twice: once in the title element and once in the h1 heading.
    return fmt::format(
        "<!doctype html><html lang=\"{3}\"><meta charset=\"utf-8\"><title>{0}</title><style>{1}</style>"
        "<body><h1>{0}</h1>{2}</body></html>",
        escaped, REPORT_STYLE_SHEET, body, language_code(current_language()));
}

std::filesystem::path write_html_report(const std::filesystem::path& path, std::string_view title,
                                        std::string_view body) {
    write_file_atomic(path, html_page(title, body));
    return path;
}

}  // namespace orvanta
