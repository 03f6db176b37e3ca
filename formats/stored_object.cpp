// SPDX-License-Identifier: MIT
#include "formats/stored_object.h"

#include "formats/compound_file.h"
#include "formats/little_endian.h"

#include <string>

namespace dl::formats {

namespace {

// The fields read below take 2 + 4 + 8 + 8 = 22 bytes; the record's last two are skipped unread.
constexpr std::size_t record_size = 24;

} // namespace

StoredObject split_stored_object(std::span<const std::uint8_t> object_data) {
    // Has to come first: with under 24 bytes, the unsigned subtraction below would wrap to a huge
    // limit.
    if (object_data.size() < record_size)
        throw DamagedObject("the object data is shorter than its record");
    if (read_little_endian(object_data, 0, 2) != record_size)
        throw DamagedObject("the object data's record is not " + std::to_string(record_size) +
                            " bytes long");
    const std::uint64_t object_size = read_little_endian(object_data, 2, 4);
    // 100 bytes of data leave room for 76; a smaller claim passes and the surplus is left out.
    if (object_size > object_data.size() - record_size)
        throw DamagedObject("the object data claims a " + std::to_string(object_size) +
                            "-byte object but holds " +
                            std::to_string(object_data.size() - record_size) + " bytes");
    // The span is a view into the caller's bytes, which must outlive the result.
    return {read_little_endian(object_data, 6, 8), read_little_endian(object_data, 14, 8),
            object_data.subspan(record_size, object_size)};
}

} // namespace dl::formats
