#include "formatting/html_report.hpp"

#include <fmt/format.h>

#include <system_error>

#include "core/file_io.hpp"
#include "core/paths.hpp"
#include "core/text.hpp"

namespace orvanta {

namespace {

bool is_plain_name_char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '-';
}

std::string clean_report_name(std::string_view name) { return clean_name(name, "report"); }

// The path with links and "." and ".." resolved as far as it exists; the rest as written.
std::filesystem::path resolved(const std::filesystem::path& path) {
    std::error_code error;
    std::filesystem::path result = std::filesystem::weakly_canonical(std::filesystem::absolute(path, error), error);
    if (error) return std::filesystem::absolute(path).lexically_normal();
    return result;
}

}  // namespace

std::filesystem::path html_report_path(std::string_view name) {
    return at_root(REPORT_DIR) / (clean_report_name(name) + ".html");
}

std::string display_path(const std::filesystem::path& path) {
    const std::filesystem::path root = resolved(program_root());
    std::filesystem::path relative = resolved(path).lexically_relative(root);
    if (relative.empty() || *relative.begin() == "..") return path.string();
    return relative.make_preferred().string();
}

std::string file_uri(const std::filesystem::path& path) {
    std::string text = resolved(path).generic_string();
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
            uri += fmt::format("%{:02X}", static_cast<unsigned char>(c));
        }
    }
    return uri;
}

std::string html_file_link(const std::filesystem::path& path, const std::optional<std::string>& label) {
    const std::string shown = label && !label->empty() ? *label : display_path(path);
    std::error_code error;
    if (std::filesystem::exists(path, error)) {
        return fmt::format("<a href=\"{}\">{}</a>", html_escape(file_uri(path)), html_escape(shown));
    }
    return fmt::format("<span class=\"missing\">{} fehlt</span>", html_escape(shown));
}

std::string html_page(std::string_view title, std::string_view body) {
    const std::string escaped = html_escape(title);
    return fmt::format(
        "<!doctype html><html lang=\"de\"><meta charset=\"utf-8\"><title>{0}</title><style>{1}</style>"
        "<body><h1>{0}</h1>{2}</body></html>",
        escaped, REPORT_STYLE_SHEET, body);
}

std::filesystem::path write_html_report(const std::filesystem::path& path, std::string_view title,
                                        std::string_view body) {
    write_file_atomic(path, html_page(title, body));
    return path;
}

}  // namespace orvanta
