#include "core/json_io.hpp"

#include <algorithm>
#include <functional>
#include <unordered_map>
#include <vector>

#include "core/file_io.hpp"
#include "core/translate.hpp"

namespace orvanta {

std::string dump_pretty(const Json& value) {
    return value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
}

namespace {

void dump_sorted(const Json& value, std::string& out) {
    if (value.is_object()) {
        std::vector<const std::string*> keys;
        keys.reserve(value.size());
        for (auto it = value.begin(); it != value.end(); ++it) keys.push_back(&it.key());
        std::sort(keys.begin(), keys.end(), [](const std::string* a, const std::string* b) { return *a < *b; });
        out += '{';
        bool first = true;
        for (const std::string* key : keys) {
            if (!first) out += ", ";
            first = false;
            out += Json(*key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            out += ": ";
            dump_sorted(value.at(*key), out);
        }
        out += '}';
    } else if (value.is_array()) {
        out += '[';
        bool first = true;
        for (const auto& item : value) {
            if (!first) out += ", ";
            first = false;
            dump_sorted(item, out);
        }
        out += ']';
    } else {
        out += value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
}

}  // namespace

std::string dump_sorted_line(const Json& value) {
    std::string out;
    dump_sorted(value, out);
    return out;
}

namespace {

struct TooDeep {};

// Builds the tree of a JSON text from the reader's events. Against the library's own builder it
// stops at JSON_MAX_DEPTH, and it finds a repeated key through a hash index once an object has
// many members, so an object with thousands of keys costs linear time, not quadratic.
class TreeBuilder {
public:
    explicit TreeBuilder(Json& root) : root_(root) {}

    bool null() { return put(Json(nullptr)); }
    bool boolean(bool value) { return put(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return put(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return put(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return put(Json(value)); }
    bool string(Json::string_t& value) { return put(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return put(Json::binary(std::move(value))); }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_object() { return close(); }
    bool end_array() { return close(); }

    bool key(Json::string_t& name) {
        key_ = std::move(name);
        return true;
    }

    [[noreturn]] bool parse_error(std::size_t position, const std::string&, const Json::exception& error) {
        if (const auto* syntax = dynamic_cast<const Json::parse_error*>(&error)) throw *syntax;
        // A number beyond the range of a double: reported as bad syntax like every other fault.
        throw Json::parse_error::create(101, position, error.what(), nullptr);
    }

private:
    using Members = Json::object_t::Container;

    // Objects with more members find a repeated name through an index, so that a hostile object of
    // many thousand members is not read in quadratic time.
    static constexpr size_t INDEX_FROM = 64;
    static constexpr size_t RESERVE_AT_MOST = 256;

    struct Open {
        Json* value;
        size_t first_hash;                               // where this object's name hashes start
        std::unordered_map<std::string, size_t> index;  // member name -> place, once built
    };

    bool put(Json&& value) {
        slot() = std::move(value);
        return true;
    }

    bool open(Json&& container) {
        Json& placed = slot();
        placed = std::move(container);
        if (open_.size() >= JSON_MAX_DEPTH) throw TooDeep{};
        // Siblings mostly share their shape (the records of a cache file): room for as many
        // members or elements as the last closed container at this depth had.
        const size_t depth = open_.size();
        if (depth < last_sizes_.size()) {
            const size_t room = std::min(last_sizes_[depth], RESERVE_AT_MOST);
            if (placed.is_object()) {
                placed.get_ref<Json::object_t&>().reserve(room);
            } else {
                placed.get_ref<Json::array_t&>().reserve(room);
            }
        }
        open_.push_back(Open{&placed, key_hashes_.size(), {}});
        return true;
    }

    template <typename Container>
    static void give_back_room(Container& container) {
        if (container.capacity() > 2 * container.size() + 8) container.shrink_to_fit();
    }

    bool close() {
        const size_t depth = open_.size() - 1;
        if (last_sizes_.size() <= depth) last_sizes_.resize(depth + 1, 0);
        Json& closed = *open_.back().value;
        last_sizes_[depth] = closed.size();
        // A container much smaller than its sibling gives back the room it did not use.
        if (closed.is_object()) {
            give_back_room(closed.get_ref<Json::object_t&>());
        } else {
            give_back_room(closed.get_ref<Json::array_t&>());
        }
        key_hashes_.resize(open_.back().first_hash);
        open_.pop_back();
        return true;
    }

    // Where the next value goes: the root, a new element, or the member named by the last key
    // (a repeated key keeps its place and takes the new value). In smaller objects a repeated key
    // is found by the hashes of the member names, kept on one stack for all open objects: no copy
    // of a name and no allocation per object.
    Json& slot() {
        if (open_.empty()) return root_;
        Open& top = open_.back();
        if (top.value->is_array()) {
            top.value->get_ref<Json::array_t&>().emplace_back();
            return top.value->get_ref<Json::array_t&>().back();
        }
        Members& members = top.value->get_ref<Json::object_t&>();
        if (members.size() < INDEX_FROM) {
            const size_t hash = std::hash<std::string>{}(key_);
            for (size_t i = top.first_hash; i < key_hashes_.size(); ++i) {
                if (key_hashes_[i] == hash && members[i - top.first_hash].first == key_) {
                    return members[i - top.first_hash].second;
                }
            }
            key_hashes_.push_back(hash);
        } else {
            if (top.index.empty()) {
                for (size_t i = 0; i < members.size(); ++i) top.index.emplace(members[i].first, i);
            }
            const auto [place, added] = top.index.try_emplace(key_, members.size());
            if (!added) return members[place->second].second;
        }
        members.emplace_back(std::move(key_), Json());
        return members.back().second;
    }

    Json& root_;
    std::vector<Open> open_;
    std::vector<size_t> key_hashes_;
    std::vector<size_t> last_sizes_;  // per depth: members or elements of the last closed one
    std::string key_;
};

// The byte (counted from 1, as the reader counts) at which the text first opens more than
// JSON_MAX_DEPTH arrays and objects; 0 when it never does.
size_t too_deep_position(std::string_view text) {
    size_t depth = 0;
    bool in_string = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (in_string) {
            if (c == '\\') {
                ++i;
            } else if (c == '"') {
                in_string = false;
            }
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > JSON_MAX_DEPTH) return i + 1;
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return 0;
}

}  // namespace

Json parse_json(std::string_view text) {
    // The library's reader takes a NUL byte for the end of the text and would accept whatever
    // follows it; no JSON text holds one.
    if (const size_t nul = text.find('\0'); nul != std::string_view::npos) {
        throw Json::parse_error::create(101, nul + 1, tr("NUL byte in the text"), nullptr);
    }
    Json root;
    TreeBuilder builder(root);
    try {
        Json::sax_parse(text.begin(), text.end(), &builder);
    } catch (const TooDeep&) {
        throw Json::parse_error::create(
            101, too_deep_position(text),
            trf("nesting deeper than {} levels", JSON_MAX_DEPTH), nullptr);
    }
    return root;
}

Json read_json_file(const std::filesystem::path& path) { return parse_json(read_file_bytes(path)); }

void write_json_file(const std::filesystem::path& path, const Json& value) {
    write_file_atomic(path, dump_pretty(value));
}

}  // namespace orvanta
