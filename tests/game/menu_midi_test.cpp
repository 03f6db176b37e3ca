// SPDX-License-Identifier: MIT
// The menu music as the build writes it: a type 1 standard MIDI file that
// lasts over a minute and loops cleanly, whose tune breathes, and as the
// synthesiser renders it: its level, its seam, its swell, its air at the
// climax and its balance, the flute leading and the bass on small speakers.
#include "platform/sdl/sdl_music.h"
#include "tests/formats/stored_object_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <string_view>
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
    // The name by value: GCC 16 takes a reference returned beside a
    // temporary string passed by reference for one into that string.
    static const TrackSummary& instrument(std::string_view name) {
        for (const TrackSummary& track : midi->tracks)
            if (track.name == name)
                return track;
        throw std::runtime_error("no track " + std::string(name));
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

// Small speakers play nothing under 100 Hz, where the double bass's line
// lies: each of its notes, the lowest struck at its moment, sounds with its
// octave, struck and released with it.
TEST_F(MenuMidi, TheBassLineIsDoubledAnOctaveUp) {
    const TrackSummary& bass = instrument("Bass");
    const auto sounding_with = [&](const NoteEvent& note, int pitch) {
        return std::any_of(bass.notes.begin(), bass.notes.end(), [&](const NoteEvent& other) {
            return other.tick == note.tick && other.on == note.on && other.pitch == pitch;
        });
    };
    int lowest_struck = 0;
    for (const NoteEvent& note : bass.notes) {
        const bool lowest = std::none_of(bass.notes.begin(), bass.notes.end(), [&](auto& other) {
            return other.tick == note.tick && other.on && other.pitch < note.pitch;
        });
        if (!note.on || !lowest)
            continue;
        ++lowest_struck;
        EXPECT_TRUE(sounding_with(note, note.pitch + 12))
            << "pitch " << note.pitch << " struck at tick " << note.tick << " alone";
        const auto release = std::find_if(bass.notes.begin(), bass.notes.end(), [&](auto& other) {
            return !other.on && other.pitch == note.pitch && other.tick > note.tick;
        });
        ASSERT_NE(release, bass.notes.end());
        EXPECT_TRUE(sounding_with(*release, note.pitch + 12))
            << "pitch " << note.pitch << " released at tick " << release->tick << " alone";
    }
    EXPECT_GT(lowest_struck, 0);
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

// Power in frequency bands, as the ear weighs them or as a small speaker
// passes them: a weight for each frequency, 1 for all of it.
using Weighting = double (*)(double hertz);

double every_frequency(double) {
    return 1;
}

// The A-weighting of sound level meters (IEC 61672), as a weight on power.
double a_weighted(double f) {
    const double f2 = f * f;
    const double response =
        12194.0 * 12194.0 * f2 * f2 /
        ((f2 + 20.6 * 20.6) * std::sqrt((f2 + 107.7 * 107.7) * (f2 + 737.9 * 737.9)) *
         (f2 + 12194.0 * 12194.0));
    return response * response * std::pow(10.0, 2.0 / 10);
}

double above_2_khz(double f) {
    return f >= 2000 ? 1 : 0;
}

// What a laptop's speakers play: nothing under 100 Hz.
double above_100_hz(double f) {
    return f >= 100 ? 1 : 0;
}

void fourier_transform(std::vector<std::complex<double>>& values) {
    const std::size_t n = values.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap(values[i], values[j]);
    }
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2 * M_PI / double(length));
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double> turn = 1;
            for (std::size_t k = 0; k < length / 2; ++k, turn *= step) {
                const std::complex<double> even = values[start + k];
                const std::complex<double> odd = values[start + k + length / 2] * turn;
                values[start + k] = even + odd;
                values[start + k + length / 2] = even - odd;
            }
        }
    }
}

// The game's reverb as options of fluidsynth's command line; the engine only
// where the installed fluidsynth knows the setting, which it refuses otherwise.
std::string game_reverb_options() {
    std::string options;
    for (const platform::SynthesiserSetting& setting : platform::synthesiser_reverb)
        options += std::string(" -o ") + setting.name + "=" + std::to_string(setting.value);
    const std::string engine = std::string(" -o ") + platform::synthesiser_reverb_engine_setting +
                               "=" + platform::synthesiser_reverb_engine;
    if (std::system(("fluidsynth" + engine + " --version >/dev/null 2>&1").c_str()) == 0)
        options += engine;
    return options;
}

