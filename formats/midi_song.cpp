// SPDX-License-Identifier: MIT
#include "formats/midi_song.h"

#include <algorithm>
#include <array>
#include <set>
#include <string>

namespace dl::formats {

namespace {

// A loop shorter than this would restart the song faster than anyone hears it.
constexpr std::uint64_t shortest_song_us = 100'000;
// Ticks past this in one track are no tune the game plays.
constexpr std::uint64_t longest_track_ticks = std::uint64_t{1} << 32;
// Counted from zero, as in the low four bits of a status byte: the channel that musicians call 10.
constexpr std::uint8_t drum_channel = 9;
// The synthesiser takes its messages in the audio callback, which must fill
// each buffer in a fraction of its time: a song may ask at most this many
// within any moment of its loop, which keeps the callback's work per buffer
// (and the menu's CPU) small whatever the file holds.
constexpr std::uint64_t moment_us = 100'000;
constexpr std::size_t most_messages_in_a_moment = 300;

[[noreturn]] void not_standard(const std::string& why) {
    throw NotAMidiSong("is not a standard MIDI file: " + why);
}

// A cursor over borrowed bytes, which must outlive it. Each read passes through need() before it
// moves `at_`, so `at_` never exceeds the size and left() cannot wrap; a read past the end throws
// NotAMidiSong with `what_` naming the part at fault.
class ByteReader {
  public:
    ByteReader(std::span<const std::uint8_t> bytes, std::string what)
        : bytes_(bytes), what_(std::move(what)) {}
    bool at_end() const { return at_ == bytes_.size(); }
    std::size_t left() const { return bytes_.size() - at_; }
    std::uint8_t peek() {
        need(1);
        return bytes_[at_];
    }
    std::uint8_t byte() {
        need(1);
        return bytes_[at_++];
    }
    std::uint32_t big_endian(int count) {
        std::uint32_t value = 0;
        for (int n = 0; n < count; ++n)
            value = value << 8 | byte();
        return value;
    }
    // A variable-length quantity: at most four bytes of seven bits.
    std::uint32_t quantity() {
        std::uint32_t value = 0;
        for (int n = 0; n < 4; ++n) {
            const std::uint8_t b = byte();
            // The bytes 0x81 0x48 give 1, then 1 << 7 | 0x48 = 200; the clear top bit of 0x48 ends
            // the number.
            value = value << 7 | (b & 0x7F);
            if (!(b & 0x80))
                return value;
        }
        not_standard(what_ + " has a number longer than four bytes");
    }
    std::span<const std::uint8_t> take(std::size_t count) {
        need(count);
        auto part = bytes_.subspan(at_, count);
        at_ += count;
        return part;
    }

