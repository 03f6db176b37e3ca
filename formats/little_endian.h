// SPDX-License-Identifier: MIT
// Numbers in the stored object, little-endian as its format has them.
#pragma once

#include "formats/compound_file.h"

#include <cstdint>
#include <span>

namespace dl::formats {

// The `count`-byte number at `offset`; a number past the end is damage.
inline std::uint64_t read_little_endian(std::span<const std::uint8_t> bytes, std::size_t offset,
                                        int count) {
    if (offset > bytes.size() || bytes.size() - offset < static_cast<std::size_t>(count))
        throw DamagedObject("a field lies past the end of the stored object");
    std::uint64_t value = 0;
    for (int n = count - 1; n >= 0; --n)
        value = value << 8 | bytes[offset + n];
    return value;
}

} // namespace dl::formats
