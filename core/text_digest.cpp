/*
 * Hashes the bytes with 64-bit FNV-1a and prints the result as 16 zero-padded lowercase hex
 * digits.
 */
#include "core/text_digest.hpp"

#include <fmt/format.h>

#include <cstdint>

namespace orvanta {

std::string text_digest(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return fmt::format("{:016x}", hash);
}

}  // namespace orvanta
