// SPDX-License-Identifier: MIT
#include "game/catalogue.h"

// The files' bytes, generated into the build.
namespace dl::game::embedded {
#define DL_ASSET(symbol, kind, name) extern const std::span<const std::uint8_t> symbol;
#include "game/manifest.def"
#undef DL_ASSET
} // namespace dl::game::embedded

namespace dl::game {

// The header's extern declarations give these constants external linkage, which a const at
// namespace scope otherwise lacks.
#define DL_ASSET(symbol, kind, name)                                                               \
    const formats::Asset assets::symbol{name, formats::AssetKind::kind, embedded::symbol};
#include "game/manifest.def"
#undef DL_ASSET

std::span<const formats::Asset* const> catalogue() {
    // Static because the returned span only refers to this array. It holds addresses, so an entry
    // can be matched against `&assets::` constants.
    static const formats::Asset* const every_asset[] = {
#define DL_ASSET(symbol, kind, name) &assets::symbol,
#include "game/manifest.def"
#undef DL_ASSET
    };
    return every_asset;
}

} // namespace dl::game
