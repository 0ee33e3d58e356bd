/*
 * Holds one field's value as a variant (absent, null, bool, signed, unsigned, double, string or
 * other JSON) together with a place number. The place is drawn from a process-wide counter when a
 * value is filled in, and reset to 0 by clear. from_json picks the matching alternative; the
 * readers (text, real, whole, flag, zero_like, json) turn the stored alternative back into plain
 * values or JSON.
 */
#include "core/field_value.hpp"

#include <atomic>

#include "core/json_numbers.hpp"

namespace orvanta {

// The counter starts at 0 and the first call gives 1, so 0 is left for a cleared value.
std::uint64_t FieldValue::next_place() {
    // One count for every object in the process: places only need to rise, and an object copied
    // to another thread keeps its order.
    static std::atomic<std::uint64_t> last{0};
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

FieldValue FieldValue::from_json(const Json& value) {
    switch (value.type()) {
        case Json::value_t::null:
            return FieldValue(nullptr);
        case Json::value_t::boolean:
            return FieldValue(value.get<bool>());
        case Json::value_t::number_integer:
            return FieldValue(value.get<std::int64_t>());
        case Json::value_t::number_unsigned:
            return FieldValue(value.get<std::uint64_t>());
        case Json::value_t::number_float:
            return FieldValue(value.get<double>());
        case Json::value_t::string:
            return FieldValue(value.get<std::string>());
        // Arrays, objects and any other JSON kind go through assign on a fresh value.
        default: {
            FieldValue kept;
            return kept.assign(value);
        }
    }
}

// A value that is already present keeps its place when overwritten; only one that was empty draws
// a new place. An absent `other` empties this value and resets its place to 0.
void FieldValue::take(const FieldValue& other) {
    if (!other.present()) {
        clear();
        return;
    }
    if (!present()) place_ = next_place();
    value_ = other.value_;
}

void FieldValue::clear() {
    value_ = std::monostate{};
    place_ = 0;
}

bool FieldValue::is_number() const {
    return std::holds_alternative<std::int64_t>(value_) || std::holds_alternative<std::uint64_t>(value_) ||
           std::holds_alternative<double>(value_);
}

bool FieldValue::flag() const {
    const bool* value = std::get_if<bool>(&value_);
    return value != nullptr && *value;
}

std::optional<std::string> FieldValue::text() const {
    if (const std::string* value = std::get_if<std::string>(&value_)) return *value;
    return std::nullopt;
}

// Goes through the JSON form, so how each alternative reads as a number is decided by json_real.
std::optional<double> FieldValue::real() const {
    return present() ? json_real(json()) : std::nullopt;
}

std::optional<long> FieldValue::whole() const {
    return present() ? json_whole(json()) : std::nullopt;
}

bool FieldValue::zero_like() const {
    return std::visit(
        [](const auto& value) {
            using T = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<T, std::monostate> || std::is_same_v<T, std::nullptr_t>) {
                return true;
            } else if constexpr (std::is_same_v<T, bool>) {
                return !value;
            } else if constexpr (std::is_same_v<T, std::string>) {
                return value.empty();
            } else if constexpr (std::is_same_v<T, Json>) {
                // A held JSON value never counts as zero-like, even when it is empty.
                return false;
            } else {
                return value == 0;
            }
        },
        value_);
}

Json FieldValue::json() const {
    return std::visit(
        [](const auto& value) -> Json {
            using T = std::decay_t<decltype(value)>;
            // An absent value and a stored null both give JSON null.
            if constexpr (std::is_same_v<T, std::monostate>) {
                return Json(nullptr);
            } else {
                return Json(value);
            }
        },
        value_);
}

}  // namespace orvanta
