// SPDX-License-Identifier: MIT
// The data an object container saves for its object: a short record, then
// the object itself as a compound file.
#pragma once

#include <cstdint>
#include <span>

namespace dl::formats {

struct StoredObject {
    std::uint64_t created = 0; // FILETIME: 100 ns steps since 1601 UTC
    std::uint64_t saved = 0;   // FILETIME
    std::span<const std::uint8_t> compound_file;
};

// Throws DamagedObject when the record does not fit the data.
StoredObject split_stored_object(std::span<const std::uint8_t> object_data);

} // namespace dl::formats
