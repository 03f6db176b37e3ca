// SPDX-License-Identifier: MIT
// The OLE 1 native data of the media player's objects ("\x01Ole10Native"): a
// length, then the server's name, the media file's path and the player's
// options, each a zero-terminated string.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace dl::formats {

// The options "DEVICE,N1,N2,N3,N4;N5,CAPTION": the playback device, five
// numbers of the player's own (kept as they are) and the object's caption.
struct MediaPlayerOptions {
    std::string device;
    std::array<int, 5> numbers{};
    std::string caption;
};

struct MediaPlayerNativeData {
    std::string server;
    std::string file_path; // as the saving machine wrote it
    MediaPlayerOptions options;
};

// Throws DamagedObject when the stream is not such native data.
MediaPlayerNativeData parse_media_player_native_data(std::span<const std::uint8_t> stream);

} // namespace dl::formats
