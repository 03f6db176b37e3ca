// SPDX-License-Identifier: MIT
#include "tools/assettool/gif_file.h"

#include <gif_lib.h>
#include <stdexcept>
#include <string>

namespace dl::assettool {

namespace {

// giflib takes a return value other than length as a failed write.
int append_to_bytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

void check(int result, const char* step) {
    if (result != GIF_OK)
        throw std::runtime_error(std::string("giflib failed at ") + step);
}

// giflib keeps the address of out, so the vector must outlive the writer and stay in place until
// finish_file.
GifFileType* start_file(Bytes& out) {
    int error = 0;
    GifFileType* gif = EGifOpen(&out, append_to_bytes, &error);
    if (!gif)
        throw std::runtime_error("giflib could not start a file");
    EGifSetGifVersion(gif, true);
    return gif;
}

void finish_file(GifFileType* gif) {
    int error = 0;
    // Closing writes the trailer byte and frees gif, so out is complete only after this.
    check(EGifCloseFile(gif, &error), "trailer");
}

ColorMapObject* make_colour_map(const IndexedImage& image) {
    GifColorType colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = {GifByteType(red(image.palette[i])), GifByteType(green(image.palette[i])),
                      GifByteType(blue(image.palette[i]))};
    // giflib copies the colours; the caller must free the returned map.
    return GifMakeMapObject(256, colours);
}

// A graphic control extension and the full-size image after it.
void put_frame(GifFileType* gif, const IndexedImage& image, int transparent_index,
               int delay_centiseconds, const ColorMapObject* local_map) {
    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.UserInputFlag = false;
    control.DelayTime = delay_centiseconds;
    control.TransparentColor = transparent_index;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension),
          "graphic control extension");
    // With a null local_map the frame uses the global table.
    check(EGifPutImageDesc(gif, 0, 0, image.width, image.height, false, local_map),
          "image descriptor");
    std::vector<GifPixelType> row(std::size_t(image.width));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x)
            row[std::size_t(x)] = image.at(x, y);
        check(EGifPutLine(gif, row.data(), image.width), "pixel rows");
    }
}

} // namespace

Bytes encode_gif(const IndexedImage& image) {
    if (image.transparent_index < 0)
        throw std::runtime_error("a sprite GIF needs a transparent index");
    Bytes out;
    GifFileType* gif = start_file(out);
    ColorMapObject* map = make_colour_map(image);
    check(EGifPutScreenDesc(gif, image.width, image.height, 8, 0, map), "screen descriptor");
    // The screen descriptor call made its own copy of the map.
    GifFreeMapObject(map);
    put_frame(gif, image, image.transparent_index, 0, nullptr);
    finish_file(gif);
    return out;
}

Bytes encode_animation(const std::vector<IndexedImage>& frames,
                       const std::vector<int>& delays_centiseconds) {
    Bytes out;
    GifFileType* gif = start_file(out);
    // The first frame sets the screen size; at(0) throws when there are no frames.
    check(EGifPutScreenDesc(gif, frames.at(0).width, frames.at(0).height, 8, 0, nullptr),
          "screen descriptor");
    // Loop for ever.
    const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
    // Sub-block id 1, then a 16-bit little-endian loop count, where 0 means endless.
    const GifByteType looping[] = {1, 0, 0};
    check(EGifPutExtensionLeader(gif, APPLICATION_EXT_FUNC_CODE), "loop extension");
    check(EGifPutExtensionBlock(gif, sizeof application, application), "loop extension");
    check(EGifPutExtensionBlock(gif, sizeof looping, looping), "loop extension");
    check(EGifPutExtensionTrailer(gif), "loop extension");
    for (std::size_t i = 0; i < frames.size(); ++i) {
        ColorMapObject* map = make_colour_map(frames[i]);
        // A delay of 10 shows the frame for a tenth of a second; too few delays throw here.
        put_frame(gif, frames[i], NO_TRANSPARENT_COLOR, delays_centiseconds.at(i), map);
        GifFreeMapObject(map);
    }
    finish_file(gif);
    return out;
}

} // namespace dl::assettool
