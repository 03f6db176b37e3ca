// SPDX-License-Identifier: MIT
// GIF pictures through giflib, read from memory. Only the first image counts;
// transparency comes from the graphic control extension's index alone.
// giflib frees an image's local colour map when it reads the next image's
// descriptor, so what the first image needs is copied out the moment its
// descriptor is read.

#include "formats/decoders.h"
#include "formats/gif_memory.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

namespace dl::formats {

namespace {

int read_from_memory(GifFileType* gif, GifByteType* out, int wanted) {
    auto* source = static_cast<GifMemorySource*>(gif->UserData);
    const std::size_t count =
        std::min(std::size_t(std::max(wanted, 0)), source->bytes.size() - source->position);
    if (count > 0) {
        std::memcpy(out, source->bytes.data() + source->position, count);
        source->position += count;
    }
    return int(count);
}

} // namespace

GifFileType* open_gif_in_memory(GifMemorySource& source, int* error) {
    return DGifOpen(&source, read_from_memory, error);
}

namespace detail {
namespace {

struct GifCloser {
    void operator()(GifFileType* gif) const {
        // A deleter has nobody to report to, so the close error is dropped.
        int ignored_error = 0;
        DGifCloseFile(gif, &ignored_error);
    }
};

// GifErrorString returns null for codes it does not know; the message then carries the bare
// number.
std::string describe(int gif_error) {
    const char* text = GifErrorString(gif_error);
    return text != nullptr ? text : "giflib error " + std::to_string(gif_error);
}

std::string size_text(int width, int height) {
    return std::to_string(width) + " x " + std::to_string(height);
}

// The first image as the file's records bring it: the graphic control
// extension before it, then its descriptor, which is checked against the
// logical screen before a single row is read, so that no header can ask for a
// block larger than the screen. `frame` keeps no colour map of giflib's:
// `colours` is the image's own table, or the global one, copied.
struct FirstImage {
    GifImageDesc frame{};
    std::vector<GifColorType> colours;
    int transparent = NO_TRANSPARENT_COLOR;
    // One colour index per pixel, row by row from the top, with any interlacing already undone.
    std::vector<GifByteType> indices;
};

std::vector<GifColorType> copy_colours(const ColorMapObject* map) {
    if (map == nullptr || map->Colors == nullptr || map->ColorCount <= 0)
        return {};
    return {map->Colors, map->Colors + map->ColorCount};
}

// Consumes one whole extension. With a null `image` the contents are passed over, so an extension
// after the first image cannot alter its transparency.
void read_extension(GifFileType* gif, FirstImage* image, std::string_view asset_name) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) != GIF_OK)
        fail(asset_name, "GIF: " + describe(gif->Error));
    // block[0] holds the length of the data that starts at block + 1; block is null when the
    // extension has no data.
    if (image != nullptr && code == GRAPHICS_EXT_FUNC_CODE && block != nullptr) {
        GraphicsControlBlock control{};
        if (DGifExtensionToGCB(block[0], block + 1, &control) != GIF_OK)
            fail(asset_name, "GIF: malformed graphic control extension");
        // Each graphic control extension replaces the one before. If its transparency flag is
        // clear, giflib supplies NO_TRANSPARENT_COLOR, which also cancels an earlier index.
        image->transparent = control.TransparentColor;
    }
    // The remaining sub-blocks must be drained until giflib yields null, or the next record type
    // would be read from the middle of this extension.
    while (block != nullptr)
        if (DGifGetExtensionNext(gif, &block) != GIF_OK)
            fail(asset_name, "GIF: " + describe(gif->Error));
}

// Expects a frame already checked against the screen, since its width and height set the
// allocation.
void read_rows(GifFileType* gif, FirstImage& image, std::string_view asset_name) {
    const GifImageDesc& frame = image.frame;
    image.indices.resize(std::size_t(frame.Width) * frame.Height);
    // giflib delivers lines in file order, and y says where each belongs. Ten interlaced rows
    // arrive as 0, 8, 4, 2, 6, 1, 3, 5, 7, 9.
    const auto read_row = [&](int y) {
        if (DGifGetLine(gif, &image.indices[std::size_t(y) * frame.Width], frame.Width) != GIF_OK)
            fail(asset_name, "GIF: " + describe(gif->Error));
    };
    if (!frame.Interlace) {
        for (int y = 0; y < frame.Height; ++y)
            read_row(y);
        return;
    }
    // Interlaced rows come in four passes: every eighth from 0, every eighth
    // from 4, every fourth from 2, every second from 1.
    for (const auto& [first, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}})
        for (int y = first; y < frame.Height; y += step)
            read_row(y);
}

