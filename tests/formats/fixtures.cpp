// SPDX-License-Identifier: MIT
#include "tests/formats/fixtures.h"

#include "tools/jpeg_memory/jpeg_memory.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include <gif_lib.h>

namespace dl::formats::testing {
namespace {

// Editor metadata as image editors write it: resource blocks, one of them a
// preview that is itself a JPEG with markers of its own, which a reader must
// skip by the segment's length and never parse.
Bytes photoshop_segment() {
    // The escape \000 takes three octal digits, so the literal holds one NUL followed by 8BIM.
    // sizeof also counts the terminator, which the minus one drops while the embedded NULs stay.
    static constexpr char header[] = "Photoshop 3.0\0008BIM\x04\x09\0\0";
    Bytes segment(header, header + sizeof header - 1);
    const Bytes preview{0xFF, 0xD8, 0xFF, 0xDB, 0x00, 0x04, 0x00, 0x00, 0xFF, 0xD9};
    // Big-endian length of the preview, here 0, 0, 0, 10. Just the low byte is filled in, so the
    // preview must stay under 256 bytes.
    const Bytes size{0, 0, 0, std::uint8_t(preview.size())};
    segment.insert(segment.end(), size.begin(), size.end());
    segment.insert(segment.end(), preview.begin(), preview.end());
    return segment;
}

// giflib's write callback: UserData is the Bytes pointer given to EGifOpen. Returning the full
// length reports success, since giflib takes a smaller count as a failed write.
int append_to_bytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

// Reads the reason from gif->Error, so the handle must still be open. That is why encode_gif
// checks EGifCloseFile by itself.
void check_gif(int result, GifFileType* gif, const char* step) {
    if (result != GIF_OK) {
        throw std::runtime_error(std::string("encoding the test GIF failed at ") + step + ": " +
                                 GifErrorString(gif->Error));
    }
}

// GifMakeMapObject copies the colours, so the local vector may go. It returns null unless the
// count is a power of two. The caller frees the map.
ColorMapObject* gif_colour_map(const std::vector<Rgb>& table) {
    std::vector<GifColorType> colours;
    for (const Rgb& colour : table) {
        colours.push_back({colour[0], colour[1], colour[2]});
    }
    return GifMakeMapObject(int(colours.size()), colours.data());
}

void append_u16(Bytes& out, std::uint16_t value) {
    out.push_back(std::uint8_t(value));
    out.push_back(std::uint8_t(value >> 8));
}

// Low half first, so 40 is stored as 28 00 00 00 in hex.
void append_u32(Bytes& out, std::uint32_t value) {
    append_u16(out, std::uint16_t(value));
    append_u16(out, std::uint16_t(value >> 16));
}

// Bytes in one bitmap row, rounded up to a multiple of four. A width of 33 at 1 bit gives (33 +
// 31) / 32 * 4 = 8. The cast comes first so that the product is not computed in int.
std::size_t stride(int width, int bits_per_pixel) {
    return (std::size_t(width) * bits_per_pixel + 31) / 32 * 4;
}

} // namespace

Bytes encode_jpeg(int width, int height, const std::vector<Rgb>& samples,
                  const JpegOptions& options) {
    tools::JpegSamples image{width, height, {}};
    for (const Rgb& sample : samples)
        image.samples.insert(image.samples.end(), sample.begin(), sample.end());
    const auto parameters = [&](jpeg_compress_struct& cinfo) {
        // Quality 100 brings the quantisation steps down to 1, so little is lost beyond rounding
        // and any chroma subsampling.
        jpeg_set_quality(&cinfo, 100, TRUE);
        // Chroma stays at 1 x 1, so luma at 2 x 2 means 4:2:0 and at 1 x 1 means 4:4:4. The 1 has
        // to be set as well, because libjpeg's default for YCbCr is 2 x 2.
        const int luma_sampling = options.subsample_420 ? 2 : 1;
        cinfo.comp_info[0].h_samp_factor = luma_sampling;
        cinfo.comp_info[0].v_samp_factor = luma_sampling;
        // Counted in rows of MCUs; libjpeg works out the interval itself. At 4:4:4 and 48 pixels
        // wide, one row is 6 MCUs.
        cinfo.restart_in_rows = options.restart_rows;
        cinfo.write_Adobe_marker = options.adobe_marker ? TRUE : FALSE;
        // Unit 1 makes the two densities dots per inch.
        cinfo.density_unit = 1;
        cinfo.X_density = UINT16(options.dots_per_inch);
        cinfo.Y_density = UINT16(options.dots_per_inch);
        cinfo.arith_code = options.arithmetic ? TRUE : FALSE;
        if (options.progressive)
            jpeg_simple_progression(&cinfo);
    };
    // Kept apart from the parameters because libjpeg takes extra markers only after compression
    // has started and before the first scanline, whereas parameters must be set before the start.
    const auto markers = [&](jpeg_compress_struct& cinfo) {
        if (options.photoshop_segment) {
            const Bytes segment = photoshop_segment();
            jpeg_write_marker(&cinfo, JPEG_APP0 + 13, segment.data(), unsigned(segment.size()));
        }
    };
    return tools::compress_jpeg(image, options.samples_are_ycbcr ? JCS_YCbCr : JCS_RGB, parameters,
                                markers);
}

// giflib writes into `out` as the calls go, so their order is the order of blocks in the file. The
// result is complete only once EGifCloseFile has written the trailer.
Bytes encode_gif(const GifPicture& picture) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, append_to_bytes, &error);
    if (gif == nullptr) {
        throw std::runtime_error(std::string("EGifOpen: ") + GifErrorString(error));
    }
    // Selects GIF89a, which control extensions belong to. It must precede the screen descriptor,
    // because that call writes the signature.
    EGifSetGifVersion(gif, true);
    ColorMapObject* table = gif_colour_map(picture.colour_table);
    check_gif(EGifPutScreenDesc(gif, picture.screen_width, picture.screen_height, 8, 0,
                                picture.local_colour_table ? nullptr : table),
              gif, "screen");
    // A control extension applies to the image that follows it, so it goes before the image
    // descriptor.
    if (picture.transparent_index) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        // An index of -1 still writes the extension, with its transparency flag clear; an empty
        // optional writes no extension at all.
        control.TransparentColor = *picture.transparent_index;
        GifByteType extension[4];
        EGifGCBToExtension(&control, extension);
        check_gif(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, extension), gif,
                  "control extension");
    }
    check_gif(EGifPutImageDesc(gif, picture.left, picture.top, picture.width, picture.height, false,
                               picture.local_colour_table ? table : nullptr),
              gif, "image");
    // giflib made its own copy in whichever call received the table, so this one can go.
    GifFreeMapObject(table);
    std::vector<GifPixelType> row(std::size_t(picture.width));
    for (int y = 0; y < picture.height; ++y) {
        // EGifPutLine takes a non-const row and masks its values in place, so each row is copied
        // out of the const picture first.
        std::copy_n(&picture.indices[std::size_t(y) * picture.width], picture.width, row.begin());
        check_gif(EGifPutLine(gif, row.data(), picture.width), gif, "pixels");
    }
    for (const std::vector<Rgb>& later_table : picture.later_image_tables) {
        ColorMapObject* local = gif_colour_map(later_table);
        check_gif(EGifPutImageDesc(gif, 0, 0, 1, 1, false, local), gif, "later image");
        GifFreeMapObject(local);
        GifPixelType pixel = 0;
        check_gif(EGifPutLine(gif, &pixel, 1), gif, "later image's pixel");
    }
    // Closing frees the handle, so the error code comes back through `error` instead of
    // gif->Error.
    if (EGifCloseFile(gif, &error) != GIF_OK) {
        throw std::runtime_error(std::string("EGifCloseFile: ") + GifErrorString(error));
    }
    return out;
}

