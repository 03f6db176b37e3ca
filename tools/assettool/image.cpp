// SPDX-License-Identifier: MIT
#include "tools/assettool/image.h"

namespace dl::assettool {

Image IndexedImage::to_image() const {
    Image out(width, height);
    for (std::size_t i = 0; i < indices.size(); ++i)
        out.pixels[i] = indices[i] == transparent_index ? 0 : (palette[indices[i]] | 0xFF000000u);
    return out;
}

} // namespace dl::assettool
