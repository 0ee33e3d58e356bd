/*
 * Wraps PCRE2 compiling and matching: Regex compiles a pattern once with UTF, Unicode properties
 * and invalid-UTF tolerance, then JIT-compiles it. Every search goes through run, which matches
 * with match data and a match context kept per thread and copies the offsets into a Match. A Match
 * keeps only a view of the subject and a pointer to its Regex, so both must outlive it. for_each
 * drives repeated searches, and find_all and replace_all are built on it; any negative result of
 * pcre2_match, a hit resource limit included, is treated as no match.
 */
#include "core/regex.hpp"

#include <pcre2.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace orvanta {

namespace {

// Match data is per thread and grows on demand, so matching allocates nothing in steady state.
struct ThreadMatchData {
    pcre2_match_data* data = nullptr;
    uint32_t pairs = 0;
    ~ThreadMatchData() {
        if (data != nullptr) pcre2_match_data_free(data);
    }
    // Needs one offset pair per capture group plus one for the whole match. The block is replaced
    // only when too small and never holds fewer than 16 pairs: a pattern with 20 groups grows it
    // to 21 pairs, and a later pattern with 3 groups reuses those 21.
    pcre2_match_data* for_code(const pcre2_code* code) {
        uint32_t needed = 0;
        pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &needed);
        needed += 1;
        if (data == nullptr || pairs < needed) {
            if (data != nullptr) pcre2_match_data_free(data);
            pairs = std::max<uint32_t>(needed, 16);
            data = pcre2_match_data_create(pairs, nullptr);
        }
        return data;
    }
};

// Shared by every Regex on the thread, so its offsets hold only until the next match on that
// thread; run copies them out at once for that reason.
thread_local ThreadMatchData match_data;

// A generous JIT stack per thread: the default 32 KiB makes long alternations on large pages
// fail with a stack-limit error, which would read as "no match".
struct ThreadMatchContext {
    pcre2_match_context* context = nullptr;
    pcre2_jit_stack* stack = nullptr;
    ThreadMatchContext() {
        context = pcre2_match_context_create(nullptr);
        // The JIT stack starts at 64 KiB and may grow to 8 MiB.
        stack = pcre2_jit_stack_create(64 * 1024, 8 * 1024 * 1024, nullptr);
        // Assigned only when both were created; otherwise PCRE2 keeps its default JIT stack.
        if (context != nullptr && stack != nullptr) pcre2_jit_stack_assign(context, nullptr, stack);
        // The default limit (10 million steps) ends a lazy ".*?" over a page of about 10 MB
        // with "no match"; linear patterns over any page the MPC serves stay far below this.
        if (context != nullptr) pcre2_set_match_limit(context, 500'000'000);
    }
    ~ThreadMatchContext() {
        if (stack != nullptr) pcre2_jit_stack_free(stack);
        if (context != nullptr) pcre2_match_context_free(context);
    }
};

thread_local ThreadMatchContext match_context;

}  // namespace

// An unset group and an empty capture both give an empty view; has_group tells them apart.
std::string_view Match::group(size_t index) const {
    if (index >= spans_.size() || spans_[index].first == PCRE2_UNSET) return {};
    return subject_.substr(spans_[index].first, spans_[index].second - spans_[index].first);
}

// An unknown name gives an empty view, the same as an unset group.
std::string_view Match::group(std::string_view name) const {
    const int number = regex_->group_number(name);
    if (number < 0) return {};
    return group(static_cast<size_t>(number));
}

bool Match::has_group(size_t index) const { return index < spans_.size() && spans_[index].first != PCRE2_UNSET; }

size_t Match::start(size_t index) const {
    if (!has_group(index)) return std::string_view::npos;
    return spans_[index].first;
}

size_t Match::end(size_t index) const {
    if (!has_group(index)) return std::string_view::npos;
    return spans_[index].second;
}

Regex::Regex(std::string_view pattern, unsigned flags) {
    // PCRE2_MATCH_INVALID_UTF lets subjects with broken UTF-8 be matched instead of failing the
    // match with an error.
    uint32_t options = PCRE2_UTF | PCRE2_UCP | PCRE2_MATCH_INVALID_UTF;
    if (flags & CASELESS) options |= PCRE2_CASELESS;
    if (flags & MULTILINE) options |= PCRE2_MULTILINE;
    if (flags & DOTALL) options |= PCRE2_DOTALL;
    int error = 0;
    PCRE2_SIZE offset = 0;
    code_ = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.data()), pattern.size(), options, &error, &offset,
                          nullptr);
    if (code_ == nullptr) {
        PCRE2_UCHAR message[256];
        pcre2_get_error_message(error, message, sizeof(message));
        // The message carries the error offset within the pattern and the pattern itself.
        throw std::logic_error("invalid regular expression at " + std::to_string(offset) + ": " +
                               reinterpret_cast<const char*>(message) + " in " + std::string(pattern));
    }
    pcre2_jit_compile(code_, PCRE2_JIT_COMPLETE);  // falls back to the interpreter if JIT is unavailable
}

