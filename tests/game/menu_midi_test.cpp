// The menu music as the build writes it: a type 1 standard MIDI file that
// lasts over a minute and loops cleanly, and as the synthesiser renders it.
#include "tests/formats/stored_object_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>

namespace dl::game {
namespace {

struct NoteEvent {
    std::uint64_t tick;
    int channel, pitch;
    bool on;
};

struct TrackSummary {
    std::uint64_t end_tick = 0;
    std::set<int> programs;
    std::vector<NoteEvent> notes;
    std::uint32_t tempo = 0; // microseconds per beat, where set
};

struct MidiFile {
    int format = 0;
    int division = 0;
    std::vector<TrackSummary> tracks;
};

std::uint32_t big_endian(const std::vector<std::uint8_t>& bytes, std::size_t& at, int count) {
    std::uint32_t value = 0;
    for (int n = 0; n < count; ++n)
        value = value << 8 | bytes.at(at++);
    return value;
}

std::uint32_t variable_length(const std::vector<std::uint8_t>& bytes, std::size_t& at) {
    std::uint32_t value = 0;
    std::uint8_t byte;
    do {
        byte = bytes.at(at++);
        value = value << 7 | (byte & 0x7F);
    } while (byte & 0x80);
    return value;
}

// Enough of a reader for what the game's own writer puts in a file; it
// expects every event with its status byte and no system-exclusive data.
MidiFile read_midi(const std::vector<std::uint8_t>& bytes) {
    MidiFile file;
    std::size_t at = 0;
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "MThd");
    at = 4;
    EXPECT_EQ(big_endian(bytes, at, 4), 6u);
    file.format = static_cast<int>(big_endian(bytes, at, 2));
    const std::uint32_t track_count = big_endian(bytes, at, 2);
    file.division = static_cast<int>(big_endian(bytes, at, 2));
    for (std::uint32_t n = 0; n < track_count; ++n) {
        EXPECT_EQ(std::string(bytes.begin() + at, bytes.begin() + at + 4), "MTrk");
        at += 4;
        const std::size_t end = big_endian(bytes, at, 4) + at;
        TrackSummary track;
        std::uint64_t tick = 0;
        bool ended = false;
        while (at < end) {
            EXPECT_FALSE(ended) << "events after end-of-track in track " << n;
            tick += variable_length(bytes, at);
            const std::uint8_t status = bytes.at(at++);
            if (status == 0xFF) {
                const std::uint8_t type = bytes.at(at++);
                const std::uint32_t length = variable_length(bytes, at);
                if (type == 0x51) {
                    std::size_t tempo_at = at;
                    track.tempo = big_endian(bytes, tempo_at, 3);
                }
                if (type == 0x2F) {
                    ended = true;
                    track.end_tick = tick;
                }
                at += length;
                continue;
            }
            const int kind = status >> 4, channel = status & 0x0F;
            if (kind == 0xC || kind == 0xD) {
                if (kind == 0xC)
                    track.programs.insert(bytes.at(at));
                at += 1;
                continue;
            }
            const int data1 = bytes.at(at), data2 = bytes.at(at + 1);
            at += 2;
            if (kind == 0x9 || kind == 0x8)
                track.notes.push_back({tick, channel, data1, kind == 0x9 && data2 > 0});
        }
        EXPECT_TRUE(ended) << "track " << n << " has no end-of-track";
        file.tracks.push_back(track);
    }
    EXPECT_EQ(at, bytes.size());
    return file;
}

class MenuMidi : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        midi = new MidiFile(read_midi(formats::testing::read_whole_file(DL_MENU_MIDI_FILE)));
    }
    static void TearDownTestSuite() { delete midi; }
    static MidiFile* midi;
};
MidiFile* MenuMidi::midi = nullptr;

TEST_F(MenuMidi, IsATempoTrackAndSeveralInstruments) {
    EXPECT_EQ(midi->format, 1);
    ASSERT_GE(midi->tracks.size(), 4u);
    EXPECT_GT(midi->tracks[0].tempo, 0u);
    EXPECT_TRUE(midi->tracks[0].notes.empty());
    std::set<int> programs;
    for (std::size_t n = 1; n < midi->tracks.size(); ++n) {
        EXPECT_EQ(midi->tracks[n].programs.size(), 1u) << "track " << n;
        EXPECT_FALSE(midi->tracks[n].notes.empty()) << "track " << n;
        programs.insert(midi->tracks[n].programs.begin(), midi->tracks[n].programs.end());
    }
    EXPECT_EQ(programs.size(), midi->tracks.size() - 1) << "each track its own instrument";
}

TEST_F(MenuMidi, LastsOverAMinute) {
    const double seconds = static_cast<double>(midi->tracks[0].end_tick) / midi->division *
                           midi->tracks[0].tempo / 1e6;
    EXPECT_GE(seconds, 60.0);
    EXPECT_LE(seconds, 180.0);
}

