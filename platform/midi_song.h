// SPDX-License-Identifier: MIT
// A song as the synthesiser plays it: timed channel messages, with what it
// asks of the synthesiser. The game reads it from its music file; the machine
// plays it.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace dl::platform {

struct MidiMessage {
    std::uint64_t at_us = 0; // from the song's start
    std::uint8_t status = 0; // a channel message: 0x80 to 0xEF
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;
};

struct MidiSong {
    std::vector<MidiMessage> messages; // in the order they sound
    std::uint64_t length_us = 0;       // where the last track ends
    int most_notes_at_once = 0;
    // Every (bank, program) that a channel plays with, drums as bank 128.
    std::vector<std::pair<int, int>> instruments;
};

} // namespace dl::platform
