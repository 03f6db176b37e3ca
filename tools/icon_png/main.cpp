// Turns the game's icon file into the PNGs of the desktop's icon theme, one
// per size, so that menu window and desktop carry the same picture.
//
//     icon_png ICON.ico THEME_DIR NAME SIZE...
//
// writes THEME_DIR/<SIZE>x<SIZE>/apps/NAME.png for every SIZE.
//
// Each size is resampled by area: the icon is first enlarged by the smallest
// whole factor that makes its width a multiple of the size, each pixel
// becoming a square block, and then every block of the size's share is
// averaged. Whole enlargements (64, 128, 256 from 32) so stay crisp pixel art;
// reductions and the 48 px size weigh each source pixel by the area it
// covers.
#include "formats/picture.h"

#include <cairo.h>

#include <charconv>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <numeric>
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

int parse_size(const char* text) {
    int size = 0;
    const char* end = text + std::strlen(text);
    const auto [stop, error] = std::from_chars(text, end, size);
    if (error != std::errc() || stop != end || size < 1 || size > 1024)
        throw std::runtime_error(std::string("not an icon size: ") + text);
    return size;
}

// A square picture of `size` pixels; the decoder's pixels are premultiplied
// (opaque or all zero), so averaging them channel by channel is exact.
formats::Picture resample(const formats::Picture& icon, int size) {
    if (icon.width != icon.height)
        throw std::runtime_error("the icon is not square");
    const int enlargement = size / std::gcd(icon.width, size);
    const int block = icon.width * enlargement / size;
    formats::Picture out{.width = size, .height = size, .argb = {}};
    out.argb.reserve(std::size_t(size) * size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            std::uint64_t sums[4] = {};
            for (int by = 0; by < block; ++by)
                for (int bx = 0; bx < block; ++bx) {
                    const std::uint32_t pixel =
                        icon.at((x * block + bx) / enlargement, (y * block + by) / enlargement);
                    for (int channel = 0; channel < 4; ++channel)
                        sums[channel] += pixel >> (8 * channel) & 0xFF;
                }
            const std::uint64_t count = std::uint64_t(block) * block;
            std::uint32_t pixel = 0;
            for (int channel = 0; channel < 4; ++channel)
                pixel |= std::uint32_t((sums[channel] + count / 2) / count) << (8 * channel);
            out.argb.push_back(pixel);
        }
    return out;
}

void write_png(const formats::Picture& picture, const std::filesystem::path& path) {
    using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, picture.width, picture.height),
                    cairo_surface_destroy);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot make a cairo surface");
    cairo_surface_flush(surface.get());
    unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < picture.height; ++y)
        std::memcpy(data + std::size_t(y) * stride, &picture.argb[std::size_t(y) * picture.width],
                    std::size_t(picture.width) * sizeof(std::uint32_t));
    cairo_surface_mark_dirty(surface.get());
    if (cairo_surface_write_to_png(surface.get(), path.c_str()) != CAIRO_STATUS_SUCCESS)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace
} // namespace dl::icon_png

int main(int argc, char** argv) {
    using namespace dl;
    if (argc < 5) {
        std::cerr << "usage: icon_png ICON.ico THEME_DIR NAME SIZE...\n";
        return 2;
    }
    try {
        const auto bytes = icon_png::read_file(argv[1]);
        const auto icon = formats::decode_picture(bytes, formats::AssetKind::icon, argv[1]);
        for (int at = 4; at < argc; ++at) {
            const int size = icon_png::parse_size(argv[at]);
            const std::string square = std::to_string(size) + "x" + std::to_string(size);
            const auto directory = std::filesystem::path(argv[2]) / square / "apps";
            std::filesystem::create_directories(directory);
            icon_png::write_png(icon_png::resample(icon, size),
                                directory / (std::string(argv[3]) + ".png"));
        }
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << "icon_png: " << failure.what() << "\n";
        return 1;
    }
}
