#pragma once
// Named members for the keys of a JSON object the program keeps in its files (the cache file's
// statistics, Find_Orb's result map), so that a misspelt key no longer compiles, while the object
// is written back exactly as it was read: the same keys, in the same order, with the same values.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "core/json_io.hpp"

namespace orvanta {

// The value under one key as the file holds it: missing, null, a flag, a whole number, a real
// number, a text, or (a shape no writer of this program gives, such as a list) the JSON value as
// read. Numbers keep their kind, so 250 and 250.0 are written back as they were read.
//
// A value also remembers the moment its key came into the object (its place): the object lists
// its keys in the order of their places, as a JSON object lists them in the order they were first
// set. Setting a present value keeps its place; setting a missing one gives it a place after every
// place given so far. Copying a value, or a whole object, copies the places with it; `take`
// copies only the value.
class FieldValue {
public:
    FieldValue() = default;
    FieldValue(std::nullptr_t) { assign(nullptr); }
    FieldValue(bool flag) { assign(flag); }
    template <class Whole>
    requires(std::is_integral_v<Whole> && !std::is_same_v<Whole, bool>) FieldValue(Whole number) {
        assign_whole(number);
    }
    FieldValue(double number) { assign(number); }
    FieldValue(std::string text) { assign(std::move(text)); }
    FieldValue(const char* text) { assign(std::string(text)); }

    FieldValue& operator=(std::nullptr_t) { return assign(nullptr); }
    FieldValue& operator=(bool flag) { return assign(flag); }
    template <class Whole>
    requires(std::is_integral_v<Whole> && !std::is_same_v<Whole, bool>) FieldValue& operator=(Whole number) {
        return assign_whole(number);
    }
    FieldValue& operator=(double number) { return assign(number); }
    FieldValue& operator=(std::string text) { return assign(std::move(text)); }
    FieldValue& operator=(const char* text) { return assign(std::string(text)); }

    // The value as a JSON value read it; a list or map is kept as read. Null stands for null.
    static FieldValue from_json(const Json& value);

    // Takes the value of `other` (missing when `other` is missing), keeping this key's place.
    void take(const FieldValue& other);
    // Makes the value missing: the key leaves the object.
    void clear();

    bool present() const { return !std::holds_alternative<std::monostate>(value_); }
    bool is_null() const { return std::holds_alternative<std::nullptr_t>(value_); }
    bool is_flag() const { return std::holds_alternative<bool>(value_); }
    bool is_number() const;
    bool is_text() const { return std::holds_alternative<std::string>(value_); }

    // True only for the flag true.
    bool flag() const;
    // The text, when the value is one.
    std::optional<std::string> text() const;
    // A number, or a text of one, read as a real; nothing otherwise (json_real).
    std::optional<double> real() const;
    // A number, or a text of one, read as a whole number; nothing otherwise or beyond long
    // (json_whole).
    std::optional<long> whole() const;
    // Missing, null, false, 0 or an empty text.
    bool zero_like() const;
    // Present and not zero_like: a value that was really given.
    bool given() const { return present() && !zero_like(); }

    // The JSON value; null when missing.
    Json json() const;

    std::uint64_t place() const { return place_; }

private:
    template <class Whole>
    FieldValue& assign_whole(Whole number) {
        if constexpr (std::is_signed_v<Whole>) {
            return assign(static_cast<std::int64_t>(number));
        } else {
            return assign(static_cast<std::uint64_t>(number));
        }
    }
    template <class T>
    FieldValue& assign(T value) {
        if (!present()) place_ = next_place();
        value_.template emplace<T>(std::move(value));
        return *this;
    }
    static std::uint64_t next_place();

    std::variant<std::monostate, std::nullptr_t, bool, std::int64_t, std::uint64_t, double, std::string, Json> value_;
    std::uint64_t place_ = 0;
};

// A key of the object that the program does not know (written by an older or newer version), kept
// with its value and place so it is written back where it stood.
struct KeptField {
    std::string key;
    FieldValue value;
};

// One named member of a keyed object: its key in the file and the member.
template <class Object>
struct FieldKey {
    const char* key;
    FieldValue Object::*member;
};

// What the functions below need of an object type: a static `fields()` giving every named member
// with its key, and a member `std::vector<KeptField> kept` for the keys not among them.

// The present values of the object with their keys, in the object's order.
template <class Object>
std::vector<std::pair<std::string_view, const FieldValue*>> present_fields(const Object& object) {
    std::vector<std::pair<std::string_view, const FieldValue*>> present;
    for (const FieldKey<Object>& field : Object::fields()) {
        const FieldValue& value = object.*field.member;
        if (value.present()) present.emplace_back(field.key, &value);
    }
    for (const KeptField& kept : object.kept) {
        if (kept.value.present()) present.emplace_back(kept.key, &kept.value);
    }
    std::stable_sort(present.begin(), present.end(),
                     [](const auto& a, const auto& b) { return a.second->place() < b.second->place(); });
    return present;
}

// The value under `key`: a named member, or a kept key (added, missing, when the key is new).
template <class Object>
FieldValue& field_at(Object& object, std::string_view key) {
    for (const FieldKey<Object>& field : Object::fields()) {
        if (key == field.key) return object.*field.member;
    }
    for (KeptField& kept : object.kept) {
        if (kept.key == key) return kept.value;
    }
    return object.kept.emplace_back(KeptField{std::string(key), FieldValue()}).value;
}

// Reads a JSON object (anything else gives an empty object): each key into its member, keys the
// program does not know into `kept`, all in the order read.
template <class Object>
Object read_fields(const Json& json) {
    Object object;
    if (!json.is_object()) return object;
    for (auto it = json.begin(); it != json.end(); ++it) field_at(object, it.key()).take(FieldValue::from_json(*it));
    return object;
}

// The JSON object of the present values, in their order.
template <class Object>
Json fields_json(const Object& object) {
    Json json = Json::object();
    for (const auto& [key, value] : present_fields(object)) json[std::string(key)] = value->json();
    return json;
}

// Sets every present value of `from` into `into`, in `from`'s order: a key `into` holds keeps its
// place, new keys come after its others.
template <class Object>
void take_present(Object& into, const Object& from) {
    for (const auto& [key, value] : present_fields(from)) field_at(into, key).take(*value);
}

// Whether no value is present.
template <class Object>
bool no_fields(const Object& object) {
    return present_fields(object).empty();
}

}  // namespace orvanta
