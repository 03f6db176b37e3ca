// Every picture, cursor and icon the game carries, by the window, control and
// property that own it. The bytes are the whole image files, built into the
// program; nothing is read from disk.
#pragma once

#include "assets/decode/picture.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace dl::assets {

struct CatalogueEntry {
    std::string_view name; // "frmDemo1 background"
    std::string_view window;
    std::string_view control;  // empty for the window's own pictures
    std::string_view property; // "Picture", "Icon" or "MouseIcon"
    AssetKind kind;
    std::span<const std::uint8_t> bytes;
};

// The twenty entries, windows in the order of the window list, within a
// window its own pictures first, then its controls front-most first.
std::span<const CatalogueEntry> catalogue();

// The picture a property holds; nothing when the property is empty.
std::optional<CatalogueEntry> find_asset(std::string_view window, std::string_view control,
                                         std::string_view property);

} // namespace dl::assets
