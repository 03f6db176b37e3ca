// SPDX-License-Identifier: MIT
#include "tools/assettool/pixel_map.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>

namespace dl::assettool {

namespace {

// Turns a text picture into an IndexedImage, from memory or from a file that is first read whole.
// One pass over the lines has two states: colour lines fill the palette and a map from character
// to palette index, and after the line "pixels" each line becomes a row of indices looked up in
// that map. Colour lines must therefore come before the rows that use them. The line count kept
// along the way goes to fail(), which puts source and line in front of its message and does not
// return.
[[noreturn]] void fail(std::string_view source, int line, const std::string& what) {
    throw std::runtime_error(std::string(source) + ":" + std::to_string(line) + ": " + what);
}

} // namespace

IndexedImage parse_pixel_map(std::string_view text, std::string_view source_name) {
    std::istringstream in{std::string(text)};
    std::map<char, std::uint8_t> index_of;
    IndexedImage image;
    std::string line;
    int line_number = 0;
    bool in_pixels = false;
    while (std::getline(in, line)) {
        ++line_number;
        if (!in_pixels) {
            std::istringstream words(line);
            std::string keyword;
            // '#' starts a comment only in this state; below "pixels" it is looked up like any
            // other character.
            if (!(words >> keyword) || keyword.starts_with('#'))
                continue;
            if (keyword == "pixels") {
                in_pixels = true;
                continue;
            }
            std::string symbol, colour, flag;
            int index = -1;
            if (keyword != "colour" || !(words >> symbol >> index >> colour) ||
                symbol.size() != 1 || index < 0 || index > 255 || colour.size() != 7 ||
                colour[0] != '#')
                fail(source_name, line_number, "expected: colour <char> <index> #RRGGBB");
            if (index_of.contains(symbol[0]))
                fail(source_name, line_number, "colour '" + symbol + "' given twice");
            index_of[symbol[0]] = std::uint8_t(index);
            // Six hex digits plus full alpha: "#FF8000" is stored as 0xFFFF8000.
            image.palette[index] = 0xFF000000u | std::stoul(colour.substr(1), nullptr, 16);
            if (words >> flag) {
                if (flag != "transparent" || image.transparent_index >= 0)
                    fail(source_name, line_number, "only one colour may be marked transparent");
                image.transparent_index = index;
            }
            continue;
        }
        // Width 0 stands for "not set yet", so the first row decides it and later rows are checked
        // against it.
        if (image.width == 0)
            image.width = int(line.size());
        if (int(line.size()) != image.width)
            fail(source_name, line_number,
                 "row is " + std::to_string(line.size()) + " wide, not " +
                     std::to_string(image.width));
        for (char c : line) {
            auto found = index_of.find(c);
            if (found == index_of.end())
                fail(source_name, line_number, std::string("no colour for '") + c + "'");
            image.indices.push_back(found->second);
        }
        ++image.height;
    }
    // Also reached when the line "pixels" never came; the line reported is the last one read.
    if (image.height == 0)
        fail(source_name, line_number, "no pixel rows");
    return image;
}

IndexedImage load_pixel_map(const std::filesystem::path& file) {
    // Rows are split at '\n' alone, so a carriage return in front of it would count as one more
    // pixel character.
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    std::ostringstream text;
    text << in.rdbuf();
    return parse_pixel_map(text.str(), file.string());
}

} // namespace dl::assettool
