#include "wamo/answer_scan.hpp"

#include <array>
#include <exception>
#include <string>
#include <unordered_map>

#include "core/json_io.hpp"
#include "wamo/submission_times.hpp"

namespace orvanta {

namespace {

struct NotJson {};     // the text is no JSON
struct FullReader {};  // the text needs the full JSON reader

constexpr int MAX_DEPTH = 256;
constexpr size_t MAX_NUMBER_LENGTH = 300;

using Latest = std::optional<PreciseInstant>;

// Characters that stand for themselves inside a string: printable ASCII but the quote and the
// backslash.
constexpr auto ORDINARY = [] {
    std::array<bool, 256> table{};
    for (int c = 0x20; c < 0x80; ++c) table[static_cast<size_t>(c)] = c != '"' && c != '\\';
    return table;
}();

void take_later(Latest& latest, const Latest& candidate) {
    if (candidate && (!latest || *candidate > *latest)) latest = candidate;
}

class Scanner {
public:
    explicit Scanner(std::string_view text) : text_(text) {}

    Latest document() {
        if (text_.starts_with("\xEF\xBB\xBF")) pos_ = 3;
        skip_space();
        Latest latest;
        if (peek() == '{') {
            latest = top_object();
        } else {
            skip_value();
        }
        skip_space();
        if (pos_ != text_.size()) throw NotJson{};
        return latest;
    }

private:
    char peek() const {
        if (pos_ >= text_.size()) throw NotJson{};
        return text_[pos_];
    }

    void expect(char c) {
        if (peek() != c) throw NotJson{};
        ++pos_;
    }

    void skip_space() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
            ++pos_;
        }
    }

    void enter() {
        if (++depth_ > MAX_DEPTH) throw FullReader{};
    }

    // A string at the current position; its raw content. `plain` tells whether it holds no escape.
    std::string_view string(bool& plain) {
        expect('"');
        const size_t start = pos_;
        plain = true;
        while (true) {
            // Runs of ordinary characters are passed over in one go.
            while (pos_ < text_.size() && ORDINARY[static_cast<unsigned char>(text_[pos_])]) ++pos_;
            if (pos_ >= text_.size()) throw NotJson{};
            const auto c = static_cast<unsigned char>(text_[pos_]);
            if (c == '"') break;
            if (c < 0x20) throw NotJson{};
            if (c >= 0x80) throw FullReader{};  // UTF-8 is checked by the full reader
            if (c == '\\') {
                plain = false;
                ++pos_;
                const char escaped = peek();
                if (escaped == 'u') throw FullReader{};
                if (std::string_view("\"\\/bfnrt").find(escaped) == std::string_view::npos) throw NotJson{};
            }
            ++pos_;
        }
        const std::string_view content = text_.substr(start, pos_ - start);
        ++pos_;
        return content;
    }

    // A string whose content is used: escapes leave it to the full reader.
    std::string_view plain_string() {
        bool plain = true;
        const std::string_view content = string(plain);
        if (!plain) throw FullReader{};
        return content;
    }

    std::string_view key() {
        skip_space();
        const std::string_view name = plain_string();
        skip_space();
        expect(':');
        skip_space();
        return name;
    }

    // After a member or element: true when another one follows, false at the closing bracket.
    bool next(char closing) {
        skip_space();
        const char c = peek();
        ++pos_;
        if (c == ',') return true;
        if (c == closing) return false;
        throw NotJson{};
    }

    // Calls `member(key)` for every member of the object at the current position; `member`
    // reads the value.
    template <typename Member>
    void object(Member member) {
        expect('{');
        enter();
        skip_space();
        if (peek() == '}') {
            ++pos_;
        } else {
            do member(key());
            while (next('}'));
        }
        --depth_;
    }

    template <typename Element>
    void array(Element element) {
        expect('[');
        enter();
        skip_space();
        if (peek() == ']') {
            ++pos_;
        } else {
            do {
                skip_space();
                element();
            } while (next(']'));
        }
        --depth_;
    }

    void number() {
        const size_t start = pos_;
        if (peek() == '-') ++pos_;
        const auto digit = [this](bool from_one) {
            if (pos_ >= text_.size()) return false;
            const char c = text_[pos_];
            return c >= (from_one ? '1' : '0') && c <= '9';
        };
        if (peek() == '0') {
            ++pos_;
        } else if (digit(true)) {
            while (digit(false)) ++pos_;
        } else {
            throw NotJson{};
        }
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            if (!digit(false)) throw NotJson{};
            while (digit(false)) ++pos_;
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) throw FullReader{};
        if (pos_ - start > MAX_NUMBER_LENGTH) throw FullReader{};
    }

    void literal(std::string_view word) {
        if (text_.substr(pos_, word.size()) != word) throw NotJson{};
        pos_ += word.size();
    }

    void skip_value() {
        switch (peek()) {
            case '{':
                object([this](std::string_view) { skip_value(); });
                break;
            case '[':
                array([this] { skip_value(); });
                break;
            case '"': {
                bool plain = true;
                string(plain);
                break;
            }
            case 't':
                literal("true");
                break;
            case 'f':
                literal("false");
                break;
            case 'n':
                literal("null");
                break;
            default:
                number();
        }
    }

    // The answer: the last "found" member decides, as a later key replaces an earlier one.
    Latest top_object() {
        Latest latest;
        object([&](std::string_view name) {
            if (name != "found") {
                skip_value();
                return;
            }
            latest.reset();
            if (peek() == '[') {
                array([&] {
                    if (peek() == '{') {
                        take_later(latest, group());
                    } else {
                        skip_value();
                    }
                });
            } else {
                skip_value();
            }
        });
        return latest;
    }

    // A group: observation line -> entries. A line named twice keeps its last value.
    Latest group() {
        std::unordered_map<std::string_view, Latest> lines;
        object([&](std::string_view line) {
            Latest latest;
            if (peek() == '[') {
                array([&] {
                    if (peek() == '{') {
                        take_later(latest, entry());
                    } else {
                        skip_value();
                    }
                });
            } else {
                skip_value();
            }
            lines.insert_or_assign(line, latest);
        });
        Latest latest;
        for (const auto& [line, value] : lines) take_later(latest, value);
        return latest;
    }

    // An entry: its "submission_id", else its "submission_block_id"; a value that is no text
    // counts as empty, a later key replaces an earlier one.
    Latest entry() {
        std::string_view submission;
        std::string_view block;
        object([&](std::string_view name) {
            const bool is_submission = name == "submission_id";
            if (!is_submission && name != "submission_block_id") {
                skip_value();
                return;
            }
            std::string_view value;
            if (peek() == '"') {
                value = plain_string();
            } else {
                skip_value();
            }
            (is_submission ? submission : block) = value;
        });
        return parse_submission_time(submission.empty() ? block : submission);
    }

    std::string_view text_;
    size_t pos_ = 0;
    int depth_ = 0;
};

}  // namespace

WamoAnswerScan scan_wamo_answer_latest_submission(std::string_view text) {
    try {
        return WamoAnswerScan{true, Scanner(text).document()};
    } catch (const NotJson&) {
        return WamoAnswerScan{};
    } catch (const FullReader&) {
    }
    try {
        return WamoAnswerScan{true, latest_submission_from_wamo_payload(parse_json(text))};
    } catch (const std::exception&) {
        return WamoAnswerScan{};
    }
}

}  // namespace orvanta
