// SPDX-License-Identifier: MIT
// JPEG files in the two styles the game's pictures come in.
#pragma once

#include "tools/assettool/image.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace dl::assettool {

struct EncodedJpeg {
    Bytes bytes;
    int quality_scale;   // libjpeg's linear quality scale; 50 is quality 75, 10 is quality 95
    int chroma_scale;    // the same scale for the chrominance table
    std::size_t padding; // bytes added to reach the target size
};

// JFIF 1.01, 4:2:0, the example Huffman tables, no restart markers. The
// quality is the best whose file fits `target_size`; 0xFF fill bytes before
// the EOI marker make up the rest.
EncodedJpeg encode_camera_jpeg(const Image& image, int dots_per_inch, std::size_t target_size);

// As an image editor saves for the web: JFIF 1.02, 4:4:4, optimised Huffman
// tables, a restart marker after every row of blocks, an APP13 block of
// editor metadata with a small preview and an APP14 "Adobe" marker. The
// quality is the best that leaves room for the metadata; the metadata's XMP
// padding makes the file exactly `target_size` bytes.
EncodedJpeg encode_editor_jpeg(const Image& image, int dots_per_inch, std::size_t target_size);

Image decode_jpeg(std::span<const std::uint8_t> bytes);

} // namespace dl::assettool
