// SPDX-License-Identifier: MIT
// libjpeg's own encoder and decoder, from memory to memory, set up once for
// the asset tool that writes the game's pictures and for the tests that make
// and read pictures beside it. (The game's decoder, formats/decode_jpeg.cpp,
// answers errors its own way.)
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio> // before jpeglib.h, which needs FILE and size_t
#include <functional>
#include <span>
#include <vector>

#include <jpeglib.h>

namespace dl::tools {

// Three samples a pixel, row by row.
struct JpegSamples {
    int width = 0, height = 0;
    std::vector<std::uint8_t> samples;
};

// Decodes a JPEG file to RGB samples; a file libjpeg cannot read ends the
// process with libjpeg's message.
JpegSamples decompress_jpeg(std::span<const std::uint8_t> bytes);

// Encodes `image`, its samples in `space` (JCS_RGB or JCS_YCbCr), to a JPEG
// file. `parameters` sets what differs from libjpeg's defaults, before the
// compression starts; `markers`, when given, writes markers after the ones
// libjpeg writes itself and before the first scan.
using JpegSetUp = std::function<void(jpeg_compress_struct&)>;
std::vector<std::uint8_t> compress_jpeg(const JpegSamples& image, J_COLOR_SPACE space,
                                        const JpegSetUp& parameters, const JpegSetUp& markers = {});

} // namespace dl::tools
