// SPDX-License-Identifier: MIT
// Feeds arbitrary bytes to the MIDI reader, which reads the menu's music file,
// a file the player can replace. Any failure other than a NotAMidiSong, any
// read out of bounds or any input that takes long to refuse is a finding.
#include "formats/midi_song.h"

#include <cstddef>
#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        dl::formats::read_midi_song(std::span<const std::uint8_t>(data, size));
    } catch (const dl::formats::NotAMidiSong&) {
    }
    return 0;
}
