// SPDX-License-Identifier: MIT
// Windows cursor (CUR) and icon (ICO) files holding one 32 x 32 image.
#pragma once

#include "tools/assettool/image.h"

namespace dl::assettool {

struct CursorOptions {
    int hotspot_x = 0;
    int hotspot_y = 0;
    int directory_colour_count = 16; // what the directory entry claims
    bool header_states_image_size = false;
};

// `image` uses indices of the standard 16-colour palette; its transparent
// index (16 or more, so that opaque black stays distinct) marks the pixels
// that the AND mask lets the screen show through.
Bytes encode_cursor(const IndexedImage& image, const CursorOptions& options);

// An opaque 256-colour icon.
Bytes encode_icon(const IndexedImage& image);

// The 16 colours that 4-bit Windows bitmaps use by convention.
extern const std::array<Argb, 16> standard_16_colours;

} // namespace dl::assettool
