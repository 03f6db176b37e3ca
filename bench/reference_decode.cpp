// SPDX-License-Identifier: MIT
#include "bench/reference_decode.h"

#include "formats/gif_memory.h"

#include <memory>
#include <stdexcept>
#include <string>

#include <gif_lib.h>
#include <jpeglib.h>

namespace dl::bench {

// The game's own pictures decode without error (its tests see to that), so
// libjpeg's default error handling, which ends the process with a message,
// is enough here.
Pixels decode_jpeg_with_libjpeg_turbo(std::span<const std::uint8_t> bytes) {
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr errors{};
    // The error manager has to be attached before jpeg_create_decompress, which can already report
    // errors through cinfo.err.
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&cinfo);
    // libjpeg reads from the caller's bytes without copying them, so they must stay alive until
    // decoding finishes.
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // This has to come after jpeg_read_header, which sets a default output format, and before
    // jpeg_start_decompress, which acts on it. At four bytes a pixel, one row fills exactly width
    // elements of argb.
    cinfo.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    Pixels pixels{int(cinfo.output_width), int(cinfo.output_height), {}};
    pixels.argb.resize(std::size_t(pixels.width) * pixels.height);
    while (cinfo.output_scanline < cinfo.output_height) {
        // jpeg_read_scanlines advances output_scanline, so the target is worked out afresh on each
        // pass: at width 640, row 2 starts at element 1280.
        JSAMPROW row = reinterpret_cast<JSAMPROW>(
            &pixels.argb[std::size_t(cinfo.output_scanline) * pixels.width]);
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return pixels;
}

Pixels decode_gif_with_giflib(std::span<const std::uint8_t> bytes) {
    formats::GifMemorySource source{bytes};
    int error = 0;
    GifFileType* gif = formats::open_gif_in_memory(source, &error);
    if (!gif || DGifSlurp(gif) != GIF_OK || gif->ImageCount < 1)
        throw std::runtime_error("giflib cannot read the picture: " +
                                 std::string(GifErrorString(error)));
    GraphicsControlBlock control{};
    // Without a graphics control extension the call below leaves control as it is; a zeroed field
    // would then make colour index 0 transparent.
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, 0, &control);
    const SavedImage& image = gif->SavedImages[0];
    // An image's own colour table takes precedence over the screen's shared one.
    const ColorMapObject* colours =
        image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif->SColorMap;
    Pixels pixels{gif->SWidth, gif->SHeight, {}};
    pixels.argb.resize(std::size_t(pixels.width) * pixels.height);
    // Every picture of the game is one image covering its whole logical screen.
    const std::size_t count = std::size_t(image.ImageDesc.Width) * image.ImageDesc.Height;
    for (std::size_t at = 0; at < count; ++at) {
        const int index = image.RasterBits[at];
        const GifColorType& colour = colours->Colors[index];
        // Red 0x12, green 0x34 and blue 0x56 give 0xFF123456; a transparent pixel loses its colour
        // as well as its alpha.
        pixels.argb[at] = index == control.TransparentColor
                              ? 0
                              : 0xFF000000u | std::uint32_t(colour.Red) << 16 |
                                    std::uint32_t(colour.Green) << 8 | colour.Blue;
    }
    // Closing frees the raster and colour tables that image and colours point into, so it waits
    // until the pixels are filled.
    DGifCloseFile(gif, &error);
    return pixels;
}

} // namespace dl::bench
