#include "game/catalogue.h"

namespace dl::assets {

namespace embedded {
#define DL_ASSET(symbol, kind, name) extern const std::span<const std::uint8_t> symbol;
#include "game/manifest.def"
#undef DL_ASSET
} // namespace embedded

#define DL_ASSET(symbol, kind, name) const Asset symbol{name, AssetKind::kind, embedded::symbol};
#include "game/manifest.def"
#undef DL_ASSET

std::span<const Asset* const> catalogue() {
    static const Asset* const assets[] = {
#define DL_ASSET(symbol, kind, name) &symbol,
#include "game/manifest.def"
#undef DL_ASSET
    };
    return assets;
}

} // namespace dl::assets
