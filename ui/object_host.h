// SPDX-License-Identifier: MIT
// What an embedded object may ask of the machine, and no more: where the
// program is, whether a file stands at a path and that file opened, and a
// song played over and over. The toolkit answers it over the platform.
#pragma once

#include "platform/midi_song.h"
#include "platform/regular_file.h"

#include <filesystem>
#include <memory>

namespace dl::ui {

class ObjectHost {
  public:
    // A song playing: it stops when this goes.
    class Playing {
      public:
        virtual ~Playing() = default;
    };

    // The directory that holds the running program.
    virtual std::filesystem::path program_directory() = 0;
    // Whether anything at all stands at `path`: a file, a directory, a FIFO,
    // a link (dangling or not).
    virtual bool anything_at(const std::filesystem::path& path) = 0;
    // Opens a file for reading, once and without waiting; throws
    // platform::FileUnavailable when it cannot be opened or is no regular file.
    virtual platform::RegularFile open_file(const std::filesystem::path& path) = 0;
    // Starts `song` from its beginning, over and over, returning at once;
    // throws when no synthesiser or sound device can be had.
    virtual std::unique_ptr<Playing> play_music_looping(const platform::MidiSong& song) = 0;

  protected:
    ~ObjectHost() = default;
};

} // namespace dl::ui