// A song as fluidsynth's command line renders it with the synthesiser gain
// and reverb the game plays it with (a gain of 1.2 at full volume, the game's
// volume 80 of 128).
class Rendering {
  public:
    Rendering(const std::string& midi_file, const std::string& soundfont) {
        constexpr double game_gain = 1.2 * 80 / 128;
        const std::filesystem::path raw = std::filesystem::path(::testing::TempDir()) /
                                          ("menu_music_" + std::to_string(getpid()) + ".f32");
        const std::string output = command_output(
            "fluidsynth -ni -g " + std::to_string(game_gain) + " -r " + std::to_string(rate) +
            game_reverb_options() + " -T raw -O float -F '" + raw.string() + "' '" + soundfont +
            "' '" + midi_file + "'");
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
    // The same, weighted by frequency: from the spectra of the windowed
    // stretches (of 93 ms, overlapping by half) whose middles lie within.
    double mean_square(double from, double seconds, Weighting weight) const {
        constexpr std::size_t frame = 4096;
        std::vector<double> window(frame);
        double window_power = 0;
        for (std::size_t n = 0; n < frame; ++n) {
            window[n] = 0.5 - 0.5 * std::cos(2 * M_PI * double(n) / frame);
            window_power += window[n] * window[n];
        }
        std::vector<double> weights(frame);
        for (std::size_t k = 0; k < frame; ++k)
            weights[k] = weight(double(std::min(k, frame - k)) * rate / frame);
        const std::size_t frames = samples_.size() / 2;
        double sum = 0;
        int stretches = 0;
        std::vector<std::complex<double>> spectrum(frame);
        for (auto middle = std::size_t(from * rate); middle < std::size_t((from + seconds) * rate);
             middle += frame / 2) {
            if (middle < frame / 2 || middle + frame / 2 > frames)
                continue;
            // Left and right as the real and imaginary parts of one transform:
            // the power of both at each frequency adds up in it.
            for (std::size_t n = 0; n < frame; ++n) {
                const std::size_t at = 2 * (middle - frame / 2 + n);
                spectrum[n] = window[n] * std::complex<double>(samples_[at], samples_[at + 1]);
            }
            fourier_transform(spectrum);
            for (std::size_t k = 0; k < frame; ++k)
                sum += weights[k] * std::norm(spectrum[k]) / (2.0 * frame * window_power);
            ++stretches;
        }
        return stretches > 0 ? sum / stretches : 0;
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
    EXPECT_GE(whole, -19.5);
    EXPECT_LE(whole, -16.5);
    EXPECT_LT(song.peak_db(0, piece), -1.0) << "too close to clipping";
    // No gap where the loop joins: the last beat and the first sound nearly
    // as full as the piece, not a ringing-out or a lone instrument, and
    // nearly as loud as each other, so the repeat is not heard as a jump.
    const double last_beat = song.rms_db(piece - beat, beat), first_beat = song.rms_db(0, beat);
    EXPECT_GT(last_beat, whole - 6.0);
    EXPECT_GT(first_beat, whole - 6.0);
    EXPECT_NEAR(first_beat, last_beat, 3.0);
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

// The climax, the top E of bar 14 and the bars that climb to it, has some
// air: not everything under the treble.
TEST_P(MenuMusicRendered, HasAirAboveTwoKilohertzAtTheClimax) {
    const Rendering song(DL_MENU_MIDI_FILE, soundfont);
    const double from = 12 * 4 * beat_seconds(), seconds = 2 * 4 * beat_seconds();
    const double air = 10 * std::log10(song.mean_square(from, seconds, above_2_khz) /
                                       song.mean_square(from, seconds, every_frequency));
    EXPECT_GE(air, -17.0) << "bars 13-14 above 2 kHz, against all of them";
}

// Each voice rendered alone, beat by beat: as loud as it is, as the ear
// weighs it (A-weighted) and as a laptop's speakers pass it.
struct VoiceAlone {
    std::set<std::uint64_t> sounding;
    std::vector<double> plain, heard, on_small_speakers; // mean squares by beat
};

// The level in dB of `values` summed over `beats`, against `under` over the same.
double level_over(const std::vector<double>& values, const std::vector<double>& under,
                  const std::set<std::uint64_t>& beats) {
    double sum = 0, under_sum = 0;
    for (std::uint64_t beat : beats)
        sum += values[beat], under_sum += under[beat];
    return 10 * std::log10(sum / under_sum);
}

TEST_P(MenuMusicRendered, TheTuneLeadsEachVoiceBy3To4DbAndEveryVoiceCarries) {
    const std::uint64_t beats = midi->tracks[0].end_tick / midi->division;
    std::map<std::string, VoiceAlone> voices;
    for (std::size_t n = 1; n < midi->tracks.size(); ++n) {
        const TrackSummary& track = midi->tracks[n];
        const std::string solo = (std::filesystem::path(::testing::TempDir()) /
                                  ("menu_voice_" + std::to_string(getpid()) + ".mid"))
                                     .string();
        ASSERT_EQ(std::system(("'" DL_SCORE_TO_MIDI "' '" DL_MENU_SCORE "' '" + solo + "' '" +
                               track.name + "'")
                                  .c_str()),
                  0)
            << track.name;
        const Rendering alone(solo, soundfont);
        std::filesystem::remove(solo);
        VoiceAlone& voice = voices[track.name];
        voice.sounding = sounding_beats(track);
        for (std::uint64_t beat = 0; beat < beats; ++beat) {
            const double from = double(beat) * beat_seconds();
            voice.plain.push_back(alone.mean_square(from, beat_seconds(), every_frequency));
            voice.heard.push_back(alone.mean_square(from, beat_seconds(), a_weighted));
            voice.on_small_speakers.push_back(
                alone.mean_square(from, beat_seconds(), above_100_hz));
        }
    }
    const std::vector<double> full_scale(beats, 1.0);
    // None lost under the loudest by more than 8 dB, each over its own beats.
    std::map<std::string, double> level;
    for (const auto& [name, voice] : voices)
        level[name] = level_over(voice.plain, full_scale, voice.sounding);
    const auto loudest = std::max_element(level.begin(), level.end(),
                                          [](auto& a, auto& b) { return a.second < b.second; });
    for (const auto& [name, db] : level) {
        EXPECT_GE(db, loudest->second - 8.0)
            << name << " " << db << " dBFS under " << loudest->first << " " << loudest->second;
    }
    // The bass line, doubled an octave up, keeps most of its power on
    // speakers that play nothing under 100 Hz.
    const VoiceAlone& bass = voices.at("Bass");
    EXPECT_GE(level_over(bass.on_small_speakers, bass.plain, bass.sounding), -3.0)
        << "the bass above 100 Hz, against all of it";
    // The flute leads: A-weighted, 3 to 4 dB over the loudest of the others
    // in the beats where both play, in the opening motif (bars 1-3) and
    // across the piece.
    const VoiceAlone& tune = voices.at("Flute");
    for (const auto& [first, last] : {std::pair<std::uint64_t, std::uint64_t>{0, 12}, {0, beats}}) {
        double lead = 200;
        std::string under;
        for (const auto& [name, voice] : voices) {
            std::set<std::uint64_t> both;
            for (std::uint64_t beat : tune.sounding)
                if (beat >= first && beat < last && voice.sounding.contains(beat))
                    both.insert(beat);
            if (name == "Flute" || both.empty())
                continue;
            const double over = level_over(tune.heard, voice.heard, both);
            if (over < lead)
                lead = over, under = name;
        }
        EXPECT_GE(lead, 3.0) << "beats " << first << " to " << last << ": the flute over " << under;
        EXPECT_LE(lead, 4.0) << "beats " << first << " to " << last << ": the flute over " << under;
    }
}

INSTANTIATE_TEST_SUITE_P(
    DebianSoundfonts, MenuMusicRendered, ::testing::Values("TimGM6mb.sf2", "FluidR3_GM.sf2"),
    [](const auto& info) {
        return std::string(info.param).substr(0, std::string(info.param).find('.'));
    });

} // namespace
} // namespace dl::game
