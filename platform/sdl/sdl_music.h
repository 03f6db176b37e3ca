// SPDX-License-Identifier: MIT
// The menu music on the desktop: songs played by FluidSynth's synthesiser,
// driven message by message from SDL's audio callback, with a General MIDI
// soundfont.
#pragma once

#include "platform/platform.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace dl::platform {

// Says, for the player, why music that had started loading cannot be had.
using MusicFailureReport = std::function<void(const std::string& reason)>;

// The libraries the music opens, by their sonames.
struct MusicLibraries {
    std::string synth = "libfluidsynth.so.3";
    std::string audio = "libSDL2-2.0.so.0";
};

// Plays menu music. The synthesiser's and SDL's libraries and the sound
// device are opened, and closed once the tune has faded, on the tune's own
// thread, so that neither the menu's start nor its end waits for them.
class SdlMusicPlayer {
  public:
    explicit SdlMusicPlayer(MusicFailureReport report_failure, MusicLibraries libraries = {});
    ~SdlMusicPlayer();
    SdlMusicPlayer(const SdlMusicPlayer&) = delete;
    SdlMusicPlayer& operator=(const SdlMusicPlayer&) = delete;

    // Picks the soundfont, throwing MusicUnavailable with the reason when
    // none will do; then returns at once while the synthesiser loads on a
    // thread of its own. A failure found there goes to the report. The music
    // fades out within a fifth of a second once the playback is destroyed,
    // which itself never waits.
    std::unique_ptr<MusicPlayback> play_looping(MidiSong song);

    struct Engine;

  private:
    std::unique_ptr<Engine> engine_;
};

// Keeps the sound libraries SDL may open from printing lines of their own
// (PipeWire's client prints two when it finds no configuration): the game's
// one line says what went wrong. A player's own choice of their logging is
// kept. Call it before any thread starts.
void keep_audio_drivers_quiet();

// The General MIDI soundfont that playback would use: the first soundfont
// listed in SDL_SOUNDFONTS when that is set, else the small TimGM6mb before
// the other usual places.
std::optional<std::string> find_general_midi_soundfont();

// The synthesiser's gain, which leaves headroom below full scale for the
// tune's loudest chords.
inline constexpr double synthesiser_gain = 0.75;
// The reverb the menu music is mixed in, set by the game rather than left to
// the library, whose defaults moved in FluidSynth 2.4 and again in 2.6. The
// engine 2.6 made its default is louder, fuller under 100 Hz and brings the
// tune's loudest chord within half a dB of full scale.
struct SynthesiserSetting {
    const char* name;
    double value;
};
inline constexpr SynthesiserSetting synthesiser_reverb[] = {
    {"synth.reverb.room-size", 0.5},
    {"synth.reverb.damp", 0.3},
    {"synth.reverb.width", 0.8},
    {"synth.reverb.level", 0.7},
};
// Where the library offers a choice of reverb engines (FluidSynth 2.6 on),
// the one every FluidSynth before it has.
inline constexpr const char* synthesiser_reverb_engine_setting = "synth.reverb.engine";
inline constexpr const char* synthesiser_reverb_engine = "fdn";
// Only the samples of the tune's instruments are read into memory.
inline constexpr bool synthesiser_loads_samples_on_demand = true;

// How many voices the synthesiser gets for `song`: its fullest chord with
// the release tails of the notes before it, up to a cap.
int synthesiser_voices(const MidiSong& song);

} // namespace dl::platform
