// SPDX-License-Identifier: MIT
// Real playback through SDL's disk audio driver, which writes the mixed
// sound as raw 16-bit stereo samples to a file, paced in real time. The songs
// are read by the game's own reader from the files it would be given.
#include "platform/sdl/sdl_music.h"

#include "formats/midi_song.h"
#include "tests/formats/midi_file_fixture.h"
#include "tests/support/scratch_folder.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace dl::platform {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using namespace midi_fixture;

// Two channels of 16-bit samples take 4 bytes a frame, so a second is 176400 bytes and a quarter
// of a second 44100.
constexpr int bytes_per_second = 44100 * 4;

// One track with the note, the others with nothing but their end.
Bytes many_tracks(int count) {
    // The count in the header has to match the chunks that follow. The first track is written
    // here, so the loop starts at 1: a count of 300 adds 299 empty tracks.
    Bytes file = header(1, count) + chunk("MTrk", one_note() + end_of_track);
    for (int n = 1; n < count; ++n)
        file = file + chunk("MTrk", end_of_track);
    return file;
}

Bytes read_file(const fs::path& path) {
    // A file that cannot be opened reads as no bytes, so loudness() finds silence while the driver
    // has not yet made its output.
    std::ifstream in(path, std::ios::binary);
    return Bytes{std::istreambuf_iterator<char>(in), {}};
}

// Whether a library is in the process (asking adds no lasting reference).
bool library_loaded(const char* name) {
    void* handle = dlopen(name, RTLD_NOW | RTLD_NOLOAD);
    if (handle)
        dlclose(handle);
    return handle != nullptr;
}
bool synth_library_loaded() {
    return library_loaded("libfluidsynth.so.3");
}

class DiskAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        output = dir / "sound.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
        unsetenv("SDL_SOUNDFONTS");
    }
    void TearDown() override { unsetenv("SDL_SOUNDFONTS"); }

    fs::path write_file(const std::string& name, const Bytes& bytes) const {
        const fs::path path = dir / name;
        // The stream is a temporary, closed at the end of the statement, so the file is complete
        // before its path is handed out.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        return path;
    }
    std::vector<std::string> reports() {
        // Returns a copy made under the lock, as the player may report from another thread while
        // the test looks on.
        const std::lock_guard hold(lock);
        return reported;
    }
    // Waits up to `bound` for `ready`; says whether it came.
    template <typename Condition> static bool wait_for(Condition ready, Clock::duration bound) {
        for (const auto give_up = Clock::now() + bound; Clock::now() < give_up;) {
            if (ready())
                return true;
            std::this_thread::sleep_for(10ms);
        }
        // One last look after the bound catches a condition that came true during the final sleep.
        // A `ready` that itself sleeps can overrun the bound.
        return ready();
    }
    // The loudest sample from `from` bytes on, as a fraction of full scale,
    // and where the last sample that is not silence ends.
    struct Loudness {
        double peak = 0;
        std::size_t sound_ends = 0;
    };
    Loudness loudness(std::size_t from = 0) const {
        const Bytes bytes = read_file(output);
        Loudness found;
        int peak = 0;
        // Rounds an odd start down to a whole sample (7 becomes 6). The bound skips a lone last
        // byte, as the file may still be growing while it is read.
        for (std::size_t at = from & ~std::size_t{1}; at + 1 < bytes.size(); at += 2) {
            // Low byte first: the bytes 0x00 0x80 make 0x8000, which is -32768. It is widened to
            // int before std::abs, so its magnitude 32768 fits and gives a peak of 1.0.
            const auto sample = static_cast<std::int16_t>(bytes[at] | bytes[at + 1] << 8);
            if (sample != 0)
                found.sound_ends = at + 2;
            peak = std::max(peak, std::abs(int{sample}));
        }
        found.peak = peak / 32768.0;
        return found;
    }
    std::uintmax_t written() const {
        std::error_code error;
        // The error code makes a file that does not exist yet count as 0 bytes instead of
        // throwing.
        const auto size = fs::file_size(output, error);
        return error ? 0 : size;
    }

    MusicFailureReport keep_report() {
        return [this](const std::string& reason) {
            const std::lock_guard hold(lock);
            reported.push_back(reason);
        };
    }
    // A soundfont's header with nothing sound behind it: only the synthesiser
    // finds that out.
    fs::path write_broken_soundfont() const {
        return write_file("broken.sf2", Bytes{'R', 'I', 'F', 'F', 4, 1, 0, 0, 's', 'f', 'b', 'k'} +
                                            Bytes(260, 7));
    }

    dl::testing::ScratchFolder scratch;
    fs::path dir = scratch.path(), output;
    std::mutex lock;
    std::vector<std::string> reported;
    SdlMusicPlayer player{keep_report()};
};

