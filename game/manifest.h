// SPDX-License-Identifier: MIT
// The manifest of the game's picture files, as the build-time tools and the
// checks of the written files read it.
#pragma once

#include "formats/picture.h"

#include <string>
#include <string_view>

namespace dl::game {

struct ManifestEntry {
    std::string_view symbol;
    formats::AssetKind kind;
    std::string_view name;

    // The file the asset tool writes: the symbol and the kind's extension.
    std::string file() const;
};

inline constexpr ManifestEntry manifest[] = {
#define DL_ASSET(symbol, kind, name) {#symbol, formats::AssetKind::kind, name},
#include "game/manifest.def"
#undef DL_ASSET
};

inline constexpr std::string_view file_extension(formats::AssetKind kind) {
    switch (kind) {
    case formats::AssetKind::jpeg:
        return ".jpg";
    case formats::AssetKind::gif:
        return ".gif";
    case formats::AssetKind::cursor:
        return ".cur";
    case formats::AssetKind::icon:
        return ".ico";
    }
    return "";
}

inline std::string ManifestEntry::file() const {
    return std::string(symbol) + std::string(file_extension(kind));
}

} // namespace dl::game
