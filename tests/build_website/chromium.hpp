#pragma once
// Headless Chromium for the website's tests: loads a driver page over file:// (which reaches the
// site's pages in frames) and gives back what the driver wrote into its <pre id="result">.
#include <fmt/format.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>

namespace orvanta::testing {

inline constexpr const char* CHROMIUM = "/usr/bin/chromium";

inline std::string unescape_text(std::string text) {
    const std::pair<std::string, std::string> references[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&nbsp;", " "}, {"&amp;", "&"}};
    for (const auto& [reference, character] : references) {
        for (size_t at = text.find(reference); at != std::string::npos; at = text.find(reference, at + 1)) {
            text.replace(at, reference.size(), character);
        }
    }
    return text;
}

// The driver page's result after Chromium has loaded it and run its timers for up to
// `virtual_time_ms` of virtual time; empty when Chromium gave none. The browser's own messages
// (console lines included) go to `log` when given.
inline std::string run_in_chromium(const std::filesystem::path& page, const std::filesystem::path& profile,
                                   int virtual_time_ms = 0, const std::filesystem::path& log = {}) {
    const std::string budget = virtual_time_ms > 0 ? fmt::format("--virtual-time-budget={} ", virtual_time_ms) : "";
    const std::string messages =
        log.empty() ? std::string("2>/dev/null") : fmt::format("--enable-logging=stderr --v=0 2>'{}'", log.string());
    const std::string command = fmt::format(
        "timeout 120 {} --headless --no-sandbox --disable-gpu --disable-quic --no-first-run "
        "--disable-background-networking --disable-component-update --disable-sync --allow-file-access-from-files "
        "--user-data-dir='{}' {}--dump-dom 'file://{}' {}",
        CHROMIUM, profile.string(), budget, page.string(), messages);
    std::string dom;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[65536];
        for (size_t read = 0; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) dom.append(buffer, read);
        ::pclose(pipe);
    }
    const std::string open = "<pre id=\"result\">";
    const size_t start = dom.find(open);
    const size_t end = dom.find("</pre>", start);
    if (start == std::string::npos || end == std::string::npos) return {};
    return unescape_text(dom.substr(start + open.size(), end - start - open.size()));
}

}  // namespace orvanta::testing
