// SPDX-License-Identifier: MIT
// JPEG pictures through libjpeg-turbo, decoded from memory.
//
// libjpeg reports errors through a callback that must not return; ours
// longjmps back to decode_jpeg, which turns the library's message into a
// DecodeError. Nothing with a destructor may begin its life between the
// setjmp and a longjmp, so every such object is declared before the setjmp.

#include "formats/decoders.h"

#include <bit>
#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>

namespace dl::formats::detail {
namespace {

struct ErrorManager {
    jpeg_error_mgr library; // first, so libjpeg's pointer to it is a pointer to us
    std::jmp_buf escape;
    char message[JMSG_LENGTH_MAX];
};

[[noreturn]] void escape_with_message(j_common_ptr cinfo) {
    auto* errors = reinterpret_cast<ErrorManager*>(cinfo->err);
    errors->library.format_message(cinfo, errors->message);
    std::longjmp(errors->escape, 1);
}

// libjpeg only warns about corrupt or truncated data and fills the rest of the
// picture with grey; a picture with a grey hole is as broken as one that stops.
void escape_on_warning(j_common_ptr cinfo, int message_level) {
    if (message_level < 0) {
        escape_with_message(cinfo);
    }
}

struct DecompressorGuard {
    jpeg_decompress_struct* cinfo;
    // Safe on a zeroed, never created decompressor: libjpeg checks its pool.
    ~DecompressorGuard() { jpeg_destroy_decompress(cinfo); }
};

} // namespace

Picture decode_jpeg(std::span<const std::uint8_t> bytes, std::string_view asset_name) {
    Picture picture;
    jpeg_decompress_struct cinfo{};
    ErrorManager errors{};
    DecompressorGuard guard{&cinfo};

    cinfo.err = jpeg_std_error(&errors.library);
    errors.library.error_exit = escape_with_message;
    errors.library.emit_message = escape_on_warning;
    if (setjmp(errors.escape) != 0) {
        fail(asset_name, std::string("JPEG: ") + errors.message);
    }

    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&cinfo, TRUE);
    // The game's pictures are all baseline; progressive and arithmetic-coded
    // files only widen what a damaged or hostile file can reach.
    if (cinfo.progressive_mode) {
        fail(asset_name, "JPEG: progressive JPEG is not supported");
    }
    if (cinfo.arith_code) {
        fail(asset_name, "JPEG: arithmetic-coded JPEG is not supported");
    }
    if (cinfo.image_width > unsigned(max_picture_side) ||
        cinfo.image_height > unsigned(max_picture_side)) {
        fail(asset_name, "JPEG: picture of " + std::to_string(cinfo.image_width) + " x " +
                             std::to_string(cinfo.image_height) + " pixels is larger than " +
                             std::to_string(max_picture_side) + " x " +
                             std::to_string(max_picture_side));
    }
    // libjpeg-turbo writes each pixel straight as the 0xAARRGGBB word the
    // picture holds (alpha 0xFF): BGRA bytes on a little-endian machine.
    cinfo.out_color_space =
        std::endian::native == std::endian::little ? JCS_EXT_BGRA : JCS_EXT_ARGB;
    jpeg_start_decompress(&cinfo);

    picture.width = int(cinfo.output_width);
    picture.height = int(cinfo.output_height);
    picture.argb.resize(std::size_t(picture.width) * picture.height);
    while (cinfo.output_scanline < cinfo.output_height) {
        const int y = int(cinfo.output_scanline);
        JSAMPROW rows[] = {
            reinterpret_cast<JSAMPROW>(&picture.argb[std::size_t(y) * picture.width])};
        if (jpeg_read_scanlines(&cinfo, rows, 1) != 1) {
            fail(asset_name, "JPEG: scan line " + std::to_string(y) + " could not be read");
        }
    }
    // Reads on to the end-of-image marker, which a complete file must have.
    jpeg_finish_decompress(&cinfo);
    return picture;
}

} // namespace dl::formats::detail
