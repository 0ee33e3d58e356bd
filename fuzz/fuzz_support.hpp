#pragma once
// Shared pieces of the fuzz targets: the input as text, a program folder for the readers that
// take files, and the check of a property that must hold for every input.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace orvanta::fuzz {

inline std::string_view as_text(const uint8_t* data, size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// A temporary program folder, made on the first call; ORVANTA_ROOT points at it for the rest of
// the run and it is removed at exit.
const std::filesystem::path& program_folder();

// Writes `bytes` to `relative` below the program folder, or to an absolute path (folders made as
// needed). Call program_folder() before computing such a path from the program's own functions.
std::filesystem::path put_file(std::string_view relative, std::string_view bytes);

// Stops the run with a message: a property the readers promise does not hold for this input.
[[noreturn]] void property_failed(std::string_view what);

}  // namespace orvanta::fuzz
