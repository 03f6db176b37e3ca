// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the stored music object's readers: the container's
// record, the compound file and the media player's native data. Any failure
// other than a DamagedObject, or any read out of bounds, is a finding.
#include "formats/compound_file.h"
#include "formats/ole_native.h"
#include "formats/stored_object.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace {

void read_as_compound_file(std::span<const std::uint8_t> bytes) {
    try {
        const dl::formats::CompoundFile object(bytes);
        for (auto name : {u"\x01Ole",
                          u"\x01"
                          u"CompObj",
                          u"\x02OlePres000"})
            try {
                object.read_stream(name);
            } catch (const dl::formats::DamagedObject&) {
            }
        dl::formats::parse_media_player_native_data(object.read_stream(u"\x01Ole10Native"));
    } catch (const dl::formats::DamagedObject&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    read_as_compound_file(bytes);
    try {
        read_as_compound_file(dl::formats::split_stored_object(bytes).compound_file);
    } catch (const dl::formats::DamagedObject&) {
    }
    try {
        dl::formats::parse_media_player_native_data(bytes);
    } catch (const dl::formats::DamagedObject&) {
    }
    return 0;
}
