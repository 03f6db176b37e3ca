// SPDX-License-Identifier: MIT
// The text format in which the sprites and cursors are drawn by hand.
//
//   # comment lines and blank lines are ignored above "pixels"
//   colour <char> <palette index> #RRGGBB [transparent]
//   ...
//   pixels
//   <one line per pixel row, one character per pixel>
//
// Every row must be as long as the first; every character must have a colour line.
#pragma once

#include "tools/assettool/image.h"

#include <filesystem>
#include <string_view>

namespace dl::assettool {

IndexedImage parse_pixel_map(std::string_view text, std::string_view source_name);
IndexedImage load_pixel_map(const std::filesystem::path& file);

} // namespace dl::assettool
