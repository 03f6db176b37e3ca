// SPDX-License-Identifier: MIT
// Turns a score in the game's small text notation into a standard MIDI file
// (type 1: a tempo track, then one track per instrument).
//   score_to_midi SCORE OUTPUT.mid [TRACK]
// Given a track's name it writes that instrument alone, in its own time and
// with its own settings, so that one voice's level can be heard and measured.
//
// The notation, one statement per line; a word starting with '#' starts a
// comment that runs to the end of the line (so C#4 stays a note):
//   tempo 70                 beats per minute
//   time 4 4                 beats per bar, beat note
//   key -1 minor             sharps (flats below 0) in the key signature
//   track NAME program P channel C [volume V] [pan P] [reverb R] [legato L]
//       starts an instrument (General MIDI program numbers count from 0);
//       `legato` scales how long each note sounds (above 1 lets plucked notes
//       ring on). Everything up to the next `track` is that instrument's music:
//   |                        a bar line: the bar before it must be full
//   v60                      the velocity of the notes that follow
//   D4:2  Bb3+D4+F4:1/2      a note or chord and its length in beats
//   r:1                      a rest
// Every track must come out the same length, so the piece loops in time; no
// note sounds past the end, so the loop joins cleanly.
#include "tools/music/byte_writer.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr int ticks_per_beat = 480;

struct Note {
    int start = 0;
    int length = 0;
    int pitch = 0;
    int velocity = 0;
};

struct Track {
    std::string name;
    int program = 0;
    int channel = 0;
    int volume = 100;
    int pan = 64;
    int reverb = 40;
    double legato = 0.95;
    std::vector<Note> notes;
    int length = 0; // in ticks
    int bar_start = 0;
    int velocity = 64;
};

struct Score {
    int tempo = 120;
    int beats_per_bar = 4;
    int beat_note = 4;
    int key_sharps = 0;
    bool key_minor = false;
    std::vector<Track> tracks;
};

class ScoreError : public std::runtime_error {
  public:
    ScoreError(int line, const std::string& what)
        : std::runtime_error("line " + std::to_string(line) + ": " + what) {}
};

