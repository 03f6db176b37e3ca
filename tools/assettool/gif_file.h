// SPDX-License-Identifier: MIT
// GIF89a stills with one transparent palette index, as the sprites use them.
#pragma once

#include "tools/assettool/image.h"

#include <vector>

namespace dl::assettool {

// A 256-entry global table, one graphic control extension naming the
// transparent index, one full-size image; no other extension.
Bytes encode_gif(const IndexedImage& image);

// A looping animation, each frame with its own colour table; for previews.
Bytes encode_animation(const std::vector<IndexedImage>& frames,
                       const std::vector<int>& delays_centiseconds);

} // namespace dl::assettool
