// The menu music as the build writes it: a type 1 standard MIDI file that
// lasts over a minute and loops cleanly, whose tune breathes, and as the
// synthesiser renders it: its level, its seam, its swell and its balance.
#include "tests/formats/stored_object_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

namespace dl::game {
namespace {

struct NoteEvent {
    std::uint64_t tick;
    int channel, pitch, velocity;
    bool on;
};

struct TrackSummary {
    std::string name;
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
                if (type == 0x03)
                    track.name.assign(bytes.begin() + at, bytes.begin() + at + length);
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
                track.notes.push_back({tick, channel, data1, data2, kind == 0x9 && data2 > 0});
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

    static double beat_seconds() { return midi->tracks[0].tempo / 1e6; }
    static double piece_seconds() {
        return static_cast<double>(midi->tracks[0].end_tick) / midi->division * beat_seconds();
    }
    static const TrackSummary& instrument(const std::string& name) {
        for (const TrackSummary& track : midi->tracks)
            if (track.name == name)
                return track;
        throw std::runtime_error("no track " + name);
    }
    // The beats in which any of the track's notes is down.
    static std::set<std::uint64_t> sounding_beats(const TrackSummary& track) {
        std::set<std::uint64_t> beats;
        std::map<int, std::uint64_t> struck_at;
        for (const NoteEvent& note : track.notes)
            if (note.on)
                struck_at[note.pitch] = note.tick;
            else
                for (std::uint64_t tick = struck_at[note.pitch]; tick < note.tick;
                     tick += midi->division - tick % midi->division)
                    beats.insert(tick / midi->division);
        return beats;
    }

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

// The tune is what a player would tire of first: it must breathe, with
// silences of a bar or more, and its loudness must follow its phrases rather
// than sit on one level.
TEST_F(MenuMidi, TheTuneBreathesAndShapesItsPhrases) {
    const TrackSummary& tune = instrument("Flute");
    const std::set<std::uint64_t> sounding = sounding_beats(tune);
    const std::uint64_t beats = midi->tracks[0].end_tick / midi->division;
    int bar_long_rests = 0;
    for (std::uint64_t beat = 0, silent = 0; beat <= beats; ++beat) {
        if (beat < beats && !sounding.contains(beat)) {
            ++silent;
            continue;
        }
        bar_long_rests += silent >= 4;
        silent = 0;
    }
    EXPECT_GE(bar_long_rests, 2);
    EXPECT_LE(sounding.size(), beats * 7 / 8) << "the tune plays nearly all the time";

    std::vector<int> velocities;
    for (const NoteEvent& note : tune.notes)
        if (note.on)
            velocities.push_back(note.velocity);
    const auto [softest, loudest] = std::minmax_element(velocities.begin(), velocities.end());
    EXPECT_GE(*loudest - *softest, 30);
    int crowded_band = *softest;
    long crowded = 0;
    for (int band = *softest; band <= *loudest; ++band) {
        const auto within = std::count_if(velocities.begin(), velocities.end(),
                                          [&](int v) { return v >= band && v < band + 10; });
        if (within > crowded)
            crowded = within, crowded_band = band;
    }
    EXPECT_LE(crowded * 2, static_cast<long>(velocities.size()))
        << crowded << " of " << velocities.size() << " notes within velocities " << crowded_band
        << " to " << crowded_band + 9;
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

// A song as fluidsynth's command line renders it at the synthesiser gain the
// game plays it with (1.2 at full volume, the game's volume 80 of 128).
class Rendering {
  public:
    Rendering(const std::string& midi_file, const std::string& soundfont) {
        constexpr double game_gain = 1.2 * 80 / 128;
        const std::filesystem::path raw =
            std::filesystem::path(::testing::TempDir()) /
            ("menu_music_" + std::to_string(getpid()) + ".f32");
        const std::string output =
            command_output("fluidsynth -ni -g " + std::to_string(game_gain) + " -r " +
                           std::to_string(rate) + " -T raw -O float -F '" + raw.string() +
                           "' '" + soundfont + "' '" + midi_file + "'");
        std::ifstream in(raw, std::ios::binary);
        in.seekg(0, std::ios::end);
        samples_.resize(static_cast<std::size_t>(in.tellg()) / sizeof(float));
        in.seekg(0);
        in.read(reinterpret_cast<char*>(samples_.data()),
                static_cast<std::streamsize>(samples_.size() * sizeof(float)));
        std::filesystem::remove(raw);
        EXPECT_FALSE(samples_.empty()) << "fluidsynth rendered nothing: " << output;
    }

    // The RMS and peak levels in dBFS of `seconds` from `from`, both channels.
    double rms_db(double from, double seconds) const {
        return 10 * std::log10(mean_square(from, seconds));
    }
    double peak_db(double from, double seconds) const {
        float peak = 0;
        for (std::size_t at = first(from); at < first(from + seconds); ++at)
            peak = std::max(peak, std::abs(samples_[at]));
        return 20 * std::log10(peak);
    }
    double mean_square(double from, double seconds) const {
        double sum = 0;
        const std::size_t begin = first(from), end = first(from + seconds);
        for (std::size_t at = begin; at < end; ++at)
            sum += double(samples_[at]) * samples_[at];
        return end > begin ? sum / double(end - begin) : 0;
    }

  private:
    static constexpr int rate = 44100;
    std::size_t first(double seconds) const {
        return std::min(samples_.size(), 2 * static_cast<std::size_t>(seconds * rate));
    }
    std::vector<float> samples_;
};

// Each Debian General MIDI soundfont, where it is installed.
class MenuMusicRendered : public MenuMidi, public ::testing::WithParamInterface<const char*> {
  protected:
    void SetUp() override {
        soundfont = std::string("/usr/share/sounds/sf2/") + GetParam();
        if (!std::filesystem::exists(soundfont) || !have_program("fluidsynth"))
            GTEST_SKIP() << "needs fluidsynth and " << soundfont;
    }
    std::string soundfont;
};

TEST_P(MenuMusicRendered, SitsNearMinus18DbfsWithoutClippingAndRunsThroughTheSeam) {
    const Rendering song(DL_MENU_MIDI_FILE, soundfont);
    const double beat = beat_seconds(), piece = piece_seconds();
    const double whole = song.rms_db(0, piece);
    EXPECT_GE(whole, -21.0);
    EXPECT_LE(whole, -15.0);
    EXPECT_LT(song.peak_db(0, piece), -1.0) << "too close to clipping";
    // No gap where the loop joins: the last beat and the first sound nearly
    // as full as the piece, not a ringing-out or a lone instrument.
    EXPECT_GT(song.rms_db(piece - beat, beat), whole - 6.0);
    EXPECT_GT(song.rms_db(0, beat), whole - 6.0);
}

// Heard on a loop, a piece that keeps one loudness throughout nags: over
// 3-second stretches it must swell and fall away by 8 dB or more, and yet
// its quietest stretch must not drop out of hearing under the loudest.
TEST_P(MenuMusicRendered, SwellsAndFallsAwayAcrossTheLoop) {
    const Rendering song(DL_MENU_MIDI_FILE, soundfont);
    constexpr double window = 3.0;
    std::vector<double> loudness;
    for (double from = 0; from + window <= piece_seconds(); from += window)
        loudness.push_back(song.rms_db(from, window));
    const auto [quietest, loudest] = std::minmax_element(loudness.begin(), loudness.end());
    EXPECT_GE(*loudest - *quietest, 8.0)
        << "quietest " << *quietest << " dBFS, loudest " << *loudest << " dBFS";
    EXPECT_LE(*loudest - *quietest, 16.0)
        << "quietest " << *quietest << " dBFS, loudest " << *loudest << " dBFS";
}

// Each voice rendered alone, measured over the beats in which it plays: none
// lost under the loudest by more than 8 dB, and the tune, which carries the
// piece's highest register alone, not standing out in front of them all.
TEST_P(MenuMusicRendered, EveryVoiceCarriesAndTheTuneDoesNotStandInFront) {
    std::map<std::string, double> level;
    for (std::size_t n = 1; n < midi->tracks.size(); ++n) {
        const TrackSummary& voice = midi->tracks[n];
        const std::string solo = (std::filesystem::path(::testing::TempDir()) /
                                  ("menu_voice_" + std::to_string(getpid()) + ".mid"))
                                     .string();
        ASSERT_EQ(std::system(("'" DL_SCORE_TO_MIDI "' '" DL_MENU_SCORE "' '" + solo + "' '" +
                               voice.name + "'")
                                  .c_str()),
                  0)
            << voice.name;
        const Rendering alone(solo, soundfont);
        std::filesystem::remove(solo);
        double sum = 0;
        const std::set<std::uint64_t> beats = sounding_beats(voice);
        for (std::uint64_t beat : beats)
            sum += alone.mean_square(double(beat) * beat_seconds(), beat_seconds());
        level[voice.name] = 10 * std::log10(sum / double(beats.size()));
    }
    const auto loudest = std::max_element(level.begin(), level.end(), [](auto& a, auto& b) {
        return a.second < b.second;
    });
    double loudest_accompaniment = -200;
    for (const auto& [name, db] : level) {
        EXPECT_GE(db, loudest->second - 8.0)
            << name << " " << db << " dBFS under " << loudest->first << " " << loudest->second;
        if (name != "Flute")
            loudest_accompaniment = std::max(loudest_accompaniment, db);
    }
    EXPECT_LE(level.at("Flute"), loudest_accompaniment + 2.0)
        << "the flute " << level.at("Flute") << " dBFS over every other voice";
}

INSTANTIATE_TEST_SUITE_P(
    DebianSoundfonts, MenuMusicRendered, ::testing::Values("TimGM6mb.sf2", "FluidR3_GM.sf2"),
    [](const auto& info) {
        return std::string(info.param).substr(0, std::string(info.param).find('.'));
    });

} // namespace
} // namespace dl::game
