// The strict MIDI reader: when each message sounds, what the song asks of the
// synthesiser, and what it refuses.
#include "formats/midi_song.h"

#include <gtest/gtest.h>

#include <vector>

namespace dl::ui {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes chunk(const char* type, const Bytes& body) {
    const auto size = std::uint32_t(body.size());
    return Bytes(type, type + 4) +
           Bytes{std::uint8_t(size >> 24), std::uint8_t(size >> 16), std::uint8_t(size >> 8),
                 std::uint8_t(size)} +
           body;
}

Bytes file(int format, const std::vector<Bytes>& tracks, std::uint16_t division = 480) {
    Bytes bytes = chunk("MThd", {0, std::uint8_t(format), 0, std::uint8_t(tracks.size()),
                                 std::uint8_t(division >> 8), std::uint8_t(division)});
    for (const Bytes& track : tracks)
        bytes = bytes + chunk("MTrk", track + Bytes{0, 0xFF, 0x2F, 0});
    return bytes;
}

std::vector<std::uint64_t> times_of(const MidiSong& song) {
    std::vector<std::uint64_t> times;
    for (const MidiMessage& m : song.messages)
        times.push_back(m.at_us);
    return times;
}

TEST(MidiSong, TempoChangesInOneTrackTimeTheOthers) {
    // Track 1: a tempo of one beat a second at beat 1 (480 ticks). Track 2:
    // notes on beats 0, 1 and 2, the last two with running status.
    const Bytes tempo_track{0x83, 0x60, 0xFF, 0x51, 3, 0x0F, 0x42, 0x40};
    const Bytes notes{0,    0x90, 60,  100,  0x83, 0x60, 62, 100, 0x83,
                      0x60, 64,   100, 0x83, 0x60, 0x80, 64, 0};
    const MidiSong song = read_midi_song(file(1, {tempo_track, notes}));
    // 120 beats a minute until the change: beat 1 at 0.5 s, then 1 s a beat.
    EXPECT_EQ(times_of(song), (std::vector<std::uint64_t>{0, 500'000, 1'500'000, 2'500'000}));
    EXPECT_EQ(song.length_us, 2'500'000u);
}

TEST(MidiSong, TimeCodeDivisionCountsFramesAndTicks) {
    // 25 frames a second, 40 ticks a frame: 1000 ticks a second.
    const MidiSong song =
        read_midi_song(file(0, {{0, 0x90, 60, 100, 0x87, 0x68, 0x80, 60, 0}}, 0xE728));
    EXPECT_EQ(times_of(song), (std::vector<std::uint64_t>{0, 1'000'000}));
}

TEST(MidiSong, AsksForTheInstrumentsAndVoicesItPlays) {
    const Bytes melody{0,  0xB1, 0,    8,    0,  0xC1, 24, // bank 8, program 24
                       0,  0x91, 60,   90,   0,  0x91, 64, 90,   0,  0x91,
                       67, 90,   0x60, 0x81, 60, 0,    0,  0x91, 64, 0};
    const Bytes drums{0, 0xB9, 0, 5, 0, 0xC9, 16, 0, 0x99, 36, 100, 0x60, 0x89, 36, 0};
    const Bytes silent_program{0, 0xC2, 40}; // chosen, never played
    const MidiSong song = read_midi_song(file(1, {melody, drums, silent_program}));
    EXPECT_EQ(song.instruments, (std::vector<std::pair<int, int>>{{8, 24}, {128, 16}}))
        << "drums ignore bank select; a program never played is not asked for";
    EXPECT_EQ(song.most_notes_at_once, 4);
}

TEST(MidiSong, RefusesWhatCannotBePlacedInTime) {
    const struct {
        const char* name;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"format 2", file(2, {{0, 0x90, 60, 100, 0x60, 0x80, 60, 0}}), "independent sequences"},
        {"format 0 with two tracks", file(0, {{}, {}}), "announces 2 tracks for format 0"},
        {"a delta time of five bytes", file(0, {{0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 1}}),
         "longer than four bytes"},
        {"a tempo of zero", file(0, {{0, 0xFF, 0x51, 3, 0, 0, 0}}), "tempo of zero"},
        {"a message cut by a status byte", file(0, {{0, 0x90, 60, 0x80}}), "cut short"},
        {"a system message in a track", file(0, {{0, 0xF8}}), "system message"},
        {"no frame rate", file(0, {{0, 0x90, 60, 100}}, 0x8028), "names no frame rate"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            read_midi_song(c.bytes);
            ADD_FAILURE() << "read";
        } catch (const NotAMidiSong& refused) {
            EXPECT_NE(std::string(refused.what()).find(c.reason), std::string::npos)
                << refused.what();
        }
    }
    Bytes trailing = file(0, {{0, 0x90, 60, 100, 0x60, 0x80, 60, 0}});
    trailing[21] += 4; // the track's length takes in four more bytes after its end
    trailing = trailing + Bytes{0, 0x90, 60, 100};
    EXPECT_THROW(read_midi_song(trailing), NotAMidiSong);
}

} // namespace
} // namespace dl::ui
