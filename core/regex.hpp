#pragma once
// A small PCRE2 wrapper: compiled once (JIT where available), UTF and Unicode properties on,
// safe on invalid UTF-8 (such bytes never match). Patterns are static objects in the parsers:
//   static const Regex issued(R"(Issued\s+(\d{4}))");
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct pcre2_real_code_8;

namespace orvanta {

class Match {
public:
    // Group 0 is the whole match; an unset group gives an empty view and has_group false.
    std::string_view group(size_t index = 0) const;
    std::string_view group(std::string_view name) const;
    bool has_group(size_t index) const;
    size_t start(size_t index = 0) const;  // byte offset in the subject; npos when unset
    size_t end(size_t index = 0) const;
    size_t group_count() const { return spans_.size(); }

private:
    friend class Regex;
    std::string_view subject_;
    std::vector<std::pair<size_t, size_t>> spans_;
    const class Regex* regex_ = nullptr;
};

class Regex {
public:
    enum Flags : unsigned {
        NONE = 0,
        CASELESS = 1u << 0,
        MULTILINE = 1u << 1,  // ^ and $ at line starts and ends
        DOTALL = 1u << 2,     // . matches line breaks
    };

    explicit Regex(std::string_view pattern, unsigned flags = NONE);
    ~Regex();
    Regex(const Regex&) = delete;
    Regex& operator=(const Regex&) = delete;

    // First match at or after byte offset `start`.
    std::optional<Match> search(std::string_view subject, size_t start = 0) const;
    // Match anchored at `start` (the whole pattern must begin there).
    std::optional<Match> match_at(std::string_view subject, size_t start = 0) const;
    // Whole subject must match.
    bool full_match(std::string_view subject) const;
    bool contains(std::string_view subject) const { return search(subject).has_value(); }

    // Every non-overlapping match in order; the callback may stop the walk by returning false.
    void for_each(std::string_view subject, const std::function<bool(const Match&)>& callback) const;
    std::vector<Match> find_all(std::string_view subject) const;

    // Replaces every match by the callback's text.
    std::string replace_all(std::string_view subject, const std::function<std::string(const Match&)>& replacement) const;
    std::string replace_all(std::string_view subject, std::string_view replacement) const;

    int group_number(std::string_view name) const;

private:
    std::optional<Match> run(std::string_view subject, size_t start, unsigned options) const;
    pcre2_real_code_8* code_ = nullptr;
};

}  // namespace orvanta
