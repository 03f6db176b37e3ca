#include "game/catalogue.h"

namespace dl::assets {

namespace embedded {
#define DL_ASSET(symbol, kind, name) extern const std::span<const std::uint8_t> symbol;
#include "game/manifest.def"
#undef DL_ASSET
} // namespace embedded

#define DL_ASSET(symbol, kind, name)                                                               \
    const formats::Asset symbol{name, formats::AssetKind::kind, embedded::symbol};
#include "game/manifest.def"
#undef DL_ASSET

std::span<const formats::Asset* const> catalogue() {
    static const formats::Asset* const assets[] = {
#define DL_ASSET(symbol, kind, name) &symbol,
#include "game/manifest.def"
#undef DL_ASSET
    };
    return assets;
}

} // namespace dl::assets
