// Real playback through SDL's disk audio driver, which writes the mixed
// sound as raw samples to a file, paced in real time.
#include "ui/sdl_music.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <thread>
#include <vector>

namespace dl::ui {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Gives each test a directory named after it, so tests running side by side don't write to the
// same sound file. The two variables must be set before SDL opens its audio, as it reads them
// then.
class DiskAudio : public ::testing::Test {
  protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("sdl_music_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // A run that was cut short leaves its directory behind, and an old sound.raw would upset
        // the tests that look at whether the file exists or how large it is.
        fs::remove_all(dir);
        fs::create_directories(dir);
        output = dir / "sound.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    }
    void TearDown() override { fs::remove_all(dir); }

    // The loudest 16-bit sample written so far, as a fraction of full scale.
    double peak_so_far() const {
        // The driver may still be writing, so the file can end in the middle of a sample; the
        // loop's bound leaves out an odd last byte. A file that is absent or empty gives 0.
        std::ifstream in(output, std::ios::binary);
        std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        int peak = 0;
        for (std::size_t at = 0; at + 1 < bytes.size(); at += 2) {
            // The low byte comes first. Going through unsigned char keeps a byte of 0x80 or more
            // from spreading its sign over the other: 0x00, 0x80 gives -32768, whose size is taken
            // as an int, where 32768 fits, and makes a peak of 1.0.
            const auto sample =
                static_cast<std::int16_t>(static_cast<unsigned char>(bytes[at]) |
                                          static_cast<unsigned char>(bytes[at + 1]) << 8);
            peak = std::max(peak, std::abs(int{sample}));
        }
        return peak / 32768.0;
    }
    fs::path write_file(const std::string& name, const std::vector<char>& bytes) const {
        const fs::path path = dir / name;
        std::ofstream(path, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    fs::path dir, output;
};

TEST_F(DiskAudio, MenuMusicSoundsWhilePlayingAndStopsWithThePlayback) {
    if (!find_general_midi_soundfont())
        GTEST_SKIP() << "no General MIDI soundfont installed";
    auto playback = play_midi_looping_with_sdl_mixer(DL_MENU_MIDI_FILE);
    // The sound is paced in real time, so the test has to wait for enough of it to be written.
    std::this_thread::sleep_for(1200ms);
    const double peak = peak_so_far();
    EXPECT_GT(peak, 0.02) << "the music is clearly audible";
    EXPECT_LT(peak, 0.99) << "and keeps below full scale";

    playback.reset();
    // Taken right after the reset: the playback must have stopped writing by the time its
    // destructor returns, not some time later.
    const auto written = fs::file_size(output);
    std::this_thread::sleep_for(300ms);
    EXPECT_EQ(fs::file_size(output), written) << "nothing more is written once it ends";
}

TEST_F(DiskAudio, BadFilesAreRefusedWithAReason) {
    std::vector<char> random(3000);
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 generator(7);
    for (char& byte : random)
        byte = static_cast<char>(generator());
    std::ifstream in(DL_MENU_MIDI_FILE, std::ios::binary);
    const std::vector<char> midi{std::istreambuf_iterator<char>(in), {}};
    // Stops the test here if the menu's music could not be read; the cuts below step into the data
    // and need at least 14 bytes.
    ASSERT_GT(midi.size(), 100u);
    const std::vector<char> cut_in_a_track(midi.begin(), midi.begin() + midi.size() / 2);
    // A standard MIDI header chunk is 14 bytes: a 4-byte name, a 4-byte length and 6 bytes of
    // data. This cut ends just where the first track would begin.
    const std::vector<char> header_only(midi.begin(), midi.begin() + 14);

    const struct {
        const char* name;
        fs::path path;
        const char* reason;
    } cases[] = {
        {"empty", write_file("empty.mid", {}), "is empty"},
        {"random bytes", write_file("random.mid", random), "not a standard MIDI file"},
        {"cut inside a track", write_file("cut.mid", cut_in_a_track), "past the end"},
        {"header without tracks", write_file("header.mid", header_only), "tracks"},
        {"missing", dir / "absent.mid", "cannot read"},
    };
    for (const auto& c : cases) {
        try {
            play_midi_looping_with_sdl_mixer(c.path);
            ADD_FAILURE() << c.name << ": played";
        } catch (const MusicUnavailable& error) {
            EXPECT_NE(std::string(error.what()).find(c.reason), std::string::npos)
                << c.name << ": expected \"" << c.reason << "\", got \"" << error.what() << "\"";
        }
    }
    EXPECT_FALSE(fs::exists(output)) << "no sound device was opened for a bad file";
}

TEST_F(DiskAudio, SoundfontThatIsNoneIsSaidPlainly) {
    const char* before = std::getenv("SDL_SOUNDFONTS");
    // Copied at once, because the setenv below may invalidate the pointer that getenv returned.
    const std::string saved = before ? before : "";
    const fs::path fake = write_file("fake.sf2", {'n', 'o', 't', ' ', 'a', ' ', 's', 'f', '2'});
    setenv("SDL_SOUNDFONTS", fake.c_str(), 1);
    try {
        play_midi_looping_with_sdl_mixer(DL_MENU_MIDI_FILE);
        ADD_FAILURE() << "played without a soundfont";
    } catch (const MusicUnavailable& error) {
        // A search from the back limited to position 0 finds only a match at the very start, so
        // the message has to begin with these words.
        EXPECT_EQ(std::string(error.what()).rfind("no General MIDI soundfont", 0), 0u)
            << error.what();
    }
    if (before)
        setenv("SDL_SOUNDFONTS", saved.c_str(), 1);
    else
        unsetenv("SDL_SOUNDFONTS");
}

TEST_F(DiskAudio, OversizedFileIsRefusedUnread) {
    const fs::path huge = dir / "huge.mid";
    write_file("huge.mid", {'M', 'T', 'h', 'd'});
    // Stretches the 4 bytes to 5 MiB, filled with zeros, so the file begins like a MIDI file and
    // only its size stands out at first.
    fs::resize_file(huge, 5 * 1024 * 1024);
    EXPECT_THROW(play_midi_looping_with_sdl_mixer(huge), MusicUnavailable);
}

} // namespace
} // namespace dl::ui