// For a seamless repeat every track ends together, every note is released
// before its track ends, and no key is struck while it is still down.
TEST_F(MenuMidi, LoopsCleanly) {
    const std::uint64_t end = midi->tracks[0].end_tick;
    for (std::size_t n = 0; n < midi->tracks.size(); ++n) {
        const TrackSummary& track = midi->tracks[n];
        EXPECT_EQ(track.end_tick, end) << "track " << n;
        std::map<std::pair<int, int>, bool> down;
        for (const NoteEvent& note : track.notes) {
            bool& is_down = down[{note.channel, note.pitch}];
            EXPECT_NE(is_down, note.on)
                << "track " << n << " pitch " << note.pitch << " at tick " << note.tick
                << (note.on ? " struck twice" : " released twice");
            is_down = note.on;
            if (!note.on) {
                EXPECT_LT(note.tick, end) << "track " << n << " releases at the very end";
            }
        }
        for (const auto& [key, is_down] : down)
            EXPECT_FALSE(is_down) << "track " << n << " holds pitch " << key.second
                                  << " past the end";
    }
}

// The piece starts at home, on the tonic D, and its last bar stands on the
// dominant A, which leads back into the first: the repeat is a return, not a
// new start after a full close.
TEST_F(MenuMidi, StartsOnTheTonicAndEndsOnTheDominant) {
    const std::uint64_t last_bar = midi->tracks[0].end_tick - 4 * midi->division;
    int lowest_first = 128, lowest_last = 128;
    for (const TrackSummary& track : midi->tracks)
        for (const NoteEvent& note : track.notes)
            if (note.on && note.tick == 0)
                lowest_first = std::min(lowest_first, note.pitch);
            else if (note.on && note.tick >= last_bar)
                lowest_last = std::min(lowest_last, note.pitch);
    EXPECT_EQ(lowest_first % 12, 2) << "lowest first note " << lowest_first;
    EXPECT_EQ(lowest_last % 12, 9) << "lowest last note " << lowest_last;
}

// ---- The music as a player hears it -------------------------------------------

std::string command_output(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen((command + " 2>&1").c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        pclose(pipe);
    }
    return output;
}

bool have_program(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

struct Level {
    double rms_db, peak_db;
};

// sox's overall RMS and peak levels (dBFS) of `seconds` of a file from `from`.
Level level_of(const std::string& wav, double from, double seconds) {
    const std::string stats = command_output("sox '" + wav + "' -n trim " + std::to_string(from) +
                                             " " + std::to_string(seconds) + " stats");
    auto first_number_after = [&](const std::string& label) {
        const auto at = stats.find(label);
        return at == std::string::npos ? -999.0 : std::stod(stats.substr(at + label.size()));
    };
    return {first_number_after("RMS lev dB"), first_number_after("Pk lev dB")};
}

// Each Debian General MIDI soundfont renders the tune at the synthesiser gain
// the game plays it with (1.2 at full volume, the game's volume 80 of 128).
class MenuMusicRendered : public MenuMidi, public ::testing::WithParamInterface<const char*> {};

TEST_P(MenuMusicRendered, SitsNearMinus18DbfsWithoutClippingAndRunsThroughTheSeam) {
    const std::string soundfont = std::string("/usr/share/sounds/sf2/") + GetParam();
    if (!std::filesystem::exists(soundfont) || !have_program("fluidsynth") || !have_program("sox"))
        GTEST_SKIP() << "needs fluidsynth, sox and " << soundfont;
    const std::string wav =
        (std::filesystem::path(::testing::TempDir()) / (std::string(GetParam()) + ".wav")).string();
    constexpr double game_gain = 1.2 * 80 / 128;
    command_output("fluidsynth -ni -g " + std::to_string(game_gain) + " -F '" + wav + "' '" +
                   soundfont + "' '" + DL_MENU_MIDI_FILE + "'");
    const double beat = midi->tracks[0].tempo / 1e6;
    const double piece = static_cast<double>(midi->tracks[0].end_tick) / midi->division * beat;

    const Level whole = level_of(wav, 0, piece);
    EXPECT_GE(whole.rms_db, -21.0);
    EXPECT_LE(whole.rms_db, -15.0);
    EXPECT_LT(whole.peak_db, -1.0) << "too close to clipping";
    // No gap where the loop joins: the last beat and the first sound nearly
    // as full as the piece, not a ringing-out or a lone instrument.
    const Level last_beat = level_of(wav, piece - beat, beat);
    const Level first_beat = level_of(wav, 0, beat);
    EXPECT_GT(last_beat.rms_db, whole.rms_db - 6.0);
    EXPECT_GT(first_beat.rms_db, whole.rms_db - 6.0);
    std::filesystem::remove(wav);
}

INSTANTIATE_TEST_SUITE_P(
    DebianSoundfonts, MenuMusicRendered, ::testing::Values("TimGM6mb.sf2", "FluidR3_GM.sf2"),
    [](const auto& info) {
        return std::string(info.param).substr(0, std::string(info.param).find('.'));
    });

} // namespace
} // namespace dl::game
