// SPDX-License-Identifier: MIT
// A standard MIDI file read strictly into the timed channel messages that the
// synthesiser plays: anything the reader cannot place in time is refused, so
// the song that reaches the synthesiser always has notes and a length.
#pragma once

#include "platform/midi_song.h"

#include <cstdint>
#include <span>
#include <stdexcept>

namespace dl::formats {

// Why bytes are no song the game can play; the text is for the player.
class NotAMidiSong : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

platform::MidiSong read_midi_song(std::span<const std::uint8_t> bytes);

} // namespace dl::formats
