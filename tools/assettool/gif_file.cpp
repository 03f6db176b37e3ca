#include "tools/assettool/gif_file.h"

#include <gif_lib.h>
#include <stdexcept>
#include <string>

namespace dl::assettool {

namespace {

int append_to_bytes(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

void check(int result, const char* step) {
    if (result != GIF_OK)
        throw std::runtime_error(std::string("giflib failed at ") + step);
}

} // namespace

Bytes encode_gif(const IndexedImage& image) {
    if (image.transparent_index < 0)
        throw std::runtime_error("a sprite GIF needs a transparent index");
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, append_to_bytes, &error);
    if (!gif)
        throw std::runtime_error("giflib could not start a file");
    EGifSetGifVersion(gif, true);

    GifColorType colours[256];
    for (int i = 0; i < 256; ++i)
        colours[i] = {GifByteType(red(image.palette[i])), GifByteType(green(image.palette[i])),
                      GifByteType(blue(image.palette[i]))};
    ColorMapObject* map = GifMakeMapObject(256, colours);
    check(EGifPutScreenDesc(gif, image.width, image.height, 8, 0, map), "screen descriptor");
    GifFreeMapObject(map);

    GraphicsControlBlock control{};
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.UserInputFlag = false;
    control.DelayTime = 0;
    control.TransparentColor = image.transparent_index;
    GifByteType extension[4];
    EGifGCBToExtension(&control, extension);
    check(EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, sizeof extension, extension),
          "graphic control extension");

    check(EGifPutImageDesc(gif, 0, 0, image.width, image.height, false, nullptr),
          "image descriptor");
    std::vector<GifPixelType> row(std::size_t(image.width));
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x)
            row[std::size_t(x)] = image.at(x, y);
        check(EGifPutLine(gif, row.data(), image.width), "pixel rows");
    }
    check(EGifCloseFile(gif, &error), "trailer");
    return out;
}

} // namespace dl::assettool