int parse_int(const std::string& text, int line) {
    std::size_t used = 0;
    int value = 0;
    try {
        value = std::stoi(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used != text.size() || text.empty())
        throw ScoreError(line, "expected a number, got '" + text + "'");
    return value;
}

// "C4" is middle C (MIDI 60); "Bb3", "F#5".
int parse_pitch(const std::string& text, int line) {
    static const std::map<char, int> semitone_of{{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5},
                                                 {'G', 7}, {'A', 9}, {'B', 11}};
    if (text.size() < 2 || !semitone_of.contains(text[0]))
        throw ScoreError(line, "not a pitch: '" + text + "'");
    int semitone = semitone_of.at(text[0]);
    std::size_t at = 1;
    if (text[at] == '#' || text[at] == 'b')
        semitone += text[at++] == '#' ? 1 : -1;
    const int pitch = 12 * (parse_int(text.substr(at), line) + 1) + semitone;
    if (pitch < 0 || pitch > 127)
        throw ScoreError(line, "pitch out of range: '" + text + "'");
    return pitch;
}

// Beats as "2" or "3/2", in ticks.
int parse_length(const std::string& text, int line) {
    const auto slash = text.find('/');
    const int numerator = parse_int(text.substr(0, slash), line);
    const int denominator =
        slash == std::string::npos ? 1 : parse_int(text.substr(slash + 1), line);
    if (numerator <= 0 || denominator <= 0 || numerator * ticks_per_beat % denominator != 0)
        throw ScoreError(line, "not a length in beats: '" + text + "'");
    return numerator * ticks_per_beat / denominator;
}

void parse_track_settings(Track& track, std::istringstream& words, int line) {
    if (!(words >> track.name))
        throw ScoreError(line, "a track needs a name");
    std::string key, value;
    bool has_program = false, has_channel = false;
    while (words >> key) {
        if (!(words >> value))
            throw ScoreError(line, "'" + key + "' needs a value");
        if (key == "legato") {
            track.legato = std::stod(value);
            continue;
        }
        const int number = parse_int(value, line);
        if (number < 0 || number > 127)
            throw ScoreError(line, "'" + key + "' must be 0 to 127");
        if (key == "program")
            track.program = number, has_program = true;
        else if (key == "channel")
            track.channel = number, has_channel = true;
        else if (key == "volume")
            track.volume = number;
        else if (key == "pan")
            track.pan = number;
        else if (key == "reverb")
            track.reverb = number;
        else
            throw ScoreError(line, "unknown track setting '" + key + "'");
    }
    if (!has_program || !has_channel || track.channel > 15)
        throw ScoreError(line, "a track needs a program and a channel 0 to 15");
}

void parse_music(Score& score, Track& track, const std::string& word, int line) {
    const int bar_length = score.beats_per_bar * ticks_per_beat * 4 / score.beat_note;
    if (word == "|") {
        if (track.length != track.bar_start && track.length - track.bar_start != bar_length)
            throw ScoreError(line, "the bar holds " +
                                       std::to_string(track.length - track.bar_start) +
                                       " ticks, not " + std::to_string(bar_length));
        track.bar_start = track.length;
        return;
    }
    if (word[0] == 'v') {
        track.velocity = parse_int(word.substr(1), line);
        if (track.velocity < 1 || track.velocity > 127)
            throw ScoreError(line, "velocity must be 1 to 127");
        return;
    }
    const auto colon = word.find(':');
    if (colon == std::string::npos)
        throw ScoreError(line, "expected NOTE:LENGTH, got '" + word + "'");
    const int length = parse_length(word.substr(colon + 1), line);
    const std::string notes = word.substr(0, colon);
    if (notes != "r") {
        std::istringstream chord(notes);
        std::string pitch;
        while (std::getline(chord, pitch, '+'))
            track.notes.push_back({track.length, length, parse_pitch(pitch, line), track.velocity});
    }
    track.length += length;
}

std::size_t comment_start(const std::string& text) {
    for (std::size_t at = text.find('#'); at != std::string::npos; at = text.find('#', at + 1))
        if (at == 0 || text[at - 1] == ' ' || text[at - 1] == '\t')
            return at;
    return std::string::npos;
}

Score parse_score(std::istream& in) {
    Score score;
    std::string text;
    for (int line = 1; std::getline(in, text); ++line) {
        std::istringstream words(text.substr(0, comment_start(text)));
        std::string word;
        if (!(words >> word))
            continue;
        if (word == "tempo" && score.tracks.empty()) {
            words >> word;
            score.tempo = parse_int(word, line);
        } else if (word == "time" && score.tracks.empty()) {
            std::string beats, note;
            words >> beats >> note;
            score.beats_per_bar = parse_int(beats, line);
            score.beat_note = parse_int(note, line);
        } else if (word == "key" && score.tracks.empty()) {
            std::string sharps, mode;
            words >> sharps >> mode;
            score.key_sharps = parse_int(sharps, line);
            if (score.key_sharps < -7 || score.key_sharps > 7 ||
                (mode != "major" && mode != "minor"))
                throw ScoreError(line, "expected key SHARPS major|minor");
            score.key_minor = mode == "minor";
        } else if (word == "track") {
            score.tracks.emplace_back();
            parse_track_settings(score.tracks.back(), words, line);
        } else if (score.tracks.empty()) {
            throw ScoreError(line, "music before the first track");
        } else {
            do
                parse_music(score, score.tracks.back(), word, line);
            while (words >> word);
        }
    }
    if (score.tracks.empty())
        throw std::runtime_error("the score has no tracks");
    for (const Track& track : score.tracks)
        if (track.length != score.tracks.front().length)
            throw std::runtime_error(
                "track " + track.name + " lasts " + std::to_string(track.length) + " ticks, " +
                score.tracks.front().name + " " + std::to_string(score.tracks.front().length));
    return score;
}

// ---- Writing the file ----------------------------------------------------------

struct Event {
    int tick = 0;
    std::vector<std::uint8_t> bytes;
};

void write_variable_length(dl::tools::ByteWriter& out, std::uint32_t value) {
    std::uint8_t groups[5];
    int count = 0;
    do {
        groups[count++] = value & 0x7F;
        value >>= 7;
    } while (value != 0);
    while (count-- > 0)
        out.u8(groups[count] | (count > 0 ? 0x80 : 0));
}

std::vector<std::uint8_t> meta(std::uint8_t type, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> bytes(3 + data.size());
    bytes[0] = 0xFF;
    bytes[1] = type;
    bytes[2] = static_cast<std::uint8_t>(data.size());
    std::copy(data.begin(), data.end(), bytes.begin() + 3);
    return bytes;
}

std::vector<std::uint8_t> text_bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// A track chunk from events in time order; `end` is where end-of-track stands.
void write_track(dl::tools::ByteWriter& file, std::vector<Event> events, int end) {
    std::stable_sort(events.begin(), events.end(),
                     [](const Event& a, const Event& b) { return a.tick < b.tick; });
    events.push_back({end, meta(0x2F, {})});
    dl::tools::ByteWriter chunk;
    int now = 0;
    for (const Event& event : events) {
        write_variable_length(chunk, static_cast<std::uint32_t>(event.tick - now));
        chunk.bytes(event.bytes);
        now = event.tick;
    }
    file.text("MTrk", false);
    // chunk lengths are big-endian
    const auto size = static_cast<std::uint32_t>(chunk.size());
    for (int shift = 24; shift >= 0; shift -= 8)
        file.u8(static_cast<std::uint8_t>(size >> shift));
    file.bytes(chunk.data());
}

std::vector<Event> instrument_events(const Track& track, int end) {
    const auto channel = static_cast<std::uint8_t>(track.channel);
    auto controller = [&](std::uint8_t number, int value) {
        return Event{
            0,
            {static_cast<std::uint8_t>(0xB0 | channel), number, static_cast<std::uint8_t>(value)}};
    };
    std::vector<Event> events{
        {0, meta(0x03, text_bytes(track.name))},
        {0, {static_cast<std::uint8_t>(0xC0 | channel), static_cast<std::uint8_t>(track.program)}},
        controller(7, track.volume),
        controller(10, track.pan),
        controller(91, track.reverb),
    };
    // Each note's end: its sounding length, cut short where the same key is
    // struck again (a key has one state) and by the end of the piece.
    std::vector<Note> notes = track.notes;
    std::stable_sort(notes.begin(), notes.end(),
                     [](const Note& a, const Note& b) { return a.start < b.start; });
    std::vector<Event> offs;
    for (std::size_t n = 0; n < notes.size(); ++n) {
        int off = notes[n].start +
                  std::max(1, static_cast<int>(std::lround(notes[n].length * track.legato)));
        for (std::size_t later = n + 1; later < notes.size(); ++later)
            if (notes[later].pitch == notes[n].pitch) {
                off = std::min(off, notes[later].start);
                break;
            }
        off = std::min(off, end - 1);
        const auto pitch = static_cast<std::uint8_t>(notes[n].pitch);
        events.push_back({notes[n].start,
                          {static_cast<std::uint8_t>(0x90 | channel), pitch,
                           static_cast<std::uint8_t>(notes[n].velocity)}});
        offs.push_back({off, {static_cast<std::uint8_t>(0x80 | channel), pitch, 0x40}});
    }
    // Releases go before strikes on the same tick, so a repeated key sounds again.
    offs.insert(offs.end(), events.begin(), events.end());
    return offs;
}

std::vector<std::uint8_t> midi_file(const Score& score) {
    const int end = score.tracks.front().length;
    dl::tools::ByteWriter file;
    file.text("MThd", false);
    for (std::uint8_t b : {0, 0, 0, 6, 0, 1})
        file.u8(b);
    const auto track_count = static_cast<std::uint16_t>(score.tracks.size() + 1);
    file.u8(track_count >> 8);
    file.u8(track_count & 0xFF);
    file.u8(ticks_per_beat >> 8);
    file.u8(ticks_per_beat & 0xFF);

    const auto micros_per_beat = static_cast<std::uint32_t>(60000000 / score.tempo);
    int log2_beat_note = 0;
    while ((1 << log2_beat_note) < score.beat_note)
        ++log2_beat_note;
    write_track(file,
                {{0, meta(0x03, text_bytes("Driftlantern - Main Menu"))},
                 {0, meta(0x58, {static_cast<std::uint8_t>(score.beats_per_bar),
                                 static_cast<std::uint8_t>(log2_beat_note), 24, 8})},
                 {0, meta(0x59, {static_cast<std::uint8_t>(score.key_sharps),
                                 static_cast<std::uint8_t>(score.key_minor)})},
                 {0, meta(0x51, {static_cast<std::uint8_t>(micros_per_beat >> 16),
                                 static_cast<std::uint8_t>(micros_per_beat >> 8),
                                 static_cast<std::uint8_t>(micros_per_beat)})}},
                end);
    for (const Track& track : score.tracks)
        write_track(file, instrument_events(track, end), end);
    return file.data();
}

// The score with only the instrument named `name`.
Score solo(Score score, const std::string& name) {
    std::erase_if(score.tracks, [&](const Track& track) { return track.name != name; });
    if (score.tracks.empty())
        throw std::runtime_error("the score has no track " + name);
    return score;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::cerr << "usage: score_to_midi SCORE OUTPUT.mid [TRACK]\n";
        return 2;
    }
    try {
        std::ifstream in(argv[1]);
        if (!in)
            throw std::runtime_error(std::string("cannot read ") + argv[1]);
        const Score score = parse_score(in);
        dl::tools::write_file(argv[2], midi_file(argc == 4 ? solo(score, argv[3]) : score));
    } catch (const std::exception& error) {
        std::cerr << argv[1] << ": " << error.what() << "\n";
        return 1;
    }
    return 0;
}
