#include "ui/sdl_music.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <malloc.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace dl::ui {

namespace {

// A menu tune is a few kilobytes; anything this large is not one.
constexpr std::uintmax_t largest_midi_file = 4 * 1024 * 1024;
// Full music volume drives FluidSynth's gain to 1.2 and can clip.
constexpr int music_volume = 80;

std::uint32_t big_endian(const std::vector<unsigned char>& bytes, std::size_t at, int count) {
    std::uint32_t value = 0;
    for (int n = 0; n < count; ++n)
        value = value << 8 | bytes[at + n];
    return value;
}

// SDL_mixer hands a file to FluidSynth without looking inside, and FluidSynth
// only parses it once playing, silently giving up on a broken one; so the
// chunk structure is checked here, where a reason can still be given.
void check_standard_midi_file(const std::filesystem::path& midi_file) {
    const std::string name = midi_file.filename().string();
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(midi_file, error);
    if (error)
        throw MusicUnavailable("cannot read " + midi_file.string() + ": " + error.message());
    if (size == 0)
        throw MusicUnavailable(name + " is empty");
    if (size > largest_midi_file)
        throw MusicUnavailable(name + " is " + std::to_string(size) +
                               " bytes, too large for a MIDI file");
    std::ifstream in(midi_file, std::ios::binary);
    std::vector<unsigned char> bytes(size);
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size)))
        throw MusicUnavailable("cannot read " + midi_file.string());

    const auto not_midi = [&](const std::string& why) {
        return MusicUnavailable(name + " is not a standard MIDI file: " + why);
    };
    if (size < 14 || std::string(bytes.begin(), bytes.begin() + 4) != "MThd" ||
        big_endian(bytes, 4, 4) < 6)
        throw not_midi("it has no MThd header");
    const std::uint32_t track_count = big_endian(bytes, 10, 2);
    std::uint32_t tracks_found = 0;
    std::uintmax_t at = 8 + std::uintmax_t{big_endian(bytes, 4, 4)};
    while (at < size) {
        if (size - at < 8)
            throw not_midi("it ends inside a chunk header");
        const std::uintmax_t chunk_size = big_endian(bytes, at + 4, 4);
        if (chunk_size > size - at - 8)
            throw not_midi("a chunk runs past the end of the file");
        if (std::string(bytes.begin() + at, bytes.begin() + at + 4) == "MTrk")
            ++tracks_found;
        at += 8 + chunk_size;
    }
    if (at > size)
        throw not_midi("the header runs past the end of the file");
    if (track_count == 0 || tracks_found != track_count)
        throw not_midi("it announces " + std::to_string(track_count) + " tracks but holds " +
                       std::to_string(tracks_found));
}

// FluidSynth skips a soundfont it cannot parse and then plays silence, so a
// candidate must at least be a readable SoundFont 2 (or 3) RIFF file.
bool is_soundfont(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    char header[12] = {};
    return in.read(header, sizeof header) && std::string_view(header, 4) == "RIFF" &&
           std::string_view(header + 8, 4) == "sfbk";
}

// The pieces opened so far, closed in reverse order when playback ends or
// when starting it fails halfway.
class SdlMixerPlayback final : public MusicPlayback {
  public:
    SdlMixerPlayback() = default;
    SdlMixerPlayback(const SdlMixerPlayback&) = delete;
    SdlMixerPlayback& operator=(const SdlMixerPlayback&) = delete;
    ~SdlMixerPlayback() override {
        if (music_) {
            Mix_HaltMusic();
            Mix_FreeMusic(music_);
        }
        if (audio_open_)
            Mix_CloseAudio();
        if (subsystem_started_)
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
        // The synthesiser and its soundfont were most of the program's
        // memory; give what the allocator keeps of them back to the system.
        malloc_trim(0);
    }

    void start(const std::filesystem::path& midi_file) {
        const auto soundfont = find_general_midi_soundfont();
        if (!soundfont)
            throw MusicUnavailable(
                std::getenv("SDL_SOUNDFONTS")
                    ? "no General MIDI soundfont: none named in SDL_SOUNDFONTS is a readable "
                      "soundfont"
                    : "no General MIDI soundfont in /usr/share/sounds/sf2 or sf3 (the package "
                      "timgm6mb-soundfont or fluid-soundfont-gm provides one)");
        // Only FluidSynth may try: SDL_mixer's other MIDI players need patch
        // sets the game does not ship, and would fail or sound wrong.
        SDL_SetHint("SDL_MIXER_DISABLE_TIMIDITY", "1");
        SDL_SetHint("SDL_MIXER_DISABLE_NATIVEMIDI", "1");

        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0)
            throw MusicUnavailable(std::string("no sound device: ") + SDL_GetError());
        subsystem_started_ = true;
        if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 2048) != 0)
            throw MusicUnavailable(std::string("no sound device: ") + Mix_GetError());
        audio_open_ = true;
        if (!Mix_SetSoundFonts(soundfont->c_str()))
            throw MusicUnavailable("no General MIDI soundfont: " + std::string(Mix_GetError()));

        music_ = Mix_LoadMUS(midi_file.c_str());
        if (!music_)
            throw MusicUnavailable("no synthesiser could play " + midi_file.filename().string() +
                                   " with " + *soundfont + ": " + Mix_GetError());
        if (Mix_GetMusicType(music_) != MUS_MID || !Mix_HasMusicDecoder("FLUIDSYNTH"))
            throw MusicUnavailable("no synthesiser: SDL_mixer did not take " +
                                   midi_file.filename().string() + " as MIDI for FluidSynth");
        Mix_VolumeMusic(music_volume);
        if (Mix_PlayMusic(music_, -1) != 0)
            throw MusicUnavailable(std::string("the music would not start: ") + Mix_GetError());
    }

  private:
    bool subsystem_started_ = false;
    bool audio_open_ = false;
    Mix_Music* music_ = nullptr;
};

} // namespace

std::optional<std::string> find_general_midi_soundfont() {
    if (const char* listed = std::getenv("SDL_SOUNDFONTS"); listed && *listed) {
        // SDL_mixer splits the list at colons and semicolons.
        const std::string list = listed;
        for (std::size_t from = 0; from < list.size();) {
            const std::size_t to = std::min(list.find_first_of(":;", from), list.size());
            if (const std::string path = list.substr(from, to - from);
                !path.empty() && is_soundfont(path))
                return path;
            from = to + 1;
        }
        return std::nullopt;
    }
    static constexpr std::array usual_places{
        "/usr/share/sounds/sf3/default-GM.sf3",
        "/usr/share/sounds/sf2/default-GM.sf2",
        "/usr/share/sounds/sf2/FluidR3_GM.sf2",
        "/usr/share/sounds/sf2/TimGM6mb.sf2",
    };
    for (const char* place : usual_places)
        if (is_soundfont(place))
            return std::string(place);
    return std::nullopt;
}

std::unique_ptr<MusicPlayback>
play_midi_looping_with_sdl_mixer(const std::filesystem::path& midi_file) {
    check_standard_midi_file(midi_file);
    auto playback = std::make_unique<SdlMixerPlayback>();
    playback->start(midi_file);
    return playback;
}

} // namespace dl::ui