FirstImage read_first_image(GifFileType* gif, std::string_view asset_name) {
    FirstImage image;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif, &record) != GIF_OK)
            fail(asset_name, "GIF: " + describe(gif->Error));
        if (record == TERMINATE_RECORD_TYPE)
            fail(asset_name, "GIF: no image");
        if (record == EXTENSION_RECORD_TYPE) {
            read_extension(gif, &image, asset_name);
            continue;
        }
        if (record != IMAGE_DESC_RECORD_TYPE)
            fail(asset_name, "GIF: unknown record");
        if (DGifGetImageDesc(gif) != GIF_OK)
            fail(asset_name, "GIF: " + describe(gif->Error));
        image.frame = gif->Image;
        image.frame.ColorMap = nullptr;
        image.colours = copy_colours(gif->Image.ColorMap != nullptr ? gif->Image.ColorMap
                                                                    : gif->SColorMap);
        const GifImageDesc& frame = image.frame;
        if (frame.Left < 0 || frame.Top < 0 || frame.Width <= 0 || frame.Height <= 0 ||
            frame.Width > gif->SWidth - frame.Left || frame.Height > gif->SHeight - frame.Top) {
            fail(asset_name, "GIF: image of " + size_text(frame.Width, frame.Height) + " at (" +
                                 std::to_string(frame.Left) + ", " + std::to_string(frame.Top) +
                                 ") does not lie within the logical screen of " +
                                 size_text(gif->SWidth, gif->SHeight));
        }
        read_rows(gif, image, asset_name);
        return image;
    }
}

// Passes over the records after the first image up to the file's end, which
// must be there; later images' data is skipped block by block, unkept.
void read_to_the_end(GifFileType* gif, std::string_view asset_name) {
    const auto check = [&](int result) {
        if (result != GIF_OK)
            fail(asset_name, "GIF: " + describe(gif->Error));
    };
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        check(DGifGetRecordType(gif, &record));
        if (record == TERMINATE_RECORD_TYPE)
            return;
        if (record == EXTENSION_RECORD_TYPE) {
            read_extension(gif, nullptr, asset_name);
        } else if (record == IMAGE_DESC_RECORD_TYPE) {
            check(DGifGetImageDesc(gif));
            int code_size = 0;
            GifByteType* block = nullptr;
            // Fetches the still compressed blocks, so a later image's dimensions never lead to an
            // allocation here and need no check.
            check(DGifGetCode(gif, &code_size, &block));
            while (block != nullptr)
                check(DGifGetCodeNext(gif, &block));
        } else {
            fail(asset_name, "GIF: unknown record");
        }
    }
}

} // namespace

Picture decode_gif(std::span<const std::uint8_t> bytes, std::string_view asset_name) {
    GifMemorySource source{bytes};
    int open_error = 0;
    const std::unique_ptr<GifFileType, GifCloser> gif(open_gif_in_memory(source, &open_error));
    if (!gif) {
        fail(asset_name, "GIF: " + describe(open_error));
    }
    const int screen_width = gif->SWidth;
    const int screen_height = gif->SHeight;
    if (screen_width <= 0 || screen_height <= 0 || screen_width > max_picture_side ||
        screen_height > max_picture_side) {
        fail(asset_name, "GIF: logical screen of " + size_text(screen_width, screen_height) +
                             " pixels is empty or larger than " +
                             size_text(max_picture_side, max_picture_side));
    }
    const FirstImage image = read_first_image(gif.get(), asset_name);
    read_to_the_end(gif.get(), asset_name);
    const GifImageDesc& frame = image.frame;
    const std::vector<GifColorType>& colours = image.colours;
    if (colours.empty()) {
        fail(asset_name, "GIF: no colour table");
    }
    const int transparent = image.transparent;

    Picture picture;
    picture.width = screen_width;
    picture.height = screen_height;
    // Screen pixels that the image does not cover stay transparent.
    picture.argb.assign(std::size_t(screen_width) * screen_height, 0);
    for (int y = 0; y < frame.Height; ++y) {
        const GifByteType* indices = &image.indices[std::size_t(y) * frame.Width];
        std::uint32_t* out = &picture.argb[std::size_t(frame.Top + y) * screen_width + frame.Left];
        for (int x = 0; x < frame.Width; ++x) {
            const int index = indices[x];
            if (std::size_t(index) >= colours.size()) {
                fail(asset_name, "GIF: pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                                     ") uses colour index " + std::to_string(index) + " past the " +
                                     std::to_string(colours.size()) + "-entry colour table");
            }
            if (index != transparent) {
                const GifColorType& colour = colours[std::size_t(index)];
                out[x] = opaque(colour.Red, colour.Green, colour.Blue);
            }
        }
    }
    return picture;
}

} // namespace detail

} // namespace dl::formats
