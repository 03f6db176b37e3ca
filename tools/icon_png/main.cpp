// SPDX-License-Identifier: MIT
// Makes the PNGs of the desktop's icon theme, one per size, so that menu
// window and desktop carry the same icon.
//
//     icon_png ICON.ico THEME_DIR NAME SIZE...
//
// writes THEME_DIR/<SIZE>x<SIZE>/apps/NAME.png for every SIZE, and
//
//     icon_png --sheet SHEET.png ICON.ico SIZE...
//
// draws every SIZE side by side at 1:1 on one page, to be looked at. The size of
// the window's icon is that icon itself, as the game decodes it; every other
// size is a picture made for that size (hand-pixelled at 16 and 24, painted
// at 48 and up), never the window's icon enlarged or reduced, which blurs
// the small sizes and turns the large ones into blocks.
#include "formats/picture.h"
#include "tools/assettool/art.h"
#include "tools/assettool/preview.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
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

// The decoder's pixels are opaque ARGB, as the painting's are.
assettool::Image to_image(const formats::Picture& picture) {
    assettool::Image image(picture.width, picture.height);
    image.pixels.assign(picture.argb.begin(), picture.argb.end());
    return image;
}

// The sizes in a row on a mid grey, smallest first, bottoms aligned.
void write_sheet(const std::filesystem::path& file, const assettool::Image& window_icon,
                 const std::vector<int>& sizes) {
    constexpr int gap = 16;
    int width = gap, height = 0;
    for (int size : sizes) {
        width += size + gap;
        height = std::max(height, size);
    }
    assettool::Image sheet(width, height + 2 * gap, assettool::rgb(96, 96, 104));
    int left = gap;
    for (int size : sizes) {
        const assettool::Image icon = assettool::paint_theme_icon(size, window_icon);
        assettool::composite(sheet, icon, left, gap + height - size, size, size);
        left += size + gap;
    }
    assettool::write_png(sheet, file);
}

} // namespace
} // namespace dl::icon_png

int main(int argc, char** argv) {
    using namespace dl;
    const bool sheet = argc > 1 && std::strcmp(argv[1], "--sheet") == 0;
    if (argc < 5) {
        std::cerr << "usage: icon_png ICON.ico THEME_DIR NAME SIZE...\n"
                     "       icon_png --sheet SHEET.png ICON.ico SIZE...\n";
        return 2;
    }
    try {
        const char* icon_file = sheet ? argv[3] : argv[1];
        const auto bytes = icon_png::read_file(icon_file);
        const assettool::Image window_icon = icon_png::to_image(
            formats::decode_picture(bytes, formats::AssetKind::icon, icon_file));
        if (sheet) {
            std::vector<int> sizes;
            for (int at = 4; at < argc; ++at)
                sizes.push_back(icon_png::parse_size(argv[at]));
            icon_png::write_sheet(argv[2], window_icon, sizes);
            return 0;
        }
        for (int at = 4; at < argc; ++at) {
            const int size = icon_png::parse_size(argv[at]);
            const std::string square = std::to_string(size) + "x" + std::to_string(size);
            const auto directory = std::filesystem::path(argv[2]) / square / "apps";
            std::filesystem::create_directories(directory);
            assettool::write_png(assettool::paint_theme_icon(size, window_icon),
                                 directory / (std::string(argv[3]) + ".png"));
        }
        return 0;
    } catch (const std::exception& failure) {
        std::cerr << "icon_png: " << failure.what() << "\n";
        return 1;
    }
}