  private:
    void need(std::size_t count) {
        if (left() < count)
            not_standard(what_ + " runs past its end");
    }
    std::span<const std::uint8_t> bytes_;
    std::string what_;
    std::size_t at_ = 0;
};

// One event of a track in tick time: a channel message, a tempo change or
// the track's end.
struct TickEvent {
    enum class Kind { message, tempo, track_end };
    // Counted from the start of the song, not from the previous event, so that events of different
    // tracks can be compared.
    std::uint64_t tick = 0;
    Kind kind = Kind::message;
    platform::MidiMessage message{};
    std::uint32_t tempo_us_per_beat = 0;
};

// Program changes (0xC0) and channel pressure (0xD0) carry one data byte, other channel messages
// two. Only meaningful for a status from 0x80 to 0xEF, which read_track has made sure of.
int data_bytes_of(std::uint8_t status) {
    const int kind = status & 0xF0;
    return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// Appends one track's events to the list that all tracks share, in rising tick order. The only
// normal way out is an end-of-track event on the chunk's last byte; everything else throws.
void read_track(std::span<const std::uint8_t> chunk, int number, std::vector<TickEvent>& events) {
    const std::string what = "track " + std::to_string(number);
    ByteReader in(chunk, what);
    std::uint64_t tick = 0;
    std::uint8_t running_status = 0;
    while (!in.at_end()) {
        // Each event stores its distance from the one before. A distance stays below 2^28 and the
        // sum is checked after every step, so `tick` cannot overflow.
        tick += in.quantity();
        if (tick > longest_track_ticks)
            not_standard(what + " is longer than any tune");
        std::uint8_t status = in.peek();
        // Running status: a byte below 0x80 is already data, so the last channel status applies
        // again. It was only peeked at, which leaves it for the data loop below. After 0x90 60
        // 100, a distance and then 62 100 make a second note-on.
        if (status < 0x80) {
            if (!running_status)
                not_standard(what + " has data bytes without a status");
            status = running_status;
        } else {
            in.byte();
        }
        if (status == 0xFF) {
            const std::uint8_t type = in.byte();
            const auto data = in.take(in.quantity());
            // Meta events, like the system exclusive ones below, cancel running status: a channel
            // message that follows must bring its own status byte.
            running_status = 0;
            if (type == 0x2F) {
                if (!in.at_end())
                    not_standard(what + " goes on after its end-of-track event");
                events.push_back({.tick = tick, .kind = TickEvent::Kind::track_end});
                return;
            }
            if (type == 0x51) {
                if (data.size() != 3)
                    not_standard(what + " has a tempo event of " + std::to_string(data.size()) +
                                 " bytes");
                // Three bytes, highest first: 07 A1 20 is 500,000 microseconds a beat, or 120
                // beats a minute.
                const std::uint32_t tempo = data[0] << 16 | data[1] << 8 | data[2];
                // With a tempo of zero, all later ticks would fall on the same microsecond.
                if (tempo == 0)
                    not_standard(what + " sets a tempo of zero");
                events.push_back(
                    {.tick = tick, .kind = TickEvent::Kind::tempo, .tempo_us_per_beat = tempo});
            }
        } else if (status == 0xF0 || status == 0xF7) {
            // System exclusive data has a length in front and nothing the song keeps, so it is
            // stepped over whole.
            in.take(in.quantity());
            running_status = 0;
        } else if (status > 0xF0) {
            not_standard(what + " holds a system message that a file cannot hold");
        } else {
            running_status = status;
            platform::MidiMessage message{.status = status};
            std::array<std::uint8_t*, 2> data{&message.data1, &message.data2};
            for (int n = 0; n < data_bytes_of(status); ++n) {
                *data[n] = in.byte();
                // A set top bit marks a status byte: the next event has begun before this message
                // had all its data.
                if (*data[n] >= 0x80)
                    not_standard(what + " has a message cut short");
            }
            events.push_back({.tick = tick, .message = message});
        }
    }
    not_standard(what + " has no end-of-track event");
}

// Turns ticks into microseconds: by the tempo events for a division in beats,
// at a fixed rate for one in frames of time code.
class Clock {
  public:
    explicit Clock(std::uint16_t division) {
        if (division & 0x8000) {
            // The high byte holds the frame rate as a negative number, the low byte the ticks in a
            // frame. 0xE728 is -25 and 40: 25 frames of 40 ticks make 1000 ticks a second, so a
            // tick lasts 1000 microseconds.
            const int frames_per_second = -static_cast<std::int8_t>(division >> 8);
            const int ticks_per_frame = division & 0xFF;
            const bool time_code_rate = frames_per_second == 24 || frames_per_second == 25 ||
                                        frames_per_second == 29 || frames_per_second == 30;
            if (!time_code_rate || ticks_per_frame == 0)
                not_standard("its time division names no frame rate of time code");
            // 29 stands for the 29.97 frames a second of drop-frame time code.
            const double frames = frames_per_second == 29 ? 30000.0 / 1001 : frames_per_second;
            fixed_us_per_tick_ = 1e6 / (frames * ticks_per_frame);
        } else {
            if (division == 0)
                not_standard("its time division is zero");
            ticks_per_beat_ = division;
        }
    }
    // Counts on from the last tempo change, so `tick` must not lie before `base_tick_`, or the
    // unsigned difference wraps. Multiplying first keeps the rounding below a microsecond, and the
    // product fits: ticks reach 2^32 and tempos stay under 2^24. With 96 ticks a beat at the
    // starting tempo, tick 48 is 48 * 500,000 / 96 = 250,000.
    std::uint64_t at_us(std::uint64_t tick) const {
        if (fixed_us_per_tick_ > 0)
            return static_cast<std::uint64_t>(tick * fixed_us_per_tick_);
        return base_us_ + (tick - base_tick_) * us_per_beat_ / ticks_per_beat_;
    }
    // Must be called in tick order. The new base time is worked out first, while at_us still sees
    // the old base and tempo. For time code the call changes no result, since at_us uses the fixed
    // rate.
    void change_tempo(std::uint64_t tick, std::uint32_t us_per_beat) {
        base_us_ = at_us(tick);
        base_tick_ = tick;
        us_per_beat_ = us_per_beat;
    }

  private:
    // Zero means that the division is in beats; at_us chooses its formula by this.
    double fixed_us_per_tick_ = 0;
    std::uint64_t ticks_per_beat_ = 0;
    std::uint64_t us_per_beat_ = 500'000; // 120 beats a minute until a tempo event
    std::uint64_t base_tick_ = 0;
    std::uint64_t base_us_ = 0;
};

// What the song asks of the synthesiser: its instruments and its most
// simultaneous notes.
void survey(platform::MidiSong& song) {
    std::array<int, 16> bank{}, program{};
    // Banks chosen by a controller end at 127, so 128 keeps the drum kits apart from every melodic
    // instrument.
    bank[drum_channel] = 128;
    // Counts the notes held per channel and key, because a key may be struck again before its
    // release.
    std::array<std::array<int, 128>, 16> sounding{};
    std::set<std::pair<int, int>> instruments;
    int notes_now = 0;
    for (const platform::MidiMessage& m : song.messages) {
        const int channel = m.status & 0x0F;
        switch (m.status & 0xF0) {
        case 0x90:
            if (m.data2 > 0) {
                ++sounding[channel][m.data1];
                song.most_notes_at_once = std::max(song.most_notes_at_once, ++notes_now);
                // Recorded when a note sounds, not when a program is chosen, so instruments that
                // are never played stay out. An empty set therefore means a song without notes,
                // which read_midi_song refuses.
                instruments.insert({bank[channel], program[channel]});
                break;
            }
            // A note-on with velocity zero is a note-off by the MIDI standard.
            [[fallthrough]];
        case 0x80:
            // A release without a held note is ignored; otherwise `notes_now` would sink below the
            // true count and hide the real peak.
            if (sounding[channel][m.data1] > 0) {
                --sounding[channel][m.data1];
                --notes_now;
            }
            break;
        case 0xB0:
            // Controller 0 selects the bank. The drum channel keeps its 128 whatever the file
            // asks.
            if (m.data1 == 0 && channel != drum_channel)
                bank[channel] = m.data2;
            break;
        case 0xC0:
            program[channel] = m.data1;
            break;
        }
    }
    song.instruments.assign(instruments.begin(), instruments.end());
}

// The most messages that sound within one moment of the song played over and
// over: a moment may reach from the loop's end into its start again.
std::size_t busiest_moment(const platform::MidiSong& song) {
    const auto& messages = song.messages;
    const std::size_t count = messages.size();
    // Indexes from `count` on mean the same messages in the next round of the loop, one song
    // length later.
    const auto time_of = [&](std::size_t n) {
        return messages[n % count].at_us + (n >= count ? song.length_us : 0);
    };
    std::size_t busiest = 0;
    // A window slides over the messages, which must be in time order: `past` only moves forward,
    // so the work grows linearly with their number. In a song of 1,000,000 us with messages at
    // 20,000 and 950,000, the window from 950,000 reaches to 1,050,000 and takes in the first
    // message again at 1,020,000, giving 2.
    for (std::size_t first = 0, past = 0; first < count; ++first) {
        past = std::max(past, first);
        // The first condition stops the window after one full round, so no message is counted
        // twice in it.
        while (past < first + count && time_of(past) < messages[first].at_us + moment_us)
            ++past;
        busiest = std::max(busiest, past - first);
    }
    return busiest;
}

} // namespace

// Gathers the events of all tracks in ticks, merges them, and only then turns ticks into time with
// one clock, since a tempo event in one track governs the others too. The finished song is
// surveyed and checked last.
platform::MidiSong read_midi_song(std::span<const std::uint8_t> bytes) {
    ByteReader file(bytes, "the file");
    if (bytes.size() < 14 || file.big_endian(4) != 0x4D546864) // "MThd"
        not_standard("it has no MThd header");
    const std::uint32_t header_size = file.big_endian(4);
    if (header_size < 6 || header_size > file.left())
        not_standard("its header has the wrong size");
    const std::uint32_t format = file.big_endian(2);
    const std::uint32_t track_count = file.big_endian(2);
    const auto division = static_cast<std::uint16_t>(file.big_endian(2));
    // A header may be longer than the six bytes read here; the rest is skipped.
    file.take(header_size - 6);
    if (format > 2)
        not_standard("it is of an unknown format " + std::to_string(format));
    if (format == 2)
        not_standard("it holds independent sequences (format 2), not one song");
    if (track_count == 0 || (format == 0 && track_count != 1))
        not_standard("it announces " + std::to_string(track_count) + " tracks for format " +
                     std::to_string(format));
    Clock clock(division);

    std::vector<TickEvent> events;
    std::uint32_t tracks_found = 0;
    while (!file.at_end()) {
        if (file.left() < 8)
            not_standard("it ends inside a chunk header");
        const std::uint32_t type = file.big_endian(4);
        const std::uint32_t size = file.big_endian(4);
        if (size > file.left())
            not_standard("a chunk runs past the end of the file");
        // A track's reader gets only its own chunk, so a damaged track cannot read on into the
        // next one.
        const auto chunk = file.take(size);
        // Chunks of other types are allowed and skipped.
        if (type == 0x4D54726B) // "MTrk"
            read_track(chunk, static_cast<int>(++tracks_found), events);
    }
    if (tracks_found != track_count)
        not_standard("it announces " + std::to_string(track_count) + " tracks but holds " +
                     std::to_string(tracks_found));

    // The clock needs rising ticks. The sort must be stable: events on the same tick keep their
    // file order, so a program change still comes before the note it is meant for.
    std::stable_sort(events.begin(), events.end(),
                     [](const TickEvent& a, const TickEvent& b) { return a.tick < b.tick; });
    platform::MidiSong song;
    for (const TickEvent& event : events) {
        switch (event.kind) {
        case TickEvent::Kind::tempo:
            clock.change_tempo(event.tick, event.tempo_us_per_beat);
            break;
        case TickEvent::Kind::track_end:
            // The song lasts until its latest track end, so no message lies beyond the point where
            // the loop starts again.
            song.length_us = std::max(song.length_us, clock.at_us(event.tick));
            break;
        case TickEvent::Kind::message:
            song.messages.push_back(event.message);
            song.messages.back().at_us = clock.at_us(event.tick);
            break;
        }
    }
    // Has to come before the test for notes, which relies on the instruments it fills in.
    survey(song);
    if (song.instruments.empty())
        throw NotAMidiSong("holds no notes to play");
    if (song.length_us < shortest_song_us)
        throw NotAMidiSong("lasts under a tenth of a second, too short to play over and over");
    if (const std::size_t busiest = busiest_moment(song); busiest > most_messages_in_a_moment)
        throw NotAMidiSong("asks for " + std::to_string(busiest) +
                           " messages within a tenth of a second, more than can be played in "
                           "real time (" +
                           std::to_string(most_messages_in_a_moment) + ")");
    return song;
}

} // namespace dl::formats
