// SPDX-License-Identifier: MIT
// Reducing a drawn picture to a palette picture.
#pragma once

#include "tools/assettool/image.h"

#include <vector>

namespace dl::assettool {

// Median-cut quantisation of the opaque pixels of `image` (alpha >= 128) to
// exactly `slots.size()` colours, every one of them used by some pixel and no
// two alike; colour k goes to palette index slots[k]. Transparent pixels get
// `transparent_index` with the colour `transparent_colour`; with no
// transparent index the image must be opaque.
IndexedImage quantise(const Image& image, const std::vector<int>& slots, int transparent_index = -1,
                      Argb transparent_colour = 0);

} // namespace dl::assettool
