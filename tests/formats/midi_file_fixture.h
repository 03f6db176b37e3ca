// SPDX-License-Identifier: MIT
// Standard MIDI files made byte by byte: for the reader, for the music object
// that finds and reads the menu's file, and for the synthesiser that plays it.
#pragma once

#include <cstdint>
#include <vector>

namespace dl::midi_fixture {

using Bytes = std::vector<std::uint8_t>;

// Byte by byte: GCC 16 takes the range insert of a short vector, inlined, for
// a copy past its end.
inline Bytes operator+(Bytes a, const Bytes& b) {
    a.reserve(a.size() + b.size());
    for (std::uint8_t byte : b)
        a.push_back(byte);
    return a;
}

inline Bytes big_endian(std::uint32_t value, int count) {
    Bytes bytes;
    for (int n = count - 1; n >= 0; --n)
        bytes.push_back(std::uint8_t(value >> (8 * n)));
    return bytes;
}

inline Bytes chunk(const char* type, const Bytes& body) {
    return Bytes(type, type + 4) + big_endian(std::uint32_t(body.size()), 4) + body;
}

inline Bytes header(int format, int tracks, std::uint16_t division = 480) {
    return chunk("MThd", big_endian(format, 2) + big_endian(tracks, 2) + big_endian(division, 2));
}

inline const Bytes end_of_track{0, 0xFF, 0x2F, 0};
inline const Bytes tempo_event{0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20};

// A note on channel 0, half a second at 480 ticks a beat and 120 beats a
// minute.
inline Bytes one_note(std::uint8_t pitch = 60) {
    return {0, 0x90, pitch, 100, 0x83, 0x60, 0x80, pitch, 0};
}

// A file of the given tracks, each closed by its end-of-track event.
inline Bytes song_file(int format, const std::vector<Bytes>& tracks, std::uint16_t division = 480) {
    Bytes file = header(format, int(tracks.size()), division);
    for (const Bytes& track : tracks)
        file = file + chunk("MTrk", track + end_of_track);
    return file;
}

} // namespace dl::midi_fixture
