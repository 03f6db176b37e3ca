// A standard MIDI file read strictly into the timed channel messages that the
// synthesiser plays: anything the reader cannot place in time is refused, so
// the song that reaches the synthesiser always has notes and a length.
#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace dl::ui {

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

// Why bytes are no song the game can play; the text is for the player.
class NotAMidiSong : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

MidiSong read_midi_song(std::span<const std::uint8_t> bytes);

} // namespace dl::ui