// Each song loads the synthesiser's library anew after the one before has
// unloaded it.
TEST_F(DiskAudio, EverySongReadSoundsAndStopsAtOnce) {
    if (!find_general_midi_soundfont())
        GTEST_SKIP() << "no General MIDI soundfont installed";
    const struct {
        const char* name;
        Bytes file;
    } cases[] = {
        {"the tune", read_file(DL_MENU_MIDI_FILE)},
        {"many tracks", many_tracks(300)},
        {"25 frames a second of time code", song_file(0, {one_note()}, 0xE728)},
        {"unknown chunks around the track", header(0, 1) + chunk("XFIH", Bytes(40, 'x')) +
                                                chunk("MTrk", one_note() + end_of_track) +
                                                chunk("XFKM", {})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t before = written();
        auto playback = player.play_looping(formats::read_midi_song(c.file));
        EXPECT_TRUE(wait_for([&] { return loudness(before).peak > 0.02; }, 5s))
            << "clearly audible";
        EXPECT_LT(loudness(before).peak, 0.99) << "and below full scale";

        const auto stop_asked = Clock::now();
        const std::size_t stopped_at = written();
        playback.reset();
        EXPECT_LT(Clock::now() - stop_asked, 10ms) << "stopping does not wait";
        // Once the tune has faded the device closes: the file stops growing
        // (the driver writes every 23 ms while open).
        EXPECT_TRUE(wait_for(
            [&] {
                const auto size = written();
                std::this_thread::sleep_for(200ms);
                return written() == size;
            },
            2s))
            << "the device was closed";
        EXPECT_TRUE(wait_for([] { return !synth_library_loaded(); }, 2s))
            << "the synthesiser's library was unloaded";
        EXPECT_FALSE(library_loaded("libSDL2-2.0.so.0")) << "and SDL's with it";
        const std::size_t sound_ends = loudness(stopped_at).sound_ends;
        EXPECT_LT(double(sound_ends) - double(stopped_at), 0.25 * bytes_per_second)
            << "faded out within a quarter of a second";
    }
    EXPECT_TRUE(reports().empty());
}

TEST_F(DiskAudio, SoundfontsThatWillNotDoAreSaidInOneLine) {
    const MidiSong tune = formats::read_midi_song(many_tracks(1));
    const fs::path fifo = dir / "fifo.sf2";
    // Opening a FIFO to read blocks until someone writes to it, so the player has to refuse it by
    // its kind, without opening it that way.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path not_one = write_file("text.sf2", {'n', 'o', 't', ' ', 'a', ' ', 's', 'f', '2',
                                                     ' ', 'a', 't', ' ', 'a', 'l', 'l'});

    for (const auto& [soundfont, reason] :
         {std::pair{fifo, "is not a regular file"}, std::pair{not_one, "no RIFF sfbk header"}}) {
        SCOPED_TRACE(soundfont);
        setenv("SDL_SOUNDFONTS", soundfont.c_str(), 1);
        try {
            player.play_looping(tune);
            ADD_FAILURE() << "played";
        } catch (const MusicUnavailable& refused) {
            EXPECT_NE(std::string(refused.what()).find(reason), std::string::npos)
                << refused.what();
        }
    }
    // The disk driver creates its file on opening the device, so a missing file shows that none
    // was opened.
    EXPECT_FALSE(fs::exists(output)) << "no sound device was opened for a refused soundfont";

    // The synthesiser finds what is wrong with this one while the menu goes on.
    const fs::path broken = write_broken_soundfont();
    setenv("SDL_SOUNDFONTS", broken.c_str(), 1);
    // This header passes the check that refused the other two, so the call returns normally and
    // the failure arrives through the callback instead of as an exception.
    auto playback = player.play_looping(tune);
    ASSERT_TRUE(wait_for([&] { return !reports().empty(); }, 5s));
    const auto said = reports();
    ASSERT_EQ(said.size(), 1u);
    // rfind from position 0 tests for a prefix; what follows the path is left free.
    EXPECT_EQ(said[0].rfind("cannot load the soundfont " + broken.string(), 0), 0u) << said[0];
}

