/*
 * Every call of refresh_cache throws an OrvantaError and returns no cache contents.
 */
#include "analysis/refresh.hpp"

#include "core/error.hpp"

namespace orvanta {

CacheContents refresh_cache(const RefreshOptions&) {
    throw OrvantaError("Die Aktualisierung ist in dieser Installation noch nicht verfuegbar.");
}

}  // namespace orvanta
