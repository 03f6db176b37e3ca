// The menu music on the desktop: standard MIDI files played through
// SDL_mixer's FluidSynth synthesiser with a General MIDI soundfont.
#pragma once

#include "ui/platform.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace dl::ui {

// Starts `midi_file` playing over and over on the sound device and returns
// at once; the music stops and the device is closed when the playback is
// destroyed. Throws MusicUnavailable, saying why for the player, when the
// file is no standard MIDI file or no device, soundfont or synthesiser can be
// had.
std::unique_ptr<MusicPlayback>
play_midi_looping_with_sdl_mixer(const std::filesystem::path& midi_file);

// The General MIDI soundfont that playback would use: the first readable
// soundfont listed in SDL_SOUNDFONTS when that is set, else of the usual places.
std::optional<std::string> find_general_midi_soundfont();

} // namespace dl::ui
