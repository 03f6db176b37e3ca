// SPDX-License-Identifier: MIT
// The strict MIDI reader: when each message sounds, what the song asks of the
// synthesiser, and what it refuses.
#include "formats/midi_song.h"
#include "tests/formats/midi_file_fixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace dl::formats {
namespace {

using namespace midi_fixture;

// Keeps the order in which the reader lists its messages, so one comparison checks their number,
// sequence and times.
std::vector<std::uint64_t> times_of(const platform::MidiSong& song) {
    std::vector<std::uint64_t> times;
    for (const platform::MidiMessage& m : song.messages)
        times.push_back(m.at_us);
    return times;
}

// The tempo stands in one track and the notes in the other, so the times come out right only if
// both tracks share one tick line. The tempo bytes 0F 42 40 are 1,000,000 microseconds a beat.
// Ticks 0, 480, 960 and 1440 therefore fall at 0, 0.5, 1.5 and 2.5 s, and the tempo event itself
// adds no entry to the messages.
TEST(MidiSong, TempoChangesInOneTrackTimeTheOthers) {
    // Track 1: a tempo of one beat a second at beat 1 (480 ticks). Track 2:
    // notes on beats 0, 1 and 2, the last two with running status.
    const Bytes tempo_track{0x83, 0x60, 0xFF, 0x51, 3, 0x0F, 0x42, 0x40};
    // Each delta 0x83 0x60 is 3 * 128 + 96 = 480 ticks. Pitches 62 and 64 come without a status
    // byte and take over the 0x90 before them.
    const Bytes notes{0,    0x90, 60,  100,  0x83, 0x60, 62, 100, 0x83,
                      0x60, 64,   100, 0x83, 0x60, 0x80, 64, 0};
    const platform::MidiSong song = read_midi_song(song_file(1, {tempo_track, notes}));
    // 120 beats a minute until the change: beat 1 at 0.5 s, then 1 s a beat.
    EXPECT_EQ(times_of(song), (std::vector<std::uint64_t>{0, 500'000, 1'500'000, 2'500'000}));
    EXPECT_EQ(song.length_us, 2'500'000u);
}

// A division with its top bit set counts time in frames: the high byte 0xE7 is -25 in two's
// complement and the low byte 0x28 is 40. The delta 0x87 0x68 is 7 * 128 + 104 = 1000 ticks, so
// the note-off falls at one second.
TEST(MidiSong, TimeCodeDivisionCountsFramesAndTicks) {
    // 25 frames a second, 40 ticks a frame: 1000 ticks a second.
    const platform::MidiSong song =
        read_midi_song(song_file(0, {{0, 0x90, 60, 100, 0x87, 0x68, 0x80, 60, 0}}, 0xE728));
    EXPECT_EQ(times_of(song), (std::vector<std::uint64_t>{0, 1'000'000}));
}

TEST(MidiSong, AsksForTheInstrumentsAndVoicesItPlays) {
    const Bytes melody{0,  0xB1, 0,    8,    0,  0xC1, 24, // bank 8, program 24
                       0,  0x91, 60,   90,   0,  0x91, 64, 90,   0,  0x91,
                       67, 90,   0x60, 0x81, 60, 0,    0,  0x91, 64, 0};
    const Bytes drums{0, 0xB9, 0, 5, 0, 0xC9, 16, 0, 0x99, 36, 100, 0x60, 0x89, 36, 0};
    const Bytes silent_program{0, 0xC2, 40}; // chosen, never played
    const platform::MidiSong song = read_midi_song(song_file(1, {melody, drums, silent_program}));
    // The drum track on channel 9 selects bank 5, yet is expected under 128 with its program 16.
    // Program 40 on channel 2 has no note and so must be missing from the list.
    EXPECT_EQ(song.instruments, (std::vector<std::pair<int, int>>{{8, 24}, {128, 16}}))
        << "drums ignore bank select; a program never played is not asked for";
    // Pitches 60, 64 and 67 of the melody and drum 36 all start at tick 0, which makes 3 + 1 = 4.
    // The later note-offs must not lower this peak.
    EXPECT_EQ(song.most_notes_at_once, 4);
}

TEST(MidiSong, RefusesWhatCannotBePlacedInTime) {
    const struct {
        const char* name;
        Bytes bytes;
        const char* reason;
    } cases[] = {
        {"format 2", song_file(2, {{0, 0x90, 60, 100, 0x60, 0x80, 60, 0}}),
         "independent sequences"},
        {"format 0 with two tracks", song_file(0, {{}, {}}), "announces 2 tracks for format 0"},
        {"a delta time of five bytes", song_file(0, {{0xFF, 0xFF, 0xFF, 0xFF, 0x7F, 0x90, 60, 1}}),
         "longer than four bytes"},
        {"a tempo of zero", song_file(0, {{0, 0xFF, 0x51, 3, 0, 0, 0}}), "tempo of zero"},
        {"a message cut by a status byte", song_file(0, {{0, 0x90, 60, 0x80}}), "cut short"},
        {"a system message in a track", song_file(0, {{0, 0xF8}}), "system message"},
        {"no frame rate", song_file(0, {{0, 0x90, 60, 100}}, 0x8028), "names no frame rate"},
        {"a division of zero", song_file(0, {one_note()}, 0), "time division is zero"},
        {"an empty track", header(0, 1) + chunk("MTrk", {}), "no end-of-track event"},
        {"data before any status", song_file(0, {{0, 60, 100}}), "without a status"},
        {"one track holding only its end", song_file(0, {Bytes{}}), "holds no notes"},
        {"tempo events only", song_file(0, {tempo_event + tempo_event}), "holds no notes"},
        {"a note and no time", song_file(0, {{0, 0x90, 60, 100}}), "under a tenth of a second"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The catch names the reader's own exception type, so another kind of exception fails the
        // test as well. The text is checked too, because a file refused for the wrong reason would
        // otherwise pass.
        try {
            read_midi_song(c.bytes);
            ADD_FAILURE() << "read";
        } catch (const NotAMidiSong& refused) {
            const std::string why = refused.what();
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
            EXPECT_EQ(why.find('\n'), std::string::npos) << "one line: " << why;
        }
    }
    Bytes trailing = song_file(0, {{0, 0x90, 60, 100, 0x60, 0x80, 60, 0}});
    // The header chunk takes 14 bytes and the track's type four more, so bytes 18 to 21 hold the
    // track length and 21 is its lowest byte. It goes from 12 to 16 without a carry.
    trailing[21] += 4; // the track's length takes in four more bytes after its end
    trailing = trailing + Bytes{0, 0x90, 60, 100};
    EXPECT_THROW(read_midi_song(trailing), NotAMidiSong);
}

// `count` note-ons at one moment, in running status, after the delta before it.
Bytes chord_of(int count) {
    // The first note has no delta in front, so the caller must supply one, such as Bytes{0}. The
    // loop starts at 1 because this note already counts.
    Bytes notes{0x90, 60, 100};
    for (int n = 1; n < count; ++n)
        notes = notes + Bytes{0, 60, 100};
    return notes;
}

TEST(MidiSong, RefusesASongTooDenseToPlayInRealTime) {
    // At 480 ticks and half a second a beat, 960 ticks last one second. With the closing note-off,
    // a chord of 299 makes 300 messages and one of 300 makes 301, which is where the table expects
    // the refusal to begin.
    const Bytes one_second{0x87, 0x40, 0x80, 60, 0}; // 960 ticks, then a note-off
    const Bytes just_before_the_end{0x87, 0x3F};     // 959 ticks: 1 ms before the loop ends
    const struct {
        const char* name;
        Bytes track;
        bool played;
    } cases[] = {
        {"the most a moment may hold", Bytes{0} + chord_of(299) + one_second, true},
        {"one message more", Bytes{0} + chord_of(300) + one_second, false},
        {"a moment reaching across the loop's end",
         Bytes{0} + chord_of(150) + just_before_the_end + chord_of(150) + Bytes{1, 0x80, 60, 0},
         false},
        {"the same notes half a second apart",
         Bytes{0} + chord_of(150) + Bytes{0x83, 0x60} + chord_of(150) +
             Bytes{0x83, 0x60, 0x80, 60, 0},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            read_midi_song(song_file(0, {c.track}));
            // Reached only when the reader accepts the song, so a case marked as not played fails
            // here.
            EXPECT_TRUE(c.played);
        } catch (const NotAMidiSong& refused) {
            EXPECT_FALSE(c.played) << refused.what();
            EXPECT_NE(std::string(refused.what()).find("more than can be played in real time"),
                      std::string::npos)
                << refused.what();
        }
    }
}

} // namespace
} // namespace dl::formats
