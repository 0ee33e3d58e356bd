#pragma once
// A short fingerprint of a stored text.
#include <string>
#include <string_view>

namespace orvanta {

// FNV-1a over the bytes as 16 hexadecimal digits: tells one stored text from another (not a
// cryptographic hash).
std::string text_digest(std::string_view text);

}  // namespace orvanta
