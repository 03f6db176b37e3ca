// SPDX-License-Identifier: MIT
// Every picture, cursor and icon the game carries, one constant for each file
// of the manifest (game/manifest.def). A description names the asset it
// shows, such as `assets::room_background`; the bytes are the whole image
// files, built into the program, and nothing is read from disk.
#pragma once

#include "formats/picture.h"

#include <span>

namespace dl::game {

namespace assets {
#define DL_ASSET(symbol, kind, name) extern const formats::Asset symbol;
#include "game/manifest.def"
#undef DL_ASSET
} // namespace assets

// Every asset, in the manifest's order.
std::span<const formats::Asset* const> catalogue();

} // namespace dl::game
