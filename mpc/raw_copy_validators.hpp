#pragma once
// The validators (ETag, Last-Modified) the server sent with a page that is fetched on every
// refresh, kept beside the page's raw copy in "<copy>.validators.json", so that the next fetch
// asks for the page only if it changed and a "304 Not Modified" is answered from the copy. The
// file also names the URL and the size and digest of the copy the validators belong to: a copy
// changed or replaced since (or a copy of another URL) is never served for a 304.
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "mpc/http_client.hpp"

namespace orvanta {

struct PageValidators {
    std::string etag;
    std::string last_modified;
    bool empty() const { return etag.empty() && last_modified.empty(); }
    bool operator==(const PageValidators&) const = default;
};

PageValidators validators_of(const HttpResponse& response);

// The request headers that ask for the page only if it changed: If-None-Match, If-Modified-Since.
Headers conditional_headers(const PageValidators& validators);

std::filesystem::path validators_path(const std::filesystem::path& copy);

struct ValidatedCopy {
    std::string text;  // the raw copy
    PageValidators validators;
};

// The raw copy with its validators when both are there and belong together (same URL, the copy as
// it was stored); no value otherwise: missing or damaged files, another URL, a changed copy, no
// validators.
std::optional<ValidatedCopy> validated_copy(const std::filesystem::path& copy, std::string_view url);

// After the copy was written with `text`: keeps the answer's validators beside it (written
// atomically), or removes an older validators file when the answer had none. A validators file
// that cannot be written is passed over: the next fetch then asks without condition.
void store_validators(const std::filesystem::path& copy, std::string_view url, std::string_view text,
                      const PageValidators& validators);

}  // namespace orvanta
