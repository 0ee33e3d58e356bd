/*
 * Gives a file's size as short readable text and its SHA-256 checksum as upper-case hexadecimal;
 * both treat a path that is not a regular file as absent rather than as an error. The checksum
 * streams the file through an OpenSSL digest context in 1 MiB chunks. Any open, read or digest
 * failure raises a translated OrvantaError that names the path relative to the program folder.
 */
#include "build_website/file_facts.hpp"

#include <fmt/format.h>
#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <memory>
#include <vector>

#include "core/error.hpp"
#include "core/paths.hpp"
#include "core/translate.hpp"

namespace orvanta {

namespace fs = std::filesystem;

namespace {

constexpr size_t CHUNK_BYTES = 1048576;

[[noreturn]] void unreadable(const fs::path& path) {
    // TRANSLATORS: {} is a file's path
    throw OrvantaError(trf("Checksum of {} cannot be computed: file not readable.", relative_to_root(path)));
}

}  // namespace

std::string human_size(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return "-";
    const auto bytes = fs::file_size(path, error);
    if (error) return "-";
    // For example, 1023 bytes give "1023 B" and 1536 bytes give "1.5 KB".
    if (bytes < 1024) return fmt::format("{} B", bytes);
    double size = static_cast<double>(bytes) / 1024.0;
    const std::array<const char*, 3> units{"KB", "MB", "GB"};
    size_t unit = 0;
    // Division stops at GB, so 2 TiB shows as "2048.0 GB" rather than moving to a larger unit.
    while (size >= 1024.0 && unit + 1 < units.size()) {
        size /= 1024.0;
        ++unit;
    }
    return fmt::format("{:.1f} {}", size, units[unit]);
}

std::string sha256_if_exists(const fs::path& path) {
    std::error_code error;
    if (!fs::is_regular_file(path, error)) return "";
    std::ifstream file(path, std::ios::binary);
    if (!file) unreadable(path);

    // EVP_MD_CTX_free runs on every exit, including the throws from unreadable.
    const std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1) unreadable(path);
    std::vector<char> chunk(CHUNK_BYTES);
    // The last, short read sets eof and fail, but its gcount bytes are still hashed before the
    // loop ends; an empty file hashes nothing and still gives the digest of empty input.
    while (file) {
        file.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
        const auto count = file.gcount();
        if (count > 0 && EVP_DigestUpdate(context.get(), chunk.data(), static_cast<size_t>(count)) != 1) {
            unreadable(path);
        }
    }
    // bad() separates a real read error from the ordinary end of file that ends the loop.
    if (file.bad()) unreadable(path);
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest.data(), &length) != 1) unreadable(path);
    std::string hex;
    // Each byte becomes two digits, so SHA-256's 32 bytes give 64 characters.
    for (unsigned int i = 0; i < length; ++i) hex += fmt::format("{:02X}", digest[i]);
    return hex;
}

}  // namespace orvanta