TEST_F(DiskAudio, WithoutItsLibrariesTheMusicIsSilentAndSaysWhy) {
    setenv("SDL_SOUNDFONTS", write_broken_soundfont().c_str(), 1);
    const MidiSong tune = formats::read_midi_song(many_tracks(1));
    const struct {
        MusicLibraries libraries;
        const char* reason;
    } cases[] = {
        {{.synth = "libfluidsynth-absent.so.3"},
         "the synthesiser library would not load: libfluidsynth-absent.so.3"},
        {{.synth = "libm.so.6"}, "the synthesiser library libm.so.6 has no new_fluid_settings"},
        {{.audio = "libSDL2-absent.so.0"}, "the sound library would not load: libSDL2-absent.so.0"},
        {{.audio = "libm.so.6"}, "the sound library libm.so.6 has no SDL_InitSubSystem"},
    };
    for (const auto& [libraries, reason] : cases) {
        SCOPED_TRACE(reason);
        reported.clear();
        SdlMusicPlayer without_synth(keep_report(), libraries);
        auto playback = without_synth.play_looping(tune);
        ASSERT_TRUE(wait_for([&] { return !reports().empty(); }, 5s));
        const auto said = reports();
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0].rfind(reason, 0), 0u) << said[0];
    }
    EXPECT_FALSE(fs::exists(output)) << "no sound device was opened";
}

// FluidSynth 2.6 links no GLib, and may come without OpenMP: the music plays
// all the same, its soundfont read through the callbacks the game hands over.
TEST_F(DiskAudio, ASynthesiserWithoutGlibOrOpenMpPlays) {
    const fs::path soundfont =
        write_file("header.sf2", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 's', 'f', 'b', 'k'});
    setenv("SDL_SOUNDFONTS", soundfont.c_str(), 1);
    SdlMusicPlayer without_glib(keep_report(), {.synth = DL_SYNTH_WITHOUT_GLIB});
    auto playback = without_glib.play_looping(formats::read_midi_song(many_tracks(1)));
    EXPECT_TRUE(wait_for([&] { return loudness().peak > 0.2; }, 5s)) << "it sounds";
    playback.reset();
    EXPECT_TRUE(wait_for([] { return !library_loaded(DL_SYNTH_WITHOUT_GLIB); }, 2s));
    EXPECT_TRUE(reports().empty()) << reports().front();
}

// The music is mixed in a reverb of the game's choosing, not in whatever a
// FluidSynth makes its default: the synthesiser is made in it, on a library
// that offers other reverb engines too.
TEST_F(DiskAudio, TheSynthesiserIsMadeInTheReverbTheMusicIsMixedIn) {
    void* stub = dlopen(DL_SYNTH_WITHOUT_GLIB, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(stub, nullptr) << dlerror();
    const auto kept = reinterpret_cast<int (*)(const char*, char*, int)>(
        dlsym(stub, "setting_when_the_synth_was_made"));
    ASSERT_NE(kept, nullptr);
    const auto setting_when_made = [&](const char* name) -> std::optional<std::string> {
        char value[64];
        if (!kept(name, value, sizeof value))
            return std::nullopt;
        return value;
    };
    const fs::path soundfont =
        write_file("header.sf2", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 's', 'f', 'b', 'k'});
    setenv("SDL_SOUNDFONTS", soundfont.c_str(), 1);
    SdlMusicPlayer stubbed(keep_report(), {.synth = DL_SYNTH_WITHOUT_GLIB});
    auto playback = stubbed.play_looping(formats::read_midi_song(many_tracks(1)));
    ASSERT_TRUE(wait_for([&] { return loudness().peak > 0.2; }, 5s)) << "it sounds";
    EXPECT_EQ(setting_when_made(synthesiser_reverb_engine_setting), synthesiser_reverb_engine);
    for (const SynthesiserSetting& setting : synthesiser_reverb) {
        const std::optional<std::string> value = setting_when_made(setting.name);
        ASSERT_TRUE(value) << setting.name << " not set";
        EXPECT_EQ(std::stod(*value), setting.value) << setting.name;
    }
    playback.reset();
    dlclose(stub);
    EXPECT_TRUE(wait_for([] { return !library_loaded(DL_SYNTH_WITHOUT_GLIB); }, 2s))
        << "the tune let its libraries go";
}

TEST_F(DiskAudio, TheSmallSoundfontIsPreferredUnlessOneIsNamed) {
    if (!fs::exists("/usr/share/sounds/sf2/TimGM6mb.sf2"))
        GTEST_SKIP() << "TimGM6mb not installed";
    EXPECT_EQ(find_general_midi_soundfont(), "/usr/share/sounds/sf2/TimGM6mb.sf2");
    // The length 4 covers just the sfbk tag: a bare 12-byte header is enough to be chosen, though
    // it could not be played.
    const fs::path named =
        write_file("named.sf2", Bytes{'R', 'I', 'F', 'F', 4, 0, 0, 0, 's', 'f', 'b', 'k'});
    // The variable holds a list separated by colons; the absent first entry must be passed over
    // for the second.
    setenv("SDL_SOUNDFONTS", (dir / "absent.sf2").string().append(":").append(named).c_str(), 1);
    EXPECT_EQ(find_general_midi_soundfont(), named.string());
}

} // namespace
} // namespace dl::platform
