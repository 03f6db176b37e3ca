// Converts the game's icon file into the PNG that the desktop shows for the
// installed program, so that menu window and desktop carry the same picture.
//
//     icon_png ICON.ico OUT.png
#include "assets/decode/picture.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace dl::icon_png {
namespace {

std::vector<std::uint8_t> read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error(std::string("cannot read ") + path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_png(const assets::Picture& picture, const char* path) {
    using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height),
                    cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot make a cairo surface");
    // cairo wants premultiplied alpha; the decoder's pixels already are, since
    // each is either fully opaque or all zero.
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(data + std::size_t(y) * stride, &picture.argb[std::size_t(y) * picture.width],
                    std::size_t(picture.width) * sizeof(std::uint32_t));
    cairo_surface_mark_dirty(surface.get());
    if (cairo_surface_write_to_png(surface.get(), path) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error(std::string("cannot write ") + path);
}

} // namespace
} // namespace dl::icon_png

int main(int argc, char** argv) {
    using namespace dl;
    if (argc != 3) {
        std::cerr << "usage: icon_png ICON.ico OUT.png\n";
        return 2;
    }
    try {
        const auto bytes = icon_png::read_file(argv[1]);
        icon_png::write_png(assets::decode_picture(bytes, assets::AssetKind::icon, argv[1]),
                            argv[2]);
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << "icon_png: " << failure.what() << "\n";
        return 1;
    }
}