Regex::~Regex() {
    if (code_ != nullptr) pcre2_code_free(code_);
}

std::optional<Match> Regex::run(std::string_view subject, size_t start, unsigned options) const {
    // start equal to the size is allowed, so an empty match at the very end can still be found.
    if (start > subject.size()) return std::nullopt;
    pcre2_match_data* data = match_data.for_code(code_);
    const int rc = pcre2_match(code_, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), start, options,
                               data, match_context.context);
    if (rc < 0) return std::nullopt;  // no match, or a resource limit: treated as no match
    // rc counts the leading offset pairs that were set; spans still get one entry per group of the
    // pattern, and those at or past rc stay PCRE2_UNSET so has_group reports them unset.
    uint32_t captures = 0;
    pcre2_pattern_info(code_, PCRE2_INFO_CAPTURECOUNT, &captures);
    const PCRE2_SIZE* ovector = pcre2_get_ovector_pointer(data);
    Match match;
    match.subject_ = subject;
    match.regex_ = this;
    match.spans_.resize(captures + 1, {PCRE2_UNSET, PCRE2_UNSET});
    for (uint32_t i = 0; i <= captures && i < static_cast<uint32_t>(rc); ++i) {
        match.spans_[i] = {ovector[2 * i], ovector[2 * i + 1]};
    }
    return match;
}

std::optional<Match> Regex::search(std::string_view subject, size_t start) const { return run(subject, start, 0); }

std::optional<Match> Regex::match_at(std::string_view subject, size_t start) const {
    return run(subject, start, PCRE2_ANCHORED);
}

bool Regex::full_match(std::string_view subject) const {
    return run(subject, 0, PCRE2_ANCHORED | PCRE2_ENDANCHORED).has_value();
}

void Regex::for_each(std::string_view subject, const std::function<bool(const Match&)>& callback) const {
    size_t pos = 0;
    while (pos <= subject.size()) {
        auto match = run(subject, pos, 0);
        if (!match) break;
        if (!callback(*match)) break;
        const size_t end = match->end();
        // After an empty match the search moves on by one whole UTF-8 character, skipping
        // continuation bytes of the form 10xxxxxx: an empty match at 3 before a two-byte character
        // at 3 and 4 moves pos to 5.
        if (end == match->start()) {
            // Empty match: step over one whole character.
            if (end >= subject.size()) break;
            size_t next = end + 1;
            while (next < subject.size() && (static_cast<unsigned char>(subject[next]) & 0xC0) == 0x80) ++next;
            pos = next;
        } else {
            // After a non-empty match the next search starts right at its end, so matches never
            // overlap.
            pos = end;
        }
    }
}

std::vector<Match> Regex::find_all(std::string_view subject) const {
    std::vector<Match> matches;
    for_each(subject, [&](const Match& m) {
        matches.push_back(m);
        return true;
    });
    return matches;
}

// copied is the end of the last match; the text between matches is copied unchanged, and whatever
// follows the last match is appended after the walk.
std::string Regex::replace_all(std::string_view subject,
                               const std::function<std::string(const Match&)>& replacement) const {
    std::string out;
    out.reserve(subject.size());
    size_t copied = 0;
    for_each(subject, [&](const Match& m) {
        out.append(subject.substr(copied, m.start() - copied));
        out += replacement(m);
        copied = m.end();
        return true;
    });
    out.append(subject.substr(copied));
    return out;
}

// The replacement is inserted literally; group references in it are not expanded.
std::string Regex::replace_all(std::string_view subject, std::string_view replacement) const {
    return replace_all(subject, [&](const Match&) { return std::string(replacement); });
}

// PCRE2 returns a negative error code for an unknown name; it is folded into -1, which the named
// Match::group checks for.
int Regex::group_number(std::string_view name) const {
    const std::string key(name);
    const int number = pcre2_substring_number_from_name(code_, reinterpret_cast<PCRE2_SPTR>(key.c_str()));
    return number < 0 ? -1 : number;
}

}  // namespace orvanta