// `entries` must be a power of two from 2 to 256, as the header can state no other size.
Bytes shrink_global_colour_table(const Bytes& gif, int entries) {
    // The 6-byte signature and the 7-byte screen descriptor come before the table.
    constexpr std::size_t table_start = 13;
    constexpr std::size_t full_table = 256 * 3;
    int size_bits = 0;
    // The header stores n for a table of 2 << n entries: 2 gives 0, 4 gives 1, 256 gives 7.
    while ((2 << size_bits) < entries) {
        ++size_bits;
    }
    Bytes out(gif.begin(), gif.begin() + table_start + std::size_t(entries) * 3);
    // The low three bits of this packed byte are the table size; the others, among them the flag
    // for a global table, are kept.
    out[10] = std::uint8_t((out[10] & ~0x07) | size_bits);
    out.insert(out.end(), gif.begin() + table_start + full_table, gif.end());
    return out;
}

// The image is built first because the directory entry must state its size.
Bytes build_cursor_icon(const BitmapPicture& picture, const DirectoryEntry& entry) {
    const std::size_t colour_stride = stride(picture.width, picture.bits_per_pixel);
    const std::size_t mask_stride = stride(picture.width, 1);
    Bytes colour_bitmap(colour_stride * picture.height);
    Bytes mask(mask_stride * picture.height);
    for (int y = 0; y < picture.height; ++y) {
        // Bitmap rows are stored bottom up: in a picture 2 high, row 0 goes to stored row 1.
        const std::size_t stored_row = std::size_t(picture.height - 1 - y);
        std::uint8_t* colour_row = &colour_bitmap[stored_row * colour_stride];
        std::uint8_t* mask_row = &mask[stored_row * mask_stride];
        for (int x = 0; x < picture.width; ++x) {
            const std::size_t at = std::size_t(y) * picture.width + x;
            const std::uint32_t value = picture.pixels[at];
            switch (picture.bits_per_pixel) {
            case 1:
                // The leftmost pixel is the highest bit, so x = 9 lands in byte 1, shifted by 6.
                // The value must be 0 or 1, or it spills into neighbouring pixels.
                colour_row[x / 8] |= std::uint8_t(value << (7 - x % 8));
                break;
            case 4:
                // The even pixel takes the high half: values 3 and 10 make 0x3A.
                colour_row[x / 2] |= std::uint8_t(x % 2 == 0 ? value << 4 : value);
                break;
            case 8:
                colour_row[x] = std::uint8_t(value);
                break;
            default: // 24 bits, stored blue, green, red
                colour_row[3 * x] = std::uint8_t(value);
                colour_row[3 * x + 1] = std::uint8_t(value >> 8);
                colour_row[3 * x + 2] = std::uint8_t(value >> 16);
            }
            if (picture.transparent[at]) {
                // A set mask bit means transparent. The colour value written above stays as given.
                mask_row[x / 8] |= std::uint8_t(0x80 >> (x % 8));
            }
        }
    }

    Bytes image;
    append_u32(image, 40);
    append_u32(image, std::uint32_t(picture.width));
    // The header's height counts the colour rows and the mask rows together, so a 32-pixel picture
    // states 64.
    append_u32(image, std::uint32_t(picture.height * 2));
    append_u16(image, 1);
    append_u16(image, std::uint16_t(picture.bits_per_pixel));
    append_u32(image, 0); // no compression
    append_u32(image, entry.header_states_image_size
                          ? std::uint32_t(colour_bitmap.size() + mask.size())
                          : 0);
    append_u32(image, 0);
    append_u32(image, 0);
    append_u32(image, 0); // colours used: all that the depth allows
    append_u32(image, 0);
    for (const Rgb& colour : picture.palette) {
        image.insert(image.end(), {colour[2], colour[1], colour[0], 0});
    }
    image.insert(image.end(), colour_bitmap.begin(), colour_bitmap.end());
    image.insert(image.end(), mask.begin(), mask.end());

    Bytes file;
    append_u16(file, 0);
    append_u16(file, entry.file_type);
    append_u16(file, 1);
    // These come from `entry` and not from the picture, so a test can make the directory disagree
    // with the bitmap.
    file.insert(file.end(), {entry.width, entry.height, entry.colour_count, 0});
    append_u16(file, entry.planes_or_hotspot_x);
    append_u16(file, entry.bit_count_or_hotspot_y);
    append_u32(file, std::uint32_t(image.size()));
    append_u32(file, 22);
    file.insert(file.end(), image.begin(), image.end());
    return file;
}

// Overwrites in place, low byte first; at() throws std::out_of_range for an offset past the end.
void put_u16(Bytes& bytes, std::size_t offset, std::uint16_t value) {
    bytes.at(offset) = std::uint8_t(value);
    bytes.at(offset + 1) = std::uint8_t(value >> 8);
}

void put_u32(Bytes& bytes, std::size_t offset, std::uint32_t value) {
    put_u16(bytes, offset, std::uint16_t(value));
    put_u16(bytes, offset + 2, std::uint16_t(value >> 16));
}

const std::vector<Rgb>& windows_palette() {
    static const std::vector<Rgb> palette{
        {0x00, 0x00, 0x00}, {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}, {0x80, 0x80, 0x00},
        {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80}, {0x00, 0x80, 0x80}, {0xC0, 0xC0, 0xC0},
        {0x80, 0x80, 0x80}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
        {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0xFF}, {0x00, 0xFF, 0xFF}, {0xFF, 0xFF, 0xFF}};
    return palette;
}

} // namespace dl::formats::testing
