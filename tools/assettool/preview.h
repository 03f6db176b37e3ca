// SPDX-License-Identifier: MIT
// PNG views of the generated pictures, for people to look at.
#pragma once

#include "tools/assettool/image.h"

#include <filesystem>
#include <string>

namespace dl::assettool {

// Transparent pixels show as a grey checkerboard.
Image over_checkerboard(const Image& image);
Image scale_nearest(const Image& image, int factor);
// Draws `sprite` onto `scene` at (left, top), stretched to width x height, transparency by alpha.
void composite(Image& scene, const Image& sprite, int left, int top, int width, int height);
void write_png(const Image& image, const std::filesystem::path& file);
// The picture at 1x and 4x: <stem>.png and <stem>@4x.png.
void write_previews(const Image& image, const std::filesystem::path& directory,
                    const std::string& stem);

} // namespace dl::assettool
