// SPDX-License-Identifier: MIT
// The main menu's stored music object as the build writes it, read once.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <stdexcept>
#include <vector>

namespace dl::formats::testing {

inline std::vector<std::uint8_t> read_whole_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), {}};
}

// The container's data for oleMainMenu: the 24-byte record and the compound file.
inline const std::vector<std::uint8_t>& menu_object_data() {
    static const std::vector<std::uint8_t> data = read_whole_file(DL_MENU_OBJECT_FILE);
    return data;
}

inline std::vector<std::uint8_t> menu_compound_file() {
    const auto& data = menu_object_data();
    return {data.begin() + 24, data.end()};
}

} // namespace dl::formats::testing
