// SPDX-License-Identifier: MIT
#include "tools/jpeg_memory/jpeg_memory.h"

#include <cstdlib>

namespace dl::tools {

// Wraps libjpeg for whole images in memory, with three samples a pixel and no padding between
// rows. Both directions follow libjpeg's fixed order of calls: error handler, create, source or
// destination, settings, start, rows one at a time, finish, destroy. Errors are left to libjpeg's
// standard handler, which prints a message and exits the process, so no status is checked here.
JpegSamples decompress_jpeg(std::span<const std::uint8_t> bytes) {
    jpeg_decompress_struct cinfo;
    jpeg_error_mgr error;
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // Must stand between reading the header, which chooses a default, and the start, which acts on
    // it.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    // The output size is taken after the start, when libjpeg has settled it.
    JpegSamples out{int(cinfo.output_width), int(cinfo.output_height), {}};
    out.samples.resize(std::size_t(out.width) * std::size_t(out.height) * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row =
            out.samples.data() + std::size_t(cinfo.output_scanline) * std::size_t(out.width) * 3;
        // Advances output_scanline, on which both the loop and the row address depend.
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return out;
}

std::vector<std::uint8_t> compress_jpeg(const JpegSamples& image, J_COLOR_SPACE space,
                                        const JpegSetUp& parameters, const JpegSetUp& markers) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr error{};
    cinfo.err = jpeg_std_error(&error);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);

    cinfo.image_width = JDIMENSION(image.width);
    cinfo.image_height = JDIMENSION(image.height);
    cinfo.input_components = 3;
    cinfo.in_color_space = space;
    jpeg_set_defaults(&cinfo);
    // Runs after the defaults, which would otherwise overwrite its settings. Unlike markers it is
    // not tested, so it must hold a callable.
    parameters(cinfo);

    jpeg_start_compress(&cinfo, TRUE);
    if (markers)
        markers(cinfo);
    const std::size_t row_samples = std::size_t(image.width) * 3;
    while (cinfo.next_scanline < cinfo.image_height) {
        // libjpeg does not write through its rows.
        JSAMPROW rows[] = {const_cast<JSAMPLE*>(&image.samples[cinfo.next_scanline * row_samples])};
        jpeg_write_scanlines(&cinfo, rows, 1);
    }
    jpeg_finish_compress(&cinfo);
    // libjpeg allocated the buffer, and destroying the compressor does not free it; copy first,
    // then free.
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return out;
}

} // namespace dl::tools
