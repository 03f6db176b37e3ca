// GIF pictures through giflib, read from memory. Only the first image counts;
// transparency comes from the graphic control extension's index alone.

#include "assets/decode/decoders.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include <gif_lib.h>

namespace dl::assets::detail {
namespace {

// The read position that giflib carries as its user data. position never passes bytes.size(),
// which keeps the subtraction in read_from_memory from wrapping round.
struct MemoryReader {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

// A short count is how giflib learns that the data has run out: with 10 bytes left and 16 wanted,
// this copies 10 and returns 10, and the next call returns 0.
int read_from_memory(GifFileType* gif, GifByteType* out, int wanted) {
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    const std::size_t count =
        std::min(std::size_t(std::max(wanted, 0)), reader->bytes.size() - reader->position);
    if (count > 0) {
        std::memcpy(out, reader->bytes.data() + reader->position, count);
        reader->position += count;
    }
    return int(count);
}

// Lets unique_ptr close the file on every way out of decode_gif, a failure included.
struct GifCloser {
    void operator()(GifFileType* gif) const {
        int ignored_error = 0;
        DGifCloseFile(gif, &ignored_error);
    }
};

std::string describe(int gif_error) {
    // giflib returns null for a code it has no text for, so the number is shown instead.
    const char* text = GifErrorString(gif_error);
    return text != nullptr ? text : "giflib error " + std::to_string(gif_error);
}

std::string size_text(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// The transparent index of the first image, or NO_TRANSPARENT_COLOR.
int transparent_index(GifFileType* gif, std::string_view asset_name) {
    // Needs a file already read by DGifSlurp and holding at least one image.
    const SavedImage& image = gif->SavedImages[0];
    // DGifSavedExtensionToGCB reports the same error for an absent block as for a malformed one.
    // Looking for the block first tells a plain opaque image from a damaged file.
    const bool has_control_block = std::any_of(
        image.ExtensionBlocks, image.ExtensionBlocks + image.ExtensionBlockCount,
        [](const ExtensionBlock& block) { return block.Function == GRAPHICS_EXT_FUNC_CODE; });
    if (!has_control_block) {
        return NO_TRANSPARENT_COLOR;
    }
    GraphicsControlBlock control{};
    if (DGifSavedExtensionToGCB(gif, 0, &control) != GIF_OK) {
        fail(asset_name, "GIF: malformed graphic control extension");
    }
    return control.TransparentColor;
}

} // namespace

Picture decode_gif(std::span<const std::uint8_t> bytes, std::string_view asset_name) {
    // Declared before gif so that it is destroyed after it, as giflib keeps a pointer to it.
    MemoryReader reader{bytes};
    int open_error = 0;
    const std::unique_ptr<GifFileType, GifCloser> gif(
        DGifOpen(&reader, read_from_memory, &open_error));
    if (!gif) {
        fail(asset_name, "GIF: " + describe(open_error));
    }
    const int screen_width = gif->SWidth;
    const int screen_height = gif->SHeight;
    // Checked before DGifSlurp, so that an oversized screen is refused from the header, before any
    // pixels are decoded.
    if (screen_width <= 0 || screen_height <= 0 || screen_width > max_picture_side ||
        screen_height > max_picture_side) {
        fail(asset_name, "GIF: logical screen of " + size_text(screen_width, screen_height) +
                             " pixels is empty or larger than " +
                             size_text(max_picture_side, max_picture_side));
    }
    if (DGifSlurp(gif.get()) != GIF_OK) {
        fail(asset_name, "GIF: " + describe(gif->Error));
    }
    if (gif->ImageCount < 1) {
        fail(asset_name, "GIF: no image");
    }

    const SavedImage& image = gif->SavedImages[0];
    const GifImageDesc& frame = image.ImageDesc;
    // The width is compared with the room left of the screen: on a screen 100 wide, an image at 90
    // may be 10 wide, and 11 is refused.
    if (frame.Left < 0 || frame.Top < 0 || frame.Width <= 0 || frame.Height <= 0 ||
        frame.Width > screen_width - frame.Left || frame.Height > screen_height - frame.Top) {
        fail(asset_name, "GIF: image of " + size_text(frame.Width, frame.Height) + " at (" +
                             std::to_string(frame.Left) + ", " + std::to_string(frame.Top) +
                             ") does not lie within the logical screen of " +
                             size_text(screen_width, screen_height));
    }
    // The image's own colour table takes precedence over the one shared by the whole file.
    const ColorMapObject* colours = frame.ColorMap != nullptr ? frame.ColorMap : gif->SColorMap;
    if (colours == nullptr) {
        fail(asset_name, "GIF: no colour table");
    }
    const int transparent = transparent_index(gif.get(), asset_name);

    Picture picture;
    picture.width = screen_width;
    picture.height = screen_height;
    // Screen pixels that the image does not cover stay transparent.
    picture.argb.assign(std::size_t(screen_width) * screen_height, 0);
    for (int y = 0; y < frame.Height; ++y) {
        const GifByteType* indices = image.RasterBits + std::size_t(y) * frame.Width;
        // The image's rows are packed at its own width, the picture's at the screen's: with a
        // screen 100 wide and an image at (10, 5), its first row lands at 5 * 100 + 10 = 510.
        std::uint32_t* out = &picture.argb[std::size_t(frame.Top + y) * screen_width + frame.Left];
        for (int x = 0; x < frame.Width; ++x) {
            const int index = indices[x];
            // Comes before the transparency test, so even a transparent index must lie within the
            // table.
            if (index >= colours->ColorCount) {
                fail(asset_name, "GIF: pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                     ") uses colour index " + std::to_string(index) + " past the " +
                                     std::to_string(colours->ColorCount) + "-entry colour table");
            }
            if (index != transparent) {
                const GifColorType& colour = colours->Colors[index];
                out[x] = opaque(colour.Red, colour.Green, colour.Blue);
            }
        }
    }
    return picture;
}

} // namespace dl::assets::detail
